#include "answerdriver.h"
#include "exercises/wordsremember.h"
#include "exercises/wordsselect.h"
#include "exercises/wordswrite.h"
#include "history/answerhistory.h"
#include "pronunciation.h"
#include "queryrows.h"
#include "testmain.h"
#include "trainerfixture.h"

#include <QPushButton>
#include <QtTest>

namespace {

// The rows a query gives on the database at path, read only, each as its values separated by
// spaces.
QStringList rowsOf(const QString &path, const QString &statement)
{
    return QueryRows::at(path, statement, QLatin1Char(' '),
                         QStringLiteral("QSQLITE_OPEN_READONLY"));
}

// What the learner gives for the first word before leaving.
enum Given { Miss, RightAfterMiss, TwoMissesThenRight, RightAtOnce };
// How the trainer goes: the host deletes its window (at the end of the program, or when the
// plug-in goes), the learner closes the window, or the program quits.
enum Ending { WindowDeleted, WindowClosed, ProgramQuits };

} // namespace

// The exercises' answers in the learner's history: each as it is judged, kept however the trainer
// ends.
class TestAnswersRecorded : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptWhenGiven_data();
    void keptWhenGiven();
    void wholeExercise_data();
    void wholeExercise();
    void bothWays_data();
    void bothWays();
};

void TestAnswersRecorded::keptWhenGiven_data()
{
    QTest::addColumn<int>("exercise");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("ending");
    // The answers as "word right first", and the word's box and misses after them.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("review");

    const QStringList missed{QStringLiteral("a 0 0")};
    const QStringList rightAfter{QStringLiteral("a 0 0"), QStringLiteral("a 1 0")};
    const struct
    {
        AnswerHistory::Exercise exercise;
        const char *name;
    } exercises[] = {{AnswerHistory::Choice, "choice"},
                     {AnswerHistory::Recall, "recall"},
                     {AnswerHistory::Typing, "typing"}};
    for (const auto &[exercise, name] : exercises) {
        // In the recall exercise the miss is the learner's own "Надо повторить", which ends the
        // word's turn; in the others the word stays on screen for the right answer.
        QTest::addRow("%s: a miss, the window deleted", name)
            << int(exercise) << int(Miss) << int(WindowDeleted) << missed << "a 1 1";
        QTest::addRow("%s: a miss, the window closed", name)
            << int(exercise) << int(Miss) << int(WindowClosed) << missed << "a 1 1";
        QTest::addRow("%s: a miss, the program quits", name)
            << int(exercise) << int(Miss) << int(ProgramQuits) << missed << "a 1 1";
        if (exercise != AnswerHistory::Recall) {
            QTest::addRow("%s: right after a miss", name)
                << int(exercise) << int(RightAfterMiss) << int(WindowDeleted) << rightAfter
                << "a 1 1";
            // Once the right answer has been shown, another miss tells nothing of the memory.
            QTest::addRow("%s: right after two misses", name)
                << int(exercise) << int(TwoMissesThenRight) << int(WindowDeleted) << rightAfter
                << "a 1 1";
        }
        QTest::addRow("%s: right at once", name)
            << int(exercise) << int(RightAtOnce) << int(WindowDeleted)
            << QStringList{QStringLiteral("a 1 1")} << "a 2 0";
    }
}

// A judged answer is in the history at once and reaches the database however the trainer ends,
// in the middle of the pass and even in the middle of a word: once, never again at the word's
// end.
void TestAnswersRecorded::keptWhenGiven()
{
    QFETCH(int, exercise);
    QFETCH(int, given);
    QFETCH(int, ending);
    QFETCH(QStringList, answers);
    QFETCH(QString, review);
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("history.sqlite"));
    TrainerFixture f;
    f.words->openHistory(path);
    f.load("a\tx\nb\ty\n");
    // The exercises are listed in the order of their kinds in the history.
    f.dialog->exercises.at(exercise)->buttonStart->click();
    AnswerDriver driver(f.dialog.get());
    QVERIFY(driver.running());
    QCOMPARE(f.current()->word, QStringLiteral("a"));
    switch (given) {
    case Miss:
        driver.answer(false);
        break;
    case RightAfterMiss:
        driver.answer(false);
        driver.answer(true);
        break;
    case TwoMissesThenRight:
        driver.answer(false);
        driver.answer(false);
        driver.answer(true);
        break;
    case RightAtOnce:
        driver.answer(true);
        break;
    }
    QVERIFY(driver.running());
    // The word's memory has moved already.
    const ReviewState state = f.words->history->review(QStringLiteral("a"), AnswerHistory::Forward);
    QCOMPARE(QStringLiteral("a %1 %2").arg(state.box).arg(state.misses), review);

    const QString answered = QStringLiteral("SELECT word, right, first FROM answers ORDER BY id");
    const QString reviewed = QStringLiteral("SELECT word, box, misses FROM reviews");
    switch (ending) {
    case WindowDeleted:
        f.dialog.reset();
        break;
    case WindowClosed:
        // Written on the history's own thread, without the window waiting.
        QVERIFY(f.dialog->close());
        QTRY_COMPARE_WITH_TIMEOUT(rowsOf(path, answered), answers, windowTimeoutMs);
        break;
    case ProgramQuits:
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        break;
    }
    QCOMPARE(rowsOf(path, answered), answers);
    QCOMPARE(rowsOf(path, reviewed), QStringList{review});
}

