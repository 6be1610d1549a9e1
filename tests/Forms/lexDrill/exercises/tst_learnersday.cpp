#include "answerdriver.h"
#include "history/answerhistory.h"
#include "settingkeys.h"
#include "testmain.h"
#include "trainerfixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

namespace {

const QDate today(2026, 3, 10);

// Ten words w0 ... w9, translated tw0 ... tw9.
QByteArray tenWords()
{
    QByteArray bytes;
    for (int i = 0; i < 10; ++i)
        bytes += "w" + QByteArray::number(i) + "\ttw" + QByteArray::number(i) + '\n';
    return bytes;
}

// The keys of the words chosen from the table of the tab's direction.
QList<int> chosenKeys(const Words &words)
{
    QList<int> keys;
    for (int key = 0; key < words.pass.table().size(); ++key)
        if (words.pass.table().value(key)->selected)
            keys << key;
    return keys;
}

QString dueLabel(int due)
{
    return QStringLiteral("К повторению сегодня: %1").arg(due);
}

// The trainer on a history in a temporary folder with a clock fixed at nine on today, where the
// words answered daysAgo (right) are in their boxes; its words in the due-first order, size at
// a time.
struct DayFixture : TrainerFixture
{
    DayFixture(const QList<std::pair<QString, int>> &answered, const QString &size,
               const QList<std::pair<QString, int>> &answeredBack = {})
    {
        path = data.filePath(QStringLiteral("history.sqlite"));
        AnswerHistory *history = words->history;
        history->setClock([this] { return clock; });
        words->openHistory(path);
        QTRY_VERIFY_WITH_TIMEOUT(history->isLoaded(), windowTimeoutMs);
        const auto record = [&](const QList<std::pair<QString, int>> &list,
                                AnswerHistory::Direction direction) {
            for (const auto &[word, daysAgo] : list) {
                clock = QDateTime(today.addDays(-daysAgo), QTime(9, 0));
                history->record(word, direction, AnswerHistory::Choice, true, true);
            }
        };
        record(answered, AnswerHistory::Forward);
        record(answeredBack, AnswerHistory::Back);
        clock = QDateTime(today, QTime(9, 0));
        words->radioSortDue->setChecked(true);
        load(tenWords());
        setSize(size);
    }

    // Enter where the learner is: in the answer line of the typing exercise, else the dialog.
    void pressEnter()
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog.get(),
                        Qt::Key_Return);
    }

    QTemporaryDir data;
    QString path;
    QDateTime clock;
};

const char *const exerciseNames[] = {"choice", "recall", "typing"};

} // namespace

Q_DECLARE_METATYPE(QList<bool>)

// A learner's day: the due count on the settings tab follows what is answered and chosen, the end
// of an exercise says what is still due and starts the next ones, a restart in the due-first order
// begins with what is still due.
class TestLearnersDay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dueCountAfterAnswers_data();
    void dueCountAfterAnswers();
    void dueCountFollows_data();
    void dueCountFollows();
    void nextWordsAtTheEnd_data();
    void nextWordsAtTheEnd();
    void restart_data();
    void restart();
};

void TestLearnersDay::dueCountAfterAnswers_data()
{
    QTest::addColumn<int>("exercise");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QList<int>>("counts"); // on the tab after each answer

    for (int exercise = 0; exercise < 3; ++exercise) {
        const char *name = exerciseNames[exercise];
        QTest::addRow("%s: two of three due words right", name)
            << exercise << QList<bool>{true, true} << QList<int>{2, 1};
        // A miss brings the word back tomorrow: it is not due today either.
        QTest::addRow("%s: a miss, then right", name)
            << exercise << QList<bool>{false, true, true}
            << (exercise == 1 ? QList<int>{2, 1, 1} : QList<int>{2, 2, 1});
    }
}

// The count on the tab goes down as due words are answered, at every answer and not only at the
// end of the exercise: two of three due words answered leave one.
void TestLearnersDay::dueCountAfterAnswers()
{
    QFETCH(int, exercise);
    QFETCH(QList<bool>, answers);
    QFETCH(QList<int>, counts);
    // w0 is long overdue (due at 70 % too), w1 and w2 due today, w3 answered today.
    DayFixture f({{"w0", 60}, {"w1", 2}, {"w2", 2}, {"w3", 0}}, QStringLiteral("2"));
    QVERIFY(f.active);
    QCOMPARE(f.words->labelDueToday->text(), dueLabel(3));
    f.exerciseOnTab(exercise + 1)->buttonStart->click();
    AnswerDriver driver(f.dialog.get());
    for (qsizetype i = 0; i < answers.size(); ++i) {
        QVERIFY(driver.running());
        driver.answer(answers.at(i));
        QCOMPARE(f.words->labelDueToday->text(), dueLabel(counts.at(i)));
    }
}

void TestLearnersDay::dueCountFollows_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("due");

    // At 70 % w1 and w2, answered two days ago, are not due yet; w0 still is.
    QTest::addRow("a lower retention, then Обновить") << "refresh" << 1;
    QTest::addRow("a lower retention, saved in the settings") << "saved" << 1;
    QTest::addRow("a higher retention, then Обновить") << "higher" << 4;
    // Going back only tw5 is due.
    QTest::addRow("the other direction") << "direction" << 1;
    QTest::addRow("a folder with two of the due words") << "folder" << 2;
}

