#include "history/answerhistory.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "trainerfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

const QDate today(2026, 3, 10);

// Six words w0 ... w5, translated tw0 ... tw5.
QByteArray sixWords()
{
    QByteArray bytes;
    for (int i = 0; i < 6; ++i)
        bytes += "w" + QByteArray::number(i) + "\ttw" + QByteArray::number(i) + '\n';
    return bytes;
}

// An answer: the word, its direction, right or not, how many days ago.
struct Given
{
    QString word;
    AnswerHistory::Direction direction;
    bool right;
    int daysAgo;
};

// The trainer on a history in a temporary folder with a clock fixed at nine on today. The
// answers before are given in an earlier session and read from the database when the trainer's
// history opens; those after are given in this session.
struct RepeatFixture : TrainerFixture
{
    RepeatFixture(const QList<Given> &before, const QList<Given> &after)
    {
        path = data.filePath(QStringLiteral("history.sqlite"));
        {
            AnswerHistory earlier;
            earlier.setClock([this] { return clock; });
            earlier.open(path);
            QTRY_VERIFY_WITH_TIMEOUT(earlier.isLoaded(), windowTimeoutMs);
            give(earlier, before);
            earlier.finish();
        }
        AnswerHistory *history = words->history;
        history->setClock([this] { return clock; });
        words->openHistory(path);
        QTRY_VERIFY_WITH_TIMEOUT(history->isLoaded(), windowTimeoutMs);
        give(*history, after);
        load(sixWords());
    }

    void give(AnswerHistory &history, const QList<Given> &answers)
    {
        for (const Given &answer : answers) {
            clock = QDateTime(today.addDays(-answer.daysAgo), QTime(9, 0));
            history.record(answer.word, answer.direction, AnswerHistory::Choice, answer.right,
                           true);
        }
        clock = QDateTime(today, QTime(9, 0));
    }

    // The words of the running pass, sorted.
    QStringList inPass() const
    {
        QStringList names;
        for (const Word *word : words->pass.circle())
            names << word->word;
        names.sort();
        return names;
    }

    QTemporaryDir data;
    QString path;
    QDateTime clock = QDateTime(today, QTime(9, 0));
};

// Ctrl+E where the learner is: the focus widget in the trainer, else the trainer.
void pressCtrlE(LexDrill *dialog)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_E,
                    Qt::ControlModifier);
}

// w1 missed and then right today before this session, w5 missed in it; w2 missed yesterday and
// right today, w4 right today; tw3 missed today the other way.
const QList<Given> earlierAnswers{
    {"w1", AnswerHistory::Forward, false, 0}, {"w1", AnswerHistory::Forward, true, 0},
    {"w2", AnswerHistory::Forward, false, 1}, {"w2", AnswerHistory::Forward, true, 0},
    {"w4", AnswerHistory::Forward, true, 0},  {"tw3", AnswerHistory::Back, false, 0},
};
const QList<Given> sessionAnswers{{"w5", AnswerHistory::Forward, false, 0}};

} // namespace

Q_DECLARE_METATYPE(Given)

// One action repeats today's errors: Ctrl+E on any tab and the button on the settings tab start
// an exercise over exactly the words missed today in the chosen direction.
class TestRepeatErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missedToday_data();
    void missedToday();
    void noMistakes_data();
    void noMistakes();
    void missTakenBack_data();
    void missTakenBack();
};

void TestRepeatErrors::missedToday_data()
{
    QTest::addColumn<QString>("how");  // "button", or Ctrl+E on a tab
    QTest::addColumn<int>("tab");      // shown before: 0 the settings tab, else an exercise's
    QTest::addColumn<bool>("running"); // the exercise of that tab runs already
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("started"); // the tab of the exercise that starts
    QTest::addColumn<QStringList>("asked");

    const QStringList forward{"w1", "w5"};
    QTest::addRow("Ctrl+E on the settings tab: the choice")
        << "key" << 0 << false << "forward" << 1 << forward;
    QTest::addRow("Ctrl+E on the recall tab") << "key" << 2 << false << "forward" << 2 << forward;
    QTest::addRow("Ctrl+E in the answer line of a running typing exercise")
        << "key" << 3 << true << "forward" << 3 << forward;
    QTest::addRow("Ctrl+E going back") << "key" << 0 << false << "back" << 1 << QStringList{"tw3"};
    QTest::addRow("Ctrl+E in both directions")
        << "key" << 2 << false << "both" << 2 << QStringList{"tw3", "w1", "w5"};
    QTest::addRow("the button") << "button" << 0 << false << "forward" << 1 << forward;
    QTest::addRow("the button going back")
        << "button" << 0 << false << "back" << 1 << QStringList{"tw3"};
    QTest::addRow("the button in both directions")
        << "button" << 0 << false << "both" << 1 << QStringList{"tw3", "w1", "w5"};
}