void TestAnswersRecorded::wholeExercise_data()
{
    QTest::addColumn<int>("exercise");
    QTest::addColumn<bool>("back");
    // The direction is switched on the settings tab during the last pass: the pass goes on with
    // the words it was built from, and they are recorded in its direction.
    QTest::addColumn<bool>("switchInLastPass");
    QTest::addRow("choice") << int(AnswerHistory::Choice) << false << false;
    QTest::addRow("recall") << int(AnswerHistory::Recall) << false << false;
    QTest::addRow("typing") << int(AnswerHistory::Typing) << false << false;
    QTest::addRow("typing, backward") << int(AnswerHistory::Typing) << true << false;
    QTest::addRow("choice, switched to backward") << int(AnswerHistory::Choice) << false << true;
    QTest::addRow("recall, switched to backward") << int(AnswerHistory::Recall) << false << true;
}

// Every judged answer of each exercise goes into the history as the user gave it: wrong, right
// after the miss, right at the first attempt, or right in the passes that bring a missed word
// back; the boxes follow.
void TestAnswersRecorded::wholeExercise()
{
    QFETCH(int, exercise);
    QFETCH(bool, back);
    QFETCH(bool, switchInLastPass);
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("history.sqlite"));
    const QDateTime clock(QDate(2026, 5, 4), QTime(10, 30));
    const qint64 day = clock.date().toJulianDay();
    {
        TrainerFixture f;
        f.words->history->setClock([clock] { return clock; });
        f.words->openHistory(path);
        f.load("a\tx\nb\ty\n");
        if (back)
            f.words->radioBack->click();
        f.setSize("2");
        f.dialog->exercises.at(exercise)->buttonStart->click();
        AnswerDriver driver(f.dialog.get());
        QVERIFY(driver.running());
        const QString missedWord = back ? QStringLiteral("x") : QStringLiteral("a");
        bool missed = false;
        for (int step = 0; driver.running() && step < 20; ++step) {
            if (switchInLastPass && f.words->pass.passNumber() == 3)
                (back ? f.words->radioForward : f.words->radioBack)->click();
            if (f.current()->word == missedWord && !missed) {
                missed = true;
                // A wrong try; in the recall exercise "Надо повторить" ends the answer.
                driver.answer(false);
                if (exercise != AnswerHistory::Recall)
                    driver.answer(true);
            } else {
                driver.answer(true);
            }
        }
        QVERIFY(!driver.running());
        // The statistics at the end are those of the passes: two words, one passed at the first
        // attempt.
        if (!switchInLastPass)
            QVERIFY(f.words->wordsStat().endsWith(QStringLiteral(": 1 (50 %)")));
        f.words->history->flush();
    }

    const QString a = back ? QStringLiteral("x") : QStringLiteral("a");
    const QString b = back ? QStringLiteral("y") : QStringLiteral("b");
    const QString common = QStringLiteral(" %1 %2 ").arg(back ? 1 : 0).arg(exercise);
    const QString when = QStringLiteral(" %1 %2").arg(clock.toMSecsSinceEpoch()).arg(day);
    const QString side = QString::number(back ? 1 : 0);
    QStringList expected{a + common + QStringLiteral("0 0") + when}; // wrong
    // Right after the miss, where the word stays on screen until it is answered.
    if (exercise != AnswerHistory::Recall)
        expected << a + common + QStringLiteral("1 0") + when;
    expected << b + common + QStringLiteral("1 1") + when  // right at the first attempt
             << a + common + QStringLiteral("1 0") + when  // right in the second pass
             << a + common + QStringLiteral("1 0") + when; // and in the third
    QCOMPARE(rowsOf(path, QStringLiteral("SELECT word, direction, exercise, right, first, time, "
                                         "day FROM answers ORDER BY id")),
             expected);
    // A missed word goes to the first box, due tomorrow; a word right at once to the second.
    QCOMPARE(rowsOf(path, QStringLiteral("SELECT word, direction, box, due, misses FROM reviews "
                                         "ORDER BY word")),
             (QStringList{QStringLiteral("%1 %2 1 %3 1").arg(a, side).arg(day + 1),
                          QStringLiteral("%1 %2 2 %3 0").arg(b, side).arg(day + 2)}));
}