// The count follows a new desired retention as soon as the settings are saved (and the words
// chosen follow it at "Обновить"), the direction and the folder.
void TestLearnersDay::dueCountFollows()
{
    QFETCH(QString, change);
    QFETCH(int, due);
    // w4, answered yesterday, is due today only at 95 %.
    DayFixture f({{"w0", 60}, {"w1", 2}, {"w2", 2}, {"w3", 0}, {"w4", 1}}, QStringLiteral("2"),
                 {{"tw5", 20}});
    QVERIFY(f.active);
    QCOMPARE(f.words->labelDueToday->text(), dueLabel(3));
    QSettings &store = *f.environment.settings;
    DictionaryFolder other;
    if (change == "refresh" || change == "higher") {
        store.setValue(SettingKeys::desiredRetention.path, change == "refresh" ? 70 : 95);
        f.dialog->settingsSaved();
        f.words->buttonRefresh->click();
    } else if (change == "saved") {
        store.setValue(SettingKeys::desiredRetention.path, 70);
        f.dialog->settingsSaved();
    } else if (change == "direction") {
        f.words->radioBack->click();
    } else if (change == "folder") {
        other.add(QStringLiteral("d.txt"), "w0\ttw0\nw2\ttw2\nw3\ttw3\n");
        QVERIFY(f.words->loadFolder(other.path()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.words->labelDueToday->text(), dueLabel(due), windowTimeoutMs);
    if (change == "refresh") {
        // The words chosen follow too: w0, then the new ones.
        QTRY_VERIFY_WITH_TIMEOUT(
            chosenKeys(*f.words).contains(0) && !chosenKeys(*f.words).contains(1), windowTimeoutMs);
    }
}

void TestLearnersDay::nextWordsAtTheEnd_data()
{
    QTest::addColumn<int>("exercise");
    QTest::addColumn<bool>("byEnter"); // else the button

    for (int exercise = 0; exercise < 3; ++exercise) {
        QTest::addRow("%s, Enter", exerciseNames[exercise]) << exercise << true;
        QTest::addRow("%s, the button", exerciseNames[exercise]) << exercise << false;
    }
}

// Five words due, two at a time: the end says how many are still due, and Enter (or the button
// beside the restart) takes the next two; at the end of the last due word nothing is said, and
// Enter starts nothing.
void TestLearnersDay::nextWordsAtTheEnd()
{
    QFETCH(int, exercise);
    QFETCH(bool, byEnter);
    DayFixture f({{"w0", 20}, {"w1", 20}, {"w2", 20}, {"w3", 20}, {"w4", 20}}, QStringLiteral("2"));
    QVERIFY(f.active);
    Exercise *shown = f.exerciseOnTab(exercise + 1);
    shown->buttonStart->click();
    AnswerDriver driver(f.dialog.get());
    const auto answerAll = [&] {
        for (int i = 0; i < 2 && driver.running(); ++i)
            driver.answer(true);
        QVERIFY(!driver.running());
    };
    const auto next = [&] {
        if (byEnter)
            f.pressEnter();
        else
            shown->buttonNext->click();
    };
    const QString message = QStringLiteral("Ещё к повторению сегодня: %1 — Enter: следующие");

    QCOMPARE(chosenKeys(*f.words), (QList<int>{0, 1}));
    answerAll();
    QVERIFY(shown->textBrowser->toPlainText().endsWith(QStringLiteral("\n") + message.arg(3)));
    QVERIFY(!shown->buttonNext->isHidden());
    next();
    QVERIFY(driver.running());
    QVERIFY(shown->buttonNext->isHidden());
    QCOMPARE(chosenKeys(*f.words), (QList<int>{2, 3}));
    answerAll();
    QVERIFY(shown->textBrowser->toPlainText().endsWith(message.arg(1)));
    next();
    // The last due word, and a new one.
    const QList<int> last = chosenKeys(*f.words);
    QCOMPARE(last.size(), 2);
    QCOMPARE(last.first(), 4);
    answerAll();
    const QString end = shown->textBrowser->toPlainText();
    QVERIFY2(!end.contains(QStringLiteral("Ещё к повторению")), qPrintable(end));
    QVERIFY(shown->buttonNext->isHidden());
    f.pressEnter();
    QVERIFY(!driver.running());
    QCOMPARE(shown->textBrowser->toPlainText(), end);
}

void TestLearnersDay::restart_data()
{
    QTest::addColumn<bool>("dueFirst");
    QTest::addColumn<QList<int>>("again");

    QTest::addRow("due first: what is still due") << true << QList<int>{2, 3};
    QTest::addRow("in order: the same words") << false << QList<int>{0, 1};
}

// "Начать сначала" in the due-first order chooses again, so that the words answered right already
// do not come first; in another order it asks the same words again.
void TestLearnersDay::restart()
{
    QFETCH(bool, dueFirst);
    QFETCH(QList<int>, again);
    DayFixture f({{"w0", 20}, {"w1", 20}, {"w2", 20}, {"w3", 20}}, QStringLiteral("2"));
    QVERIFY(f.active);
    if (!dueFirst)
        f.words->radioSortForward->click();
    Exercise *shown = f.exerciseOnTab(1);
    shown->buttonStart->click();
    AnswerDriver driver(f.dialog.get());
    QCOMPARE(chosenKeys(*f.words), (QList<int>{0, 1}));
    driver.answer(true);
    driver.answer(true);
    QVERIFY(!driver.running());
    shown->buttonRestart->click();
    QVERIFY(driver.running());
    QCOMPARE(chosenKeys(*f.words), again);
}

MEMORANT_TEST_MAIN(TestLearnersDay)
#include "tst_learnersday.moc"
