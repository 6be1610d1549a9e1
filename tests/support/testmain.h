#ifndef MEMORANT_TESTS_TESTMAIN_H
#define MEMORANT_TESTS_TESTMAIN_H

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

// Every test process keeps its settings store in a folder of its own, never in the user's.
class TestEnvironment
{
public:
    TestEnvironment();
    QTemporaryDir configHome;
};

// Rejects, with a warning, any modal dialog that stays unanswered for a few seconds, so that a test
// which did not expect a dialog fails instead of hanging.
class StrayDialogGuard : public QObject
{
public:
    StrayDialogGuard();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QPointer<QWidget> waiting;
};

#define MEMORANT_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TestEnvironment environment;                                                               \
        QApplication application(argc, argv);                                                      \
        StrayDialogGuard guard;                                                                    \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#endif
