#include "testmain.h"

#include <QDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTest>

TestEnvironment::TestEnvironment()
{
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cacheHome.path().toLocal8Bit());
    // Tests talk to servers they start themselves, never to a proxy of the machine.
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
