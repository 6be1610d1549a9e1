#include "memorant.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Memorant window;
    window.show();
    return application.exec();
}
