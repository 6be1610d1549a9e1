#include "testmain.h"

#include "interfacelanguage.h"

#include <QDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>

TestEnvironment::TestEnvironment()
{
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cacheHome.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    // Tests talk to servers they start themselves, never to a proxy of the machine.
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program speaks the desktop's language. The tests check its Russian texts, so the desktop
    // speaks Russian here whatever the machine's locale; numbers stay in the C locale.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "C.UTF-8");
    qputenv("LANGUAGE", "ru");
    // The trainer's random order as an unseeded start gives it, in the test and in every program
    // it starts; a test of the seed sets its own.
    qputenv("MEMORANT_SEED", "1");
    // Every machine of the tests has a sound output as far as the trainer knows; a test of the
    // notice without one says otherwise.
    qputenv("MEMORANT_AUDIO_OUTPUT", "present");
}

void TestEnvironment::installLanguage()
{
    // As the program's start does, so that the toolkit's own dialogs speak Russian too.
    InterfaceLanguage::install(InterfaceLanguage::resolve(QString()), QString());
}

StrayDialogGuard::StrayDialogGuard()
{
    startTimer(1500);
}

void StrayDialogGuard::timerEvent(QTimerEvent *)
{
    QWidget *dialog = QApplication::activeModalWidget();
    // A progress box waits for no answer: it goes away when its work ends.
    if (qobject_cast<QProgressDialog *>(dialog))
        dialog = nullptr;
    if (!dialog || dialog != waiting) {
        waiting = dialog;
        return;
    }
    QString text;
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        text = box->text();
    const QString stray =
        QStringLiteral("Unexpected dialog \"%1\" (%2): rejected").arg(dialog->windowTitle(), text);
    strays << stray;
    waiting = nullptr;
    if (auto *d = qobject_cast<QDialog *>(dialog))
        d->reject();
    else
        dialog->close();
    // Counts against whichever test function is running, also from inside its nested event loop.
    QTest::qFail(qPrintable(stray), __FILE__, __LINE__);
}
