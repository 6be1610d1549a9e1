#include "interfacelanguage.h"
#include "memorant.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Before any text is made. The boxes that come before the settings store follow the desktop;
    // the main window then turns to the language the user chose.
    InterfaceLanguage::install(InterfaceLanguage::resolve(QString()),
                               QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/../../translations"));
    Memorant window;
    window.show();
    return application.exec();
}
