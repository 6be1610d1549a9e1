/*
 * Tests StrayDialogGuard by starting this same binary again as a child process, with an
 * environment marker that makes it run StrayChild instead. The child's own guard then deals with
 * the unanswered box. The parent reads the child's merged output and expects three things: the
 * box's function fails, naming the box's title and text; the child exits with 1; and the following
 * function still passes.
 */
#include "testmain.h"

#include <QMessageBox>
#include <QProcess>
#include <QtTest>

// Run as a child process: one function leaves a box unanswered, the next one has none.
class StrayChild : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unansweredBox()
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Нежданное"),
                        QStringLiteral("Никто не ответит"));
        // exec() blocks here until the guard rejects the box, since nothing in the child answers
        // it.
        box.exec();
    }
    void nothingShown() { QVERIFY(true); }
};

class TestStrayDialogGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strayDialogFailsItsFunctionOnly();
};

void TestStrayDialogGuard::strayDialogFailsItsFunctionOnly()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MEMORANT_STRAY_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    // qExec returns the number of failed functions, so 1 means unansweredBox failed and nothing
    // else did.
    QVERIFY2(child.exitCode() == 1, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("FAIL!  : StrayChild::unansweredBox()")),
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("Unexpected dialog \"Нежданное\" (Никто не ответит)")),
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("PASS   : StrayChild::nothingShown()")),
             qPrintable(output));
}

int main(int argc, char *argv[])
{
    TestEnvironment environment;
    QApplication application(argc, argv);
    environment.installLanguage();
    StrayDialogGuard guard;
    // The guard is made before the branch, so a box left open in either the child or the parent is
    // caught.
    if (qEnvironmentVariableIsSet("MEMORANT_STRAY_CHILD")) {
        StrayChild child;
        return QTest::qExec(&child, argc, argv);
    }
    TestStrayDialogGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_straydialogguard.moc"
