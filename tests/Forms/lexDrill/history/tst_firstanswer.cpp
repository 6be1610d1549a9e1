#include "history/historystatistics.h"
#include "historydata.h"
#include "statistics/statisticswindow.h"
#include "testmain.h"

#include <QChart>
#include <QChartView>
#include <QDate>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const qint64 today = QDate(2026, 12, 16).toJulianDay();

} // namespace

// The share of the words of a day that the learner knew at their first answer that day: one
// figure, in the statistics as at the end of an exercise, that the repeats of a missed word, later
// exercises of the day and the other direction do not change.
class TestFirstAnswer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordsOfTheDay_data();
    void wordsOfTheDay();
};

void TestFirstAnswer::wordsOfTheDay_data()
{
    // Answers of today in order, "word:direction:right" each, "+" for the day before.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("firstRight");

    QTest::addRow("nothing") << QStringList{} << 0 << 0;
    QTest::addRow("two words right") << QStringList{"a:0:1", "b:0:1"} << 2 << 2;
    QTest::addRow("missed, then right in the repeats")
        << QStringList{"a:0:0", "b:0:1", "a:0:1", "a:0:1"} << 2 << 1;
    QTest::addRow("right, then missed in a later exercise")
        << QStringList{"a:0:1", "a:0:0", "a:0:0"} << 1 << 1;
    QTest::addRow("each direction is a word of its own")
        << QStringList{"a:0:1", "a:1:0", "a:1:1"} << 2 << 1;
    QTest::addRow("yesterday's answers are yesterday's")
        << QStringList{"+a:0:0", "a:0:1", "+b:0:1"} << 1 << 1;
}

void TestFirstAnswer::wordsOfTheDay()
{
    QFETCH(QStringList, answers);
    QFETCH(int, words);
    QFETCH(int, firstRight);
    QList<HistoryData::Answer> rows;
    for (QString text : answers) {
        HistoryData::Answer answer;
        answer.day = today;
        if (text.startsWith(QLatin1Char('+'))) {
            answer.day = today - 1;
            text.remove(0, 1);
        }
        const QStringList parts = text.split(QLatin1Char(':'));
        answer.word = parts.at(0);
        answer.direction = parts.at(1).toInt();
        answer.right = parts.at(2) == QLatin1String("1");
        // The exercise marks a right answer at the first attempt of its own.
        answer.first = answer.right;
        rows << answer;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    QCOMPARE(HistoryData::write(path, rows, {}), QString());
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QVERIFY2(statistics.errors.isEmpty(), qPrintable(statistics.errors.join("; ")));
    const HistoryStatistics::Day &day = statistics.days.last();
    QCOMPARE(day.day, today);
    QCOMPARE(day.answers, int(std::count_if(answers.begin(), answers.end(), [](const QString &a) {
                 return !a.startsWith(QLatin1Char('+'));
             })));
    QCOMPARE(day.words, words);
    QCOMPARE(day.firstRight, firstRight);

    // The chart's line stands on that share, and its legend says what it counts.
    StatisticsWindow window;
    window.showHistory(statistics);
    QChart *chart = window.findChild<QChartView *>(QStringLiteral("chart"))->chart();
    QLineSeries *line = nullptr;
    for (QAbstractSeries *series : chart->series())
        if (auto *found = qobject_cast<QLineSeries *>(series))
            line = found;
    QVERIFY(line);
    QCOMPARE(line->name(), QStringLiteral("Слова, верные с первого ответа за день, %"));
    const bool shown = line->count() > 0 && line->points().last().x() == 29;
    QCOMPARE(shown, words > 0);
    if (shown)
        QCOMPARE(line->points().last().y(), 100.0 * firstRight / words);
}

MEMORANT_TEST_MAIN(TestFirstAnswer)

#include "tst_firstanswer.moc"
