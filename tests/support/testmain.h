#ifndef MEMORANT_TESTS_TESTMAIN_H
#define MEMORANT_TESTS_TESTMAIN_H

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// How long a test waits for a window to come up or be activated: a sanitizer build on a busy
// machine takes seconds for what a plain build does at once.
constexpr int windowTimeoutMs = 30000;

// Every test process keeps its settings store and its caches in folders of its own, never in the
// user's, and runs on a Russian desktop. Made before the application object.
class TestEnvironment
{
public:
    TestEnvironment();
    // The language of the desktop, installed once the application object exists.
    void installLanguage();
    QTemporaryDir configHome;
    QTemporaryDir cacheHome;
    QTemporaryDir dataHome;
};

// Rejects any modal dialog that stays unanswered for a few seconds and fails the test function in
// which it appeared, so that a test which did not expect a dialog fails instead of hanging or
// passing.
class StrayDialogGuard : public QObject
{
public:
    StrayDialogGuard();

    // What the rejected dialogs showed, in order: their title and text.
    QStringList strays;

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
        environment.installLanguage();                                                             \
        StrayDialogGuard guard;                                                                    \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

#endif