// A word missed and then right today counts, one missed yesterday and right today does not, nor
// one missed the other way; the misses of an earlier session today count as this session's do.
void TestRepeatErrors::missedToday()
{
    QFETCH(QString, how);
    QFETCH(int, tab);
    QFETCH(bool, running);
    QFETCH(QString, direction);
    QFETCH(int, started);
    QFETCH(QStringList, asked);
    RepeatFixture f(earlierAnswers, sessionAnswers);
    QVERIFY(f.active);
    if (direction == "back")
        f.words->radioBack->click();
    else if (direction == "both")
        f.words->radioBoth->click();
    if (running) {
        f.exerciseOnTab(tab)->buttonStart->click();
        QVERIFY(f.exerciseOnTab(tab)->active);
    }
    f.dialog->tabWidget->setCurrentIndex(tab);
    if (running)
        f.exerciseOnTab(tab)->answerLine()->setFocus();
    ModalAnswerer answerer;
    if (how == "button")
        f.words->buttonRepeatErrors->click();
    else
        pressCtrlE(f.dialog.get());
    QVERIFY2(answerer.seen.isEmpty(), qPrintable(answerer.seen.value(0).text));
    QCOMPARE(f.dialog->tabWidget->currentIndex(), started);
    for (int other = 1; other <= 3; ++other)
        QCOMPARE(f.exerciseOnTab(other)->active, other == started);
    QCOMPARE(f.inPass(), asked);
    QCOMPARE(f.words->pass.learnCount(), int(asked.size()));
}

void TestRepeatErrors::noMistakes_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QList<Given>>("before");

    const QList<Given> rightToday{{"w1", AnswerHistory::Forward, true, 0}};
    const QList<Given> missedYesterday{{"w1", AnswerHistory::Forward, false, 1},
                                       {"w1", AnswerHistory::Forward, true, 0}};
    const QList<Given> missedBack{{"tw1", AnswerHistory::Back, false, 0}};
    QTest::addRow("Ctrl+E, nothing missed") << "key" << 0 << "forward" << rightToday;
    QTest::addRow("Ctrl+E on the typing tab, missed yesterday only")
        << "key" << 3 << "forward" << missedYesterday;
    QTest::addRow("the button, missed only the other way")
        << "button" << 0 << "forward" << missedBack;
    QTest::addRow("the button, nothing answered") << "button" << 0 << "both" << QList<Given>{};
}

// With no word missed today in the direction chosen, the learner is told so and nothing starts:
// the tab and the words chosen stay as they were.
void TestRepeatErrors::noMistakes()
{
    QFETCH(QString, how);
    QFETCH(int, tab);
    QFETCH(QString, direction);
    QFETCH(QList<Given>, before);
    RepeatFixture f(before, {});
    QVERIFY(f.active);
    if (direction == "both")
        f.words->radioBoth->click();
    f.dialog->tabWidget->setCurrentIndex(tab);
    QList<bool> chosen;
    for (const Word *word : f.words->pass.table())
        chosen << word->selected;
    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    if (how == "button")
        f.words->buttonRepeatErrors->click();
    else
        pressCtrlE(f.dialog.get());
    QVERIFY(answerer.waitForCount(1));
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.at(0).text, QStringLiteral("Сегодня ошибок нет"));
    QCOMPARE(f.dialog->tabWidget->currentIndex(), tab);
    for (int exercise = 1; exercise <= 3; ++exercise) {
        QVERIFY(!f.exerciseOnTab(exercise)->active);
        QVERIFY(f.exerciseOnTab(exercise)->waiting());
    }
    QList<bool> after;
    for (const Word *word : f.words->pass.table())
        after << word->selected;
    QCOMPARE(after, chosen);
}

void TestRepeatErrors::missTakenBack_data()
{
    QTest::addColumn<QList<Given>>("before");
    QTest::addColumn<QList<Given>>("after");
    QTest::addColumn<QStringList>("missed");

    const Given wrong{"w1", AnswerHistory::Forward, false, 0};
    const Given right{"w1", AnswerHistory::Forward, true, 0};
    QTest::addRow("the one miss taken back")
        << QList<Given>{} << QList<Given>{wrong} << QStringList{};
    QTest::addRow("one of two misses taken back")
        << QList<Given>{} << QList<Given>{wrong, wrong} << QStringList{"w1"};
    QTest::addRow("a miss of an earlier session stays")
        << QList<Given>{wrong} << QList<Given>{wrong} << QStringList{"w1"};
    QTest::addRow("a right answer taken back after a miss")
        << QList<Given>{} << QList<Given>{wrong, right} << QStringList{"w1"};
}

// A wrong answer taken back (Ctrl+Z) is no error to repeat, unless another is left that day.
void TestRepeatErrors::missTakenBack()
{
    QFETCH(QList<Given>, before);
    QFETCH(QList<Given>, after);
    QFETCH(QStringList, missed);
    RepeatFixture f(before, after);
    QVERIFY(f.words->history->takeBackLast());
    QCOMPARE(f.words->history->missedToday(AnswerHistory::Forward), missed);
}

MEMORANT_TEST_MAIN(TestRepeatErrors)
#include "tst_repeaterrors.moc"
