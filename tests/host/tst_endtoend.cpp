/*
 * Drives the real host window on the staged tree through whole user sessions, with any modal
 * dialogs handled by a ModalAnswerer that is set up before the action that opens them. One session
 * loads the sample dictionaries and presses Enter through the recall exercise until its summary
 * appears. Another quits while a large load shows its progress and checks that the load still
 * finishes. A third hides the trainer with Escape and brings back the same object from the menu.
 */
#include "dictionarydata.h"
#include "dictionaryfolder.h"
#include "environment.h"
#include "hosttree.h"
#include "memorant.h"
#include "modalanswerer.h"
#include "testmain.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

// The real host on the staged tree: it loads the real trainer plug-in, the user loads the sample
// dictionaries and goes through the recall exercise to its end.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sampleDictionariesToTheEnd();
    void quitWhileLoading();
    void escapeHidesTheFrame();
};

namespace {
// Exact match, so the padding spaces in labels such as " Вспомнить " must be given; returns the
// first match among all descendants, or nullptr.
QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}
} // namespace

void TestEndToEnd::sampleDictionariesToTheEnd()
{
    HostTree tree;
    tree.writeSettings("userName e2e calc c newsHost 127.0.0.1:1 mainDir " MEMORANT_STAGE_DIR
                       "/\n");
    Memorant window;
    ModalAnswerer answerer;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    // Nothing was answered yet, so startup opened no dialog.
    QVERIFY(answerer.seen.isEmpty());

    QWidget *trainer = window.lexDrillWindow;
    QVERIFY(trainer);
    QCOMPARE(trainer->metaObject()->className(), "LexDrill");
    auto *frame = qobject_cast<QMdiSubWindow *>(trainer->parentWidget());
    QVERIFY(frame);
    QVERIFY(frame->isMaximized());

    // Both answers are prepared before the click because the message and the folder chooser open
    // inside it; the count of 2 below shows both appeared.
    answerer.pressButton(QStringLiteral("OK"));
    answerer.chooseFolder(QStringLiteral(MEMORANT_STAGE_DIR "/dictionaries"));
    QPushButton *start = buttonWithText(trainer, QStringLiteral(" Вспомнить "));
    QVERIFY(start);
    start->click();
    QCOMPARE(answerer.seen.size(), 2);
    auto *tabs = trainer->findChild<QTabWidget *>();
    QCOMPARE(tabs->currentIndex(), 2);

    // The counts on the settings tab: six sample files, hundreds of words.
    QStringList counts;
    // Relies on findChildren order: the read-only fields are the folder, the file count and the
    // forward word count.
    for (QLineEdit *edit : tabs->widget(0)->findChildren<QLineEdit *>())
        if (edit->isReadOnly())
            counts << edit->text();
    QCOMPARE(counts.at(0), QStringLiteral(MEMORANT_STAGE_DIR "/dictionaries"));
    QCOMPARE(counts.at(1), QStringLiteral("6"));
    const int forward = counts.at(2).toInt();
    QVERIFY2(forward > 250, qPrintable(counts.join(',')));

    // Enter reveals, Enter again says the word was known.
    QWidget *page = tabs->widget(2);
    auto *browser = page->findChild<QTextBrowser *>();
    int presses = 0;
    // The bound of 4 * forward stops a run that never reaches the summary; a correct run needs
    // exactly two presses per word, e.g. 600 for 300 words.
    while (!browser->toPlainText().startsWith(QStringLiteral("Упражнение закончено")) &&
           presses < 4 * forward) {
        QTest::keyClick(trainer, Qt::Key_Return);
        ++presses;
    }
    QCOMPARE(presses, 2 * forward);
    // Every word was marked known on its first answer, hence 100 %.
    QCOMPARE(browser->toPlainText(),
             QStringLiteral("Упражнение закончено\nОбщее количество изучаемых слов: %1\n"
                            "Количество слов, верных с первого ответа за день: %1 (100 %)")
                 .arg(forward));
}

void TestEndToEnd::quitWhileLoading()
{
    DictionaryFolder folder;
    // Four files of 10000 lines each make the load long enough to be interrupted.
    const QByteArray lines = numberedWords(10000);
    for (int i = 0; i < 4; ++i)
        folder.add(QStringLiteral("%1.txt").arg(i), lines);

    HostTree tree;
    tree.writeSettings("userName e2e calc c newsHost 127.0.0.1:1 mainDir " MEMORANT_STAGE_DIR
                       "/\n");
    auto window = std::make_unique<Memorant>();
    ModalAnswerer answerer;
    window->show();
    QWidget *trainer = window->lexDrillWindow;
    QVERIFY(trainer);
    // The progress shows from the first moment of the load, however fast the machine reads.
    const QVariant delay = trainer->property("progressDelayMs");
    QVERIFY(delay.isValid());
    // QObject::setProperty returns false for a dynamic property, so this also checks that the
    // trainer declares it.
    QVERIFY(trainer->setProperty("progressDelayMs", 0));
    // Puts the delay back even when a check fails early; the QPointer skips it if the trainer is
    // already gone.
    const auto restore = qScopeGuard([delay, target = QPointer<QWidget>(trainer)] {
        if (target)
            target->setProperty("progressDelayMs", delay);
    });
    answerer.pressButton(QStringLiteral("OK"));
    answerer.chooseFolder(folder.path());
    // The user quits while the progress is shown.
    bool closedDuringLoad = false;
    answerer.onProgress([&](QWidget *progress) {
        closedDuringLoad = progress->inherits("QProgressDialog");
        window->close();
    });
    // The click returns only after the load, so the close ran inside the load.
    buttonWithText(trainer, QStringLiteral(" Выбрать "))->click();
    QVERIFY(closedDuringLoad);
    QVERIFY(!window->isVisible());
    // The load ran to its end and the exercise started; then everything goes away cleanly.
    auto *tabs = trainer->findChild<QTabWidget *>();
    QCOMPARE(tabs->currentIndex(), 1);
    // Restored before reset destroys the window, while the trainer still exists.
    trainer->setProperty("progressDelayMs", delay);
    window.reset();
}

void TestEndToEnd::escapeHidesTheFrame()
{
    HostTree tree;
    tree.writeSettings("userName e2e calc c newsHost 127.0.0.1:1 mainDir " MEMORANT_STAGE_DIR
                       "/\n");
    Memorant window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    QWidget *trainer = window.lexDrillWindow;
    auto *frame = qobject_cast<QMdiSubWindow *>(trainer->parentWidget());
    QVERIFY(frame && frame->isVisible());
    // Escape hides both the trainer and its MDI frame, not only the inner widget.
    QTest::keyClick(trainer, Qt::Key_Escape);
    QVERIFY(!trainer->isVisible());
    QVERIFY(!frame->isVisible());
    // The menu brings the same window back.
    window.actionLexDrill->trigger();
    // The menu action reuses the hidden trainer rather than creating a new one.
    QCOMPARE(window.lexDrillWindow, trainer);
    QVERIFY(trainer->isVisible());
    QVERIFY(frame->isVisible());
}

MEMORANT_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