void TestAnswersRecorded::bothWays_data()
{
    QTest::addColumn<int>("exercise");
    QTest::addRow("choice") << int(AnswerHistory::Choice);
    QTest::addRow("recall") << int(AnswerHistory::Recall);
    QTest::addRow("typing") << int(AnswerHistory::Typing);
}

// Both directions on the settings tab: one exercise asks the words of both tables, each recorded
// in its own direction, none the other way of a word asked today; the choice offers answers
// of the asked word's side.
void TestAnswersRecorded::bothWays()
{
    QFETCH(int, exercise);
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("history.sqlite"));
    const QDateTime clock(QDate(2026, 5, 4), QTime(10, 30));
    // c and x are on both sides: forward a b c x, back x y z c.
    const QStringList forwardAnswers{"x", "y", "z", "c"};
    const QStringList backAnswers{"a", "b", "c", "x"};
    // Reversed, the tables in turn: c x z c y b x a (back, forward, ...). x forward is c back's
    // other way, c forward z's, y back is b's (asked forward earlier today), a forward x's.
    const QStringList asked{"c", "z", "b", "x"};
    const QList<bool> askedBack{true, true, false, true};
    {
        TrainerFixture f;
        f.words->history->setClock([clock] { return clock; });
        f.words->openHistory(path);
        QTRY_VERIFY_WITH_TIMEOUT(f.words->history->isLoaded(), windowTimeoutMs);
        f.words->history->record(QStringLiteral("b"), AnswerHistory::Forward, AnswerHistory::Typing,
                                 true, true);
        f.load("a\tx\nb\ty\nc\tz\nx\tc\n");
        f.words->radioSortBack->click();
        f.words->radioBoth->click();
        f.setSize("8"); // as many as both tables hold
        QCOMPARE(f.words->lineEditKolvo->text(), QStringLiteral("8"));
        f.dialog->exercises.at(exercise)->buttonStart->click();
        AnswerDriver driver(f.dialog.get());
        QVERIFY(driver.running());
        qsizetype step = 0;
        for (; driver.running() && step < asked.size(); ++step) {
            const Word *word = f.current();
            QCOMPARE(word->word, asked.at(step));
            const bool isBack = askedBack.at(step);
            // Said in the voice of its own side: a word of the back table is a translation.
            QCOMPARE(f.words->pronunciation->lastSaidSide(),
                     isBack ? Pronunciation::TranslationSide : Pronunciation::WordSide);
            // The choice offers answers of the asked word's own table.
            if (f.dialog->wordsSelect->active) {
                const QStringList &side = isBack ? backAnswers : forwardAnswers;
                for (const QString &caption : f.dialog->wordsSelect->captions)
                    QVERIFY2(caption.isEmpty() || side.contains(caption), qPrintable(caption));
            }
            driver.answer(true);
        }
        QCOMPARE(step, asked.size());
        QVERIFY(!driver.running());
        f.words->history->flush();
    }
    QStringList rows{"b 0 2"};
    for (qsizetype i = 0; i < asked.size(); ++i)
        rows << QStringLiteral("%1 %2 %3")
                    .arg(asked.at(i))
                    .arg(askedBack.at(i) ? 1 : 0)
                    .arg(exercise);
    QCOMPARE(rowsOf(path, QStringLiteral("SELECT word, direction, exercise FROM answers "
                                         "ORDER BY id")),
             rows);
}

MEMORANT_TEST_MAIN(TestAnswersRecorded)
#include "tst_answersrecorded.moc"
