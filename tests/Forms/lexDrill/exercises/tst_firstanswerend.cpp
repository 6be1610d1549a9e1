#include "answerdriver.h"
#include "exercises/wordsselect.h"
#include "history/answerhistory.h"
#include "history/historystatistics.h"
#include "testmain.h"
#include "trainerfixture.h"

#include <QDate>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <cmath>

namespace {

const QDateTime morning(QDate(2026, 12, 16), QTime(9, 0));
const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0));

// Where the typing exercise before the choice ran.
enum Earlier {
    None,           // nowhere: the choice is the first exercise of the day
    SameSession,    // in the same trainer, just before
    EarlierSession, // in a trainer closed before this one opened, the same day
    Yesterday,      // in a trainer of the day before
    OtherDirection, // in the same trainer, backward, just before
};

// Runs the exercise of kind to its end: a word of missed gets a wrong answer the first time it
// comes, then the right one; every other answer is right.
void runToTheEnd(TrainerFixture &f, AnswerHistory::Exercise kind, const QStringList &missed)
{
    f.dialog->exercises.at(kind)->buttonStart->click();
    AnswerDriver driver(f.dialog.get());
    QVERIFY(driver.running());
    QSet<QString> done;
    for (int step = 0; driver.running() && step < 40; ++step) {
        const QString word = f.current()->word;
        if (missed.contains(word) && !done.contains(word)) {
            done << word;
            driver.answer(false);
            // The recall exercise ends the word's turn with the miss.
            if (kind != AnswerHistory::Recall)
                driver.answer(true);
        } else {
            driver.answer(true);
        }
    }
    QVERIFY(!driver.running());
}

} // namespace

// The share of words right at their first answer of the day: the end of an exercise says it for
// the exercise's words as the statistics' chart says it for the day, whichever exercise and
// session of the day answered a word first.
class TestFirstAnswerEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endMessageAndChart_data();
    void endMessageAndChart();
};

void TestFirstAnswerEnd::endMessageAndChart_data()
{
    QTest::addColumn<int>("earlier");
    // Missed in the typing exercise before, as the words of its direction.
    QTest::addColumn<QStringList>("missedBefore");
    QTest::addColumn<QStringList>("missedHere");
    // Of the three words of the choice, those right at their first answer of the day.
    QTest::addColumn<int>("firstRight");
    // The chart's day: the words answered (a word in each direction apart), those right first.
    QTest::addColumn<int>("dayWords");
    QTest::addColumn<int>("dayRight");

    const QStringList none;
    QTest::addRow("every word right at its first answer")
        << int(None) << none << none << 3 << 3 << 3;
    QTest::addRow("a word missed in this exercise")
        << int(None) << none << QStringList{"b"} << 2 << 3 << 2;
    QTest::addRow("missed earlier today in another exercise, right here")
        << int(SameSession) << QStringList{"b"} << none << 2 << 3 << 2;
    QTest::addRow("missed in an earlier session of the day, right here")
        << int(EarlierSession) << QStringList{"b"} << none << 2 << 3 << 2;
    QTest::addRow("right earlier today, missed here")
        << int(SameSession) << none << QStringList{"a", "b"} << 3 << 3 << 3;
    QTest::addRow("right in an earlier session of the day, missed here")
        << int(EarlierSession) << none << QStringList{"c"} << 3 << 3 << 3;
    QTest::addRow("missed yesterday, right today")
        << int(Yesterday) << QStringList{"a", "b"} << none << 3 << 3 << 3;
    QTest::addRow("missed today in the other direction")
        << int(OtherDirection) << QStringList{"b"} << none << 3 << 6 << 5;
    QTest::addRow("missed earlier and here")
        << int(SameSession) << QStringList{"a"} << QStringList{"a", "c"} << 2 << 3 << 2;
}

void TestFirstAnswerEnd::endMessageAndChart()
{
    QFETCH(int, earlier);
    QFETCH(QStringList, missedBefore);
    QFETCH(QStringList, missedHere);
    QFETCH(int, firstRight);
    QFETCH(int, dayWords);
    QFETCH(int, dayRight);
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("history.sqlite"));
    // Each word is also a translation: backward the words are the same, in the other direction.
    const QByteArray dictionary("a\tb\nb\tc\nc\ta\n");

    if (earlier == EarlierSession || earlier == Yesterday) {
        TrainerFixture before;
        const QDateTime then = earlier == Yesterday ? morning.addDays(-1) : morning;
        before.words->history->setClock([then] { return then; });
        before.words->openHistory(path);
        before.load(dictionary);
        before.setSize("3");
        runToTheEnd(before, AnswerHistory::Typing, missedBefore);
    }

    TrainerFixture f;
    f.words->history->setClock([] { return noon; });
    f.words->openHistory(path);
    f.load(dictionary);
    f.setSize("3");
    // The answers of the earlier session are known once the history is read.
    QTRY_VERIFY_WITH_TIMEOUT(f.words->history->isLoaded(), windowTimeoutMs);
    if (earlier == SameSession) {
        runToTheEnd(f, AnswerHistory::Typing, missedBefore);
    } else if (earlier == OtherDirection) {
        f.words->radioBack->click();
        runToTheEnd(f, AnswerHistory::Typing, missedBefore);
        f.words->radioForward->click();
    }
    runToTheEnd(f, AnswerHistory::Choice, missedHere);

    const long percent = std::lround(firstRight * 100.0 / 3);
    QCOMPARE(f.dialog->wordsSelect->textBrowser->toPlainText(),
             QStringLiteral("Упражнение закончено\nОбщее количество изучаемых слов: 3\n"
                            "Количество слов, верных с первого ответа за день: %1 (%2 %)")
                 .arg(firstRight)
                 .arg(percent));

    // The chart counts the same from the database.
    f.words->history->flush();
    const HistoryStatistics statistics = HistoryStatistics::read(path, noon.date().toJulianDay());
    QVERIFY2(statistics.errors.isEmpty(), qPrintable(statistics.errors.join("; ")));
    const HistoryStatistics::Day &day = statistics.days.last();
    QCOMPARE(day.words, dayWords);
    QCOMPARE(day.firstRight, dayRight);
    // Where the day's words are the exercise's, both say the same figure.
    if (dayWords == 3)
        QCOMPARE(std::lround(day.firstRight * 100.0 / day.words), percent);
}

MEMORANT_TEST_MAIN(TestFirstAnswerEnd)

#include "tst_firstanswerend.moc"
