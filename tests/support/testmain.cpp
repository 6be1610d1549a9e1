#include "testmain.h"

#include <QDialog>
#include <QMessageBox>

TestEnvironment::TestEnvironment()
{
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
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
    if (!dialog || dialog != waiting) {
        waiting = dialog;
        return;
    }
    QString text;
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        text = box->text();
    qWarning("Unexpected dialog \"%s\" (%s): rejected", qPrintable(dialog->windowTitle()),
             qPrintable(text));
    waiting = nullptr;
    if (auto *d = qobject_cast<QDialog *>(dialog))
        d->reject();
    else
        dialog->close();
}
