/*
 * Tests the statistics of the answer history, from the SQLite file to the window that shows them.
 * HistoryData writes history files, HistoryStatistics::read turns a file and a day into counts,
 * and StatisticsWindow shows those counts in labels, two charts and a table. initTestCase writes
 * and reads one small history once and keeps the result in `small`. Most tests compare that
 * result, or a copy with some fields changed, against numbers worked out by hand from smallAnswers
 * and smallReviews. Other tests write broken, locked, old, read-only or generated files and check
 * the reported errors, the unchanged bytes and that no file appears beside the history.
 */
#include "databaseholder.h"
#include "history/historystatistics.h"
#include "history/memorymodel.h"
#include "history/reviewscheduler.h"
#include "historydata.h"
#include "statistics/dayaxis.h"
#include "statistics/statisticswindow.h"
#include "testmain.h"
#include "trickytext.h"

#include <QAccessible>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFont>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QValueAxis>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <optional>

#include <unistd.h>

// Registering these types lets QList<Answer> and QList<Review> serve as QTest data columns, as
// forecast_data, averageRecall_data and measuredRetention_data use them.
Q_DECLARE_METATYPE(HistoryData::Answer)
Q_DECLARE_METATYPE(HistoryData::Review)

namespace {

// A fixed day number, so every expected count, forecast offset and chart date stays the same on
// whatever day the tests run; all answer and review days below are offsets from it.
const qint64 today = QDate(2026, 12, 16).toJulianDay();

using Answer = HistoryData::Answer;
using Review = HistoryData::Review;

// count answers on day, the first `first` of them right at the first attempt, the others wrong.
QList<Answer> answersOn(qint64 day, int count, int first)
{
    QList<Answer> answers;
    for (int i = 0; i < count; ++i) {
        Answer answer;
        // Within one call the words are all different, so a day made by one call has as many
        // distinct words as answers; separate calls reuse the same names w0, w1 and so on.
        answer.word = QStringLiteral("w%1").arg(i);
        answer.day = day;
        // right and first take the same value, so a wrong first attempt is never later right here;
        // for example answersOn(today - 10, 4, 3) gives three answers right at the first attempt
        // and one wrong.
        answer.right = i < first;
        answer.first = i < first;
        answers << answer;
    }
    return answers;
}

// Fifteen answers: three the day before the last thirty days, two on the first of them, four ten
// days ago, five today and one tomorrow (a clock put back).
QList<Answer> smallAnswers()
{
    // today - 30 lies one day before the thirty-day window and today + 1 one day after it, so the
    // window holds 2 + 4 + 5 = 11 answers while the total stays 15.
    return answersOn(today - 30, 3, 3) + answersOn(today - 29, 2, 1) + answersOn(today - 10, 4, 3) +
           answersOn(today, 5, 2) + answersOn(today + 1, 1, 1);
}

// Twenty-five words, twenty-two of them missed at least once.
QList<Review> smallReviews()
{
    // The fields are word, direction, box, due and misses. Traced by hand: boxes 1 to 5 hold 5, 6,
    // 4, 4 and 6 rows, counting quiet's box 9 in box 5; fifteen rows are due today or earlier; six
    // are due tomorrow; all but calm, quiet and none have misses. apple appears in both
    // directions, as two rows.
    return {
        {"w03", 0, 4, today - 1, 1}, {"zebra", 0, 1, today, 9},
        {"w01", 0, 2, today, 1},     {"<b>x</b>", 0, 1, today - 3, 7},
        {"w14", 0, 5, today + 1, 1}, {"apple", 1, 2, today + 1, 5},
        {"w02", 0, 3, today + 1, 1}, {"apple", 0, 1, today, 5},
        {"w04", 0, 5, today, 1},     {"mango", 0, 3, today + 2, 5},
        {"w05", 0, 1, today + 1, 1}, {"&a", 1, 2, today, 3},
        {"w06", 0, 2, today - 1, 1}, {"R&D", 0, 4, today - 1, 3},
        {"w07", 0, 3, today, 1},     {"слово", 1, 5, today + 10, 2},
        {"w08", 0, 4, today + 1, 1}, {"calm", 0, 5, today + 16, 0},
        {"w09", 0, 5, today - 1, 1}, {"quiet", 1, 9, today - 5, 0},
        {"w10", 0, 1, today, 1},     {"none", 0, 2, today + 4, 0},
        {"w11", 0, 2, today + 1, 1}, {"w12", 0, 3, today - 1, 1},
        {"w13", 0, 4, today, 1},
    };
}

// The days ahead with words due on them, as "+days:words" after today, in order.
QString forecastText(const HistoryStatistics &statistics)
{
    QStringList days;
    // Days with no word due are skipped, so a forecast with nothing in the next thirty days gives
    // the empty string that the beyond-thirty-days row expects.
    for (const HistoryStatistics::Due &due : statistics.forecast)
        if (due.words != 0)
            days << QStringLiteral("+%1:%2").arg(due.day - today).arg(due.words);
    return days.join(QLatin1Char(' '));
}

// A word learnt `elapsed` days ago with this stability.
Review learnt(const QString &word, double stability, qint64 elapsed)
{
    Review review;
    review.word = word;
    // The box follows from the stability through the model, and due and difficulty are fixed, so
    // only stability and the last day vary between learnt words, which is all averageRecall needs.
    review.box = MemoryModel::boxOf(stability);
    review.due = today + 1;
    review.stability = stability;
    review.difficulty = 5;
    // A negative elapsed puts the last answer after today, as the row of a clock put back uses.
    review.last = today - elapsed;
    return review;
}

// The model's recall, written out here as the model's authors give it, with the last parameter.
double recallOf(double elapsed, double stability, double decay)
{
    // factor makes recall exactly 0.9 when elapsed equals stability: 1 + factor is 0.9^(-1/decay),
    // and raised to -decay it gives 0.9 whatever the decay. At elapsed 0 the recall is 1, and it
    // falls toward 0 as elapsed grows.
    const double factor = std::pow(0.9, -1 / decay) - 1;
    return std::pow(1 + factor * elapsed / stability, -decay);
}

// The parameters as the history keeps them, the last replaced by decay.
QString parametersText(const QString &decay)
{
    QStringList numbers;
    // Every parameter but the last is a model default printed with 17 significant digits, enough
    // for a double to read back as the same value; decay is appended as given, so it can also be
    // text such as nan, inf or a word.
    for (int i = 0; i < MemoryModel::parameterCount - 1; ++i)
        numbers << QString::number(MemoryModel::defaults[size_t(i)], 'g', 17);
    return (numbers << decay).join(QLatin1Char(' '));
}

// The word is named after the day, so answers on different days are different words and two
// answers on one day share a word; right and first follow `first`, and an empty `scheduled` stands
// for an answer never marked.
Answer markedAnswer(qint64 day, std::optional<bool> scheduled, bool first)
{
    Answer answer;
    answer.word = QStringLiteral("w%1").arg(day);
    answer.day = day;
    answer.right = first;
    answer.first = first;
    answer.scheduled = scheduled;
    return answer;
}

// A missing label gives a text naming it instead of a null dereference, so the test fails on the
// comparison and says which label was missing.
QString labelText(const QWidget &window, const QString &name)
{
    const auto *label = window.findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<no label %1>").arg(name);
}

// A file that cannot be opened gives an empty array; readLeavesTheFileAlone rules that case out
// before comparing bytes.
QByteArray contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Hidden entries are listed too, while . and .. are left out, so a -wal, -shm or journal file that
// a read leaves behind changes the listing.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A cell with no item gives a placeholder rather than a null dereference, so a short table fails
// on the comparison.
QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->data(Qt::DisplayRole).toString() : QStringLiteral("<no item>");
}

} // namespace

// The statistics of the answer history: what is read from the database and how the window shows
// it.
class TestStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Reading tests: each works on a file of its own or on the small history read once.
    void days();
    void boxes();
    void storedBoxes_data();
    void storedBoxes();
    void mostMissed();
    void readLeavesTheFileAlone();
    void missingFile();
    void badFile_data();
    void badFile();
    void folderInPlaceOfTheFile();
    void fileLockedByAWriter();
    void readOnlyFolder_data();
    void readOnlyFolder();
    void generatedHistory();
    void generatedReviewsFollowTheAnswers();
    void forecast_data();
    void forecast();
    void averageRecall_data();
    void averageRecall();
    void measuredRetention_data();
    void measuredRetention();
    void missingPieces_data();
    void missingPieces();

    // Window tests: each fills a StatisticsWindow from the small history, from a changed copy of
    // it or from a HistoryStatistics built by hand.
    void windowCounts();
    void windowChart();
    void windowForecast();
    void windowMemory_data();
    void windowMemory();
    void windowDesiredRetention_data();
    void windowDesiredRetention();
    void dayFormat_data();
    void dayFormat();
    void windowMostMissed();
    void windowShowsWordsAsWritten_data();
    void windowShowsWordsAsWritten();
    void windowMessage_data();
    void windowMessage();
    void windowShowsAgain();
    void windowCloses();
    void windowInWords_data();
    void windowInWords();
    void sentencesCountInEnglish_data();
    void sentencesCountInEnglish();

private:
    // The folder lives for the whole run and holds small.sqlite. smallPath is read again by
    // readLeavesTheFileAlone and copied by fileLockedByAWriter. small is the single read result
    // that many tests compare against or copy.
    QTemporaryDir folder;
    QString smallPath;
    HistoryStatistics small;
};

void TestStatistics::initTestCase()
{
    QVERIFY(folder.isValid());
    smallPath = folder.filePath(QStringLiteral("small.sqlite"));
    // A failure here fails initTestCase, and QtTest then runs none of the tests that rely on
    // small.
    const QString problem = HistoryData::write(smallPath, smallAnswers(), smallReviews());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    small = HistoryStatistics::read(smallPath, today);
    QVERIFY2(small.errors.isEmpty(), qPrintable(small.errors.join("; ")));
}

void TestStatistics::days()
{
    // Thirty days ending today, oldest first. Index i is day today - 29 + i, so today - 29 is
    // index 0, today - 10 index 19 and today index 29.
    QCOMPARE(small.days.size(), 30);
    for (int i = 0; i < small.days.size(); ++i) {
        const HistoryStatistics::Day &day = small.days.at(i);
        QCOMPARE(day.day, today - 29 + i);
        int answers = 0, firstRight = 0;
        // Only these three days of the window have answers: 2 with 1 right at first, 4 with 3, and
        // 5 with 2. The answers of today - 30 and today + 1 lie outside the window.
        if (i == 0)
            answers = 2, firstRight = 1;
        else if (i == 19)
            answers = 4, firstRight = 3;
        else if (i == 29)
            answers = 5, firstRight = 2;
        // Each word once a day: as many words as answers.
        QVERIFY2(day.answers == answers && day.firstRight == firstRight && day.words == answers,
                 qPrintable(QStringLiteral("day %1: %2 answers, %3 first right, %4 words")
                                .arg(i)
                                .arg(day.answers)
                                .arg(day.firstRight)
                                .arg(day.words)));
    }
    // The days outside the window count among all the answers all the same.
    QCOMPARE(small.answers, qint64(15));
}

void TestStatistics::boxes()
{
    // A box beyond the last counts in the last, as for the scheduler.
    const std::array<int, 5> expected{5, 6, 4, 4, 6};
    QCOMPARE(small.boxes, expected);
    // words counts review rows, one for each word and direction, so apple counts twice; dueToday
    // counts the rows due today or earlier, 15 of the 25.
    QCOMPARE(small.words, 25);
    QCOMPARE(small.dueToday, 15);
}

void TestStatistics::storedBoxes_data()
{
    // Each value goes into an UPDATE as it stands, so quoted text, NULL and a blob literal reach
    // the file as their own SQLite types.
    QTest::addColumn<QString>("value"); // as SQL writes it
    QTest::addColumn<int>("box");
    QTest::addRow("3") << "3" << 3;
    QTest::addRow("2.0, kept as 2") << "2.0" << 2;
    QTest::addRow("'4', kept as 4") << "'4'" << 4;
    // 0 and negative values lie below the first box, and NULL counts in it too. 2.5 lies inside
    // the range yet is no whole box, so it also counts in the first box; 5.5 and 7 lie above it
    // and count in the last.
    QTest::addRow("0") << "0" << 1;
    QTest::addRow("below 0") << "-3" << 1;
    QTest::addRow("nothing") << "NULL" << 1;
    QTest::addRow("a fraction") << "2.5" << 1;
    QTest::addRow("beyond the last") << "7" << 5;
    QTest::addRow("a fraction beyond the last") << "5.5" << 5;
    // Greater than any number, as SQLite orders them.
    QTest::addRow("a text") << "'x'" << 5;
    QTest::addRow("a blob") << "x'01'" << 5;
}

// A box that is no box counts where SQLite's comparisons put it: the first box, or the last.
void TestStatistics::storedBoxes()
{
    QFETCH(QString, value);
    QFETCH(int, box);
    QTemporaryDir made;
    const QString path = made.filePath(QStringLiteral("history.sqlite"));
    // One review in box 1, due in three days, is written first. Its box is then overwritten by raw
    // SQL, so the file can hold values that a Review field would not, such as text or a blob.
    QString problem = HistoryData::write(path, {}, {{"a", 0, 1, today + 3}});
    if (problem.isEmpty())
        problem =
            HistoryData::execute(path, {QStringLiteral("UPDATE reviews SET box = %1").arg(value)});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QCOMPARE(statistics.errors, QStringList());
    std::array<int, 5> expected{};
    // Boxes are numbered from 1, so box 3 sets expected[2]. The forecast check shows that an odd
    // box leaves the due day untouched.
    expected[size_t(box - 1)] = 1;
    QCOMPARE(statistics.boxes, expected);
    QCOMPARE(statistics.words, 1);
    QCOMPARE(forecastText(statistics), QStringLiteral("+3:1"));
}

void TestStatistics::mostMissed()
{
    // Most misses first; rows with equal misses follow word and then direction, so apple 0 comes
    // before apple 1 and before mango, and &a before R&D.
    QStringList expected{"zebra 0 9", "<b>x</b> 0 7", "apple 0 5", "apple 1 5",
                         "mango 0 5", "&a 1 3",       "R&D 0 3",   "слово 1 2"};
    // Fourteen words have one miss each, and twelve of them fill the list to twenty rows, so w13
    // and w14 fall off its end.
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("w%1 0 1").arg(i, 2, 10, QLatin1Char('0'));
    QStringList actual;
    for (const HistoryStatistics::Missed &missed : small.mostMissed)
        actual
            << QStringLiteral("%1 %2 %3").arg(missed.word).arg(missed.direction).arg(missed.misses);
    QCOMPARE(actual, expected);

    // Fewer missed words than the list holds: the words never missed stay out of it.
    QTemporaryDir made;
    const QString path = made.filePath(QStringLiteral("history.sqlite"));
    // Only lost has misses; kept and known have none, so the list holds one row although there is
    // room for twenty.
    const QString problem = HistoryData::write(
        path, {}, {{"kept", 0, 1, today, 0}, {"lost", 1, 1, today, 2}, {"known", 0, 5, today, 0}});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const HistoryStatistics few = HistoryStatistics::read(path, today);
    QCOMPARE(few.mostMissed.size(), 1);
    QCOMPARE(few.mostMissed.first().word, QStringLiteral("lost"));
    QCOMPARE(few.mostMissed.first().direction, 1);
    QCOMPARE(few.mostMissed.first().misses, 2);
}

void TestStatistics::readLeavesTheFileAlone()
{
    const QByteArray before = contents(smallPath);
    const QStringList filesBefore = entries(folder.path());
    QVERIFY(!before.isEmpty());
    // Two reads, the second forty days later, must change neither the file's bytes nor the
    // folder's entries, so no journal, log or lock file may stay behind.
    HistoryStatistics::read(smallPath, today);
    HistoryStatistics::read(smallPath, today + 40);
    QCOMPARE(contents(smallPath), before);
    QCOMPARE(entries(folder.path()), filesBefore);
}

void TestStatistics::missingFile()
{
    QTemporaryDir empty;
    const QString path = empty.filePath(QStringLiteral("history.sqlite"));
    // A path where nothing exists reads as an empty history with no error, yet still has thirty
    // days ending today.
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QCOMPARE(statistics.errors, QStringList());
    QCOMPARE(statistics.days.size(), 30);
    QCOMPARE(statistics.days.first().day, today - 29);
    QCOMPARE(statistics.days.last().day, today);
    for (const HistoryStatistics::Day &day : statistics.days)
        QVERIFY(day.answers == 0 && day.firstRight == 0);
    QCOMPARE(statistics.boxes, (std::array<int, 5>{}));
    QCOMPARE(statistics.dueToday, 0);
    QCOMPARE(statistics.words, 0);
    QCOMPARE(statistics.answers, qint64(0));
    QVERIFY(statistics.mostMissed.isEmpty());
    // Reading must not create the file or anything else in the empty folder.
    QCOMPARE(entries(empty.path()), QStringList());
}

void TestStatistics::badFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<qint64>("answers");
    QTest::addColumn<int>("words");

    // These two messages are shared by several rows: the first for a file that SQLite cannot read
    // as a database, the second for one that holds no history tables.
    const QString damaged = QStringLiteral("файл повреждён или не является базой данных");
    const QString noHistory = QStringLiteral("в файле нет истории ответов");

    // A fixed seed and linear congruential steps make the same 8 KiB of noise on every run; only
    // the top byte of each state is kept.
    QByteArray noise(8192, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &c : noise) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    QTest::addRow("random bytes") << noise << damaged << qint64(0) << 0;
    // The 16-byte SQLite header string in front of the noise makes the file look like a database,
    // so the damage is found only when its pages are read.
    QTest::addRow("random bytes after a database header")
        << QByteArray("SQLite format 3\0", 16) + noise << damaged << qint64(0) << 0;
    // An empty file counts as a history without tables, not as a damaged file.
    QTest::addRow("empty file") << QByteArray() << noHistory << qint64(0) << 0;
    QTest::addRow("a dictionary") << QByteArray("word\tслово\n") << damaged << qint64(0) << 0;

    QTemporaryDir made;
    // Each call writes a new file named by how many entries made already holds, then returns its
    // bytes. made and its files vanish when this function returns, so only the bytes travel into
    // the rows.
    const auto database = [&](const QStringList &statements) {
        const QString path =
            made.filePath(QStringLiteral("%1.sqlite").arg(entries(made.path()).size()));
        const QString problem = HistoryData::execute(path, statements);
        if (!problem.isEmpty())
            qFatal("%s", qPrintable(problem));
        return contents(path);
    };
    QTest::addRow("a database without the tables")
        << database({"CREATE TABLE notes (text TEXT)", "INSERT INTO notes VALUES ('x')"})
        << noHistory << qint64(0) << 0;
    // The answers table of another layout still has one row, and the row expects it counted:
    // answers 1 with the layout error.
    QTest::addRow("tables of another layout")
        << database({"CREATE TABLE answers (x)", "CREATE TABLE reviews (y)",
                     "INSERT INTO answers VALUES (1)"})
        << QStringLiteral("таблицы в файле устроены иначе") << qint64(1) << 0;
    // The answers table alone, with two rows: both answers are counted and no word is found.
    QTest::addRow("no reviews") << database({HistoryData::schema().at(0),
                                             "INSERT INTO answers (day) VALUES (1)",
                                             "INSERT INTO answers (day) VALUES (2)"})
                                << QStringLiteral("в файле нет коробок слов") << qint64(2) << 0;
    // The reviews table alone, with one row: one word is found and no answer.
    QTest::addRow("no answers") << database({HistoryData::schema().at(1),
                                             "INSERT INTO reviews VALUES ('a', 0, 1, 1, 0)"})
                                << QStringLiteral("в файле нет самих ответов") << qint64(0) << 1;

    // Writes the whole small history at the given version, into a new numbered file as above.
    const auto history = [&](int version) {
        const QString path =
            made.filePath(QStringLiteral("%1.sqlite").arg(entries(made.path()).size()));
        const QString problem = HistoryData::write(path, smallAnswers(), smallReviews(), version);
        if (!problem.isEmpty())
            qFatal("%s", qPrintable(problem));
        return contents(path);
    };
    // What it can read, it shows, and says that there may be more.
    QTest::addRow("a later version")
        << history(99) << QStringLiteral("она записана более новой версией программы") << qint64(15)
        << 25;
    QTest::addRow("an earlier version") << history(1) << QString() << qint64(15) << 25;
    // As the history keeps it, closed by its writer: no -wal and -shm files beside it.
    QTest::addRow("a history written ahead") << [&] {
        const QString path =
            made.filePath(QStringLiteral("%1.sqlite").arg(entries(made.path()).size()));
        QString problem = HistoryData::write(path, smallAnswers(), smallReviews());
        if (problem.isEmpty())
            problem = HistoryData::execute(path, {"PRAGMA journal_mode = WAL"});
        // The two header bytes at offset 18 must both be 2, or the generator stops with "not in
        // WAL mode".
        if (problem.isEmpty() && contents(path).mid(18, 2) != QByteArray("\x02\x02", 2))
            problem = QStringLiteral("not in WAL mode");
        if (!problem.isEmpty())
            qFatal("%s", qPrintable(problem));
        return contents(path);
    }() << QString() << qint64(15) << 25;
    // Half the file: its first pages survive, so the counts are not checked (-1) but the damage
    // must be reported.
    QByteArray cut = history(2);
    cut.truncate(cut.size() / 2);
    QTest::addRow("cut in half") << cut << damaged << qint64(-1) << -1;
    QByteArray scrambled = history(2);
    // Every seventh byte from offset 4096 on is flipped, and the first 4096 bytes, header
    // included, stay as written.
    for (int i = 4096; i < scrambled.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5a);
    QTest::addRow("pages scrambled") << scrambled << damaged << qint64(-1) << -1;
}

void TestStatistics::badFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(qint64, answers);
    QFETCH(int, words);

    QTemporaryDir bad;
    const QString path = bad.filePath(QStringLiteral("history.sqlite"));
    {
        // The bytes go into a fresh folder, so the final listing can show that the read added
        // nothing beside the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QCOMPARE(statistics.errors.join("; "), error);
    QCOMPARE(statistics.days.size(), 30);
    // -1: whatever survived of the file.
    if (answers >= 0)
        QCOMPARE(statistics.answers, answers);
    if (words >= 0)
        QCOMPARE(statistics.words, words);
    // Whatever the content, reading must leave the file's bytes as they were written.
    QCOMPARE(contents(path), bytes);
    // A database written ahead is read through the log and the shared index beside it, which
    // SQLite makes when they are missing: an empty log, and nothing of the history.
    QStringList files = entries(bad.path());
    if (QTest::currentDataTag() == QLatin1String("a history written ahead")) {
        QCOMPARE(QFileInfo(path + "-wal").size(), qint64(0));
        files.removeOne("history.sqlite-wal");
        files.removeOne("history.sqlite-shm");
    }
    QCOMPARE(files, QStringList{QStringLiteral("history.sqlite")});

    // Whatever was read, the window must take it and be shown without failing.
    StatisticsWindow window;
    window.showHistory(statistics);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
}

void TestStatistics::folderInPlaceOfTheFile()
{
    QTemporaryDir parent;
    const QString path = parent.filePath(QStringLiteral("history.sqlite"));
    QVERIFY(QDir().mkdir(path));
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QCOMPARE(statistics.errors, QStringList{"это не файл"});
    QCOMPARE(statistics.answers, qint64(0));
    // The folder given as the path stays empty: the read created nothing inside it.
    QCOMPARE(entries(path), QStringList());
}

void TestStatistics::fileLockedByAWriter()
{
    QTemporaryDir locked;
    const QString path = locked.filePath(QStringLiteral("history.sqlite"));
    QVERIFY(QFile::copy(smallPath, path));
    // A copy of the small history is held by a DatabaseHolder in Exclusive mode; while it is held,
    // the read must report the file as busy and count no answers.
    DatabaseHolder writer(path, DatabaseHolder::Exclusive);
    QVERIFY(writer.held());
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QCOMPARE(statistics.errors, QStringList{"файл занят другой программой"});
    QCOMPARE(statistics.answers, qint64(0));
    // Once the holder releases the copy, a second read of the same file gives all fifteen answers
    // and no error.
    QVERIFY(writer.release());
    // Once the writer lets go, all of it is there again.
    const HistoryStatistics again = HistoryStatistics::read(path, today);
    QCOMPARE(again.errors, QStringList());
    QCOMPARE(again.answers, qint64(15));
}

void TestStatistics::readOnlyFolder_data()
{
    // inLog is how many extra answers the writer leaves in the log; expected is what historychild
    // prints, an answers line and then an error line.
    QTest::addColumn<int>("inLog");
    QTest::addColumn<bool>("roomForACopy");
    QTest::addColumn<QString>("expected");
    // Closed by its writer: the log is merged into the file and gone.
    QTest::addRow("merged") << 0 << true << QStringLiteral("answers 15\nerror \n");
    // Another program still has it open: the last answers are in the log alone.
    QTest::addRow("answers in the log") << 4 << true << QStringLiteral("answers 19\nerror \n");
    // Read neither where it lies nor in a copy: not taken for a history without answers.
    QTest::addRow("no room for a copy")
        << 0 << false
        << QStringLiteral("answers 0\nerror файл не удаётся прочитать ни на месте, ни в копии\n");
}

// A history written ahead in a folder that the user cannot write to: SQLite can neither open nor
// make the index shared with the log there. Every answer is counted all the same.
void TestStatistics::readOnlyFolder()
{
    QFETCH(int, inLog);
    QFETCH(bool, roomForACopy);
    QFETCH(QString, expected);
    QTemporaryDir parent;
    // The parent stays writable by its owner and readable and searchable by others, so a child
    // running as another user can reach shut inside it.
    QVERIFY(QFile::setPermissions(parent.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ReadOther |
                                                     QFile::ExeOther));
    // made holds the writable source; shut receives the copies and later loses its write
    // permission.
    const QString made = parent.filePath(QStringLiteral("made"));
    const QString shut = parent.filePath(QStringLiteral("shut"));
    QVERIFY(QDir().mkdir(made));
    QVERIFY(QDir().mkdir(shut));
    const QString source = made + QStringLiteral("/history.sqlite");
    const QString path = shut + QStringLiteral("/history.sqlite");
    QString problem = HistoryData::write(source, smallAnswers(), smallReviews());
    if (problem.isEmpty())
        problem = HistoryData::execute(source, {"PRAGMA journal_mode = WAL"});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    {
        // A second connection keeps the source open in WAL mode with automatic checkpoints off, so
        // the inserted answers stay in the -wal file and are missing from the main file.
        QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "writer");
        writer.setDatabaseName(source);
        QVERIFY(writer.open());
        QSqlQuery query(writer);
        QVERIFY(query.exec("PRAGMA wal_autocheckpoint = 0"));
        for (int i = 0; i < inLog; ++i)
            QVERIFY(query.exec(
                QStringLiteral("INSERT INTO answers (word, day) VALUES ('late', %1)").arg(today)));
        // Copied while the writer holds them, as another program would leave them.
        QVERIFY(QFile::copy(source, path));
        if (inLog > 0)
            QVERIFY(QFile::copy(source + "-wal", path + "-wal"));
        writer.close();
    }
    QSqlDatabase::removeDatabase("writer");
    // files is the listing before the read, compared at the end to prove the child added nothing.
    // The copies stay writable by their owner, but the folder loses its write permission.
    const QStringList files = entries(shut);
    for (const QString &file : files)
        QVERIFY(QFile::setPermissions(shut + QLatin1Char('/') + file,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(shut, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther));

    // The administrator may write anywhere: the reading is then done as nobody.
    QStringList command{QCoreApplication::applicationDirPath() + QStringLiteral("/historychild"),
                        QStringLiteral("statistics"), path, QString::number(today)};
    // Root ignores folder permissions, so for root the child is started through setpriv with
    // another user and group and no extra groups.
    if (::geteuid() == 0)
        command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                              QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")} +
                  command;
    QProcess child;
    // With TMPDIR pointed at the closed folder, the child finds no writable place for a copy.
    if (!roomForACopy) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), shut);
        child.setProcessEnvironment(environment);
    }
    child.start(command.takeFirst(), command);
    QVERIFY(child.waitForFinished(windowTimeoutMs));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // The folder is made writable again before any skip or comparison, so the temporary folder can
    // still be removed afterwards.
    QFile::setPermissions(shut, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A child that fails, or reports that it can still write the folder, means the permissions do
    // not hold for this user, and the test is skipped rather than failed.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
        output.startsWith(QLatin1String("folder writable")))
        QSKIP(qPrintable(QStringLiteral("No user here is kept from writing to a folder: ") +
                         output + QString::fromUtf8(child.readAllStandardError())));
    // In the row with answers in the log, 19 is the file's 15 answers plus the 4 left in the log.
    QCOMPARE(output, expected);
    QCOMPARE(entries(shut), files);
}

void TestStatistics::generatedHistory()
{
    // 20000 answers over 60 days gives 333 or 334 a day (20000 / 60 = 333.3), and the last 30 days
    // hold exactly 10000 of them.
    const qint64 answers = 20000;
    const int days = 60, words = 500;
    QTemporaryDir made;
    const QString path = made.filePath(QStringLiteral("history.sqlite"));
    const QString problem = HistoryData::generate(path, answers, days, words, today);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QVERIFY2(statistics.errors.isEmpty(), qPrintable(statistics.errors.join("; ")));
    QCOMPARE(statistics.answers, answers);
    // Both directions of nearly every word have been answered and boxed.
    QVERIFY2(statistics.words > 2 * words * 9 / 10 && statistics.words <= 2 * words,
             qPrintable(QString::number(statistics.words)));
    int boxed = 0;
    for (const int count : statistics.boxes)
        boxed += count;
    // Every word must be in exactly one box, so the boxes sum to the word count.
    QCOMPARE(boxed, statistics.words);
    // The answers are spread evenly, oldest first: the last thirty days hold the second half.
    int recent = 0, practised = 0, firstRight = 0;
    for (const HistoryStatistics::Day &day : statistics.days) {
        QVERIFY(day.answers >= answers / days && day.answers <= answers / days + 1);
        QVERIFY(day.words > 0 && day.words <= day.answers);
        recent += day.answers;
        practised += day.words;
        firstRight += day.firstRight;
    }
    QCOMPARE(recent, int(answers / 2));
    // The share right at the first attempt must lie strictly between a half and nine tenths of the
    // words practised.
    QVERIFY2(firstRight > practised / 2 && firstRight < practised * 9 / 10,
             qPrintable(QString::number(firstRight)));
    // The list is capped at twenty rows, and each row has no more misses than the one before it.
    QCOMPARE(statistics.mostMissed.size(), 20);
    for (int i = 1; i < statistics.mostMissed.size(); ++i)
        QVERIFY(statistics.mostMissed.at(i - 1).misses >= statistics.mostMissed.at(i).misses);
}

// The generator makes the answers in SQL and the review rows in C++ from the same draws: replaying
// the answers through the scheduler gives the review rows back, and the answers it marks as
// scheduled are those the scheduler takes for the first of a day to a due word.
void TestStatistics::generatedReviewsFollowTheAnswers()
{
    QTemporaryDir made;
    const QString path = made.filePath(QStringLiteral("history.sqlite"));
    const QString problem = HistoryData::generate(path, 3000, 10, 40, today);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QHash<QString, ReviewState> replayed, stored;
    int marked = 0;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "replay");
        database.setDatabaseName(path);
        QVERIFY(database.open());
        QSqlQuery query(database);
        QVERIFY(query.exec("PRAGMA user_version") && query.next());
        // The generator writes version 3 of the layout, the one with the scheduled marks that the
        // query below reads.
        QCOMPARE(query.value(0).toInt(), 3);
        QVERIFY(query.exec("SELECT word, direction, \"right\", day, scheduled FROM answers "
                           "ORDER BY id"));
        const ReviewScheduler scheduler;
        int count = 0;
        // Answers are replayed in id order, with one state for each word and direction. Each
        // stored mark must equal what the scheduler says of the state before that answer, and only
        // then is the state advanced.
        while (query.next()) {
            ReviewState &state =
                replayed[query.value(0).toString() + "/" + query.value(1).toString()];
            const qint64 day = query.value(3).toLongLong();
            QVERIFY2(!query.value(4).isNull(), qPrintable(QString::number(count)));
            QCOMPARE(query.value(4).toBool(), ReviewScheduler::isScheduled(state, day));
            // A true mark reads as 1, so marked counts the answers marked as scheduled.
            marked += query.value(4).toInt();
            state = scheduler.next(state, query.value(2).toBool(), day);
            ++count;
        }
        QCOMPARE(count, 3000);
        QVERIFY(query.exec(
            "SELECT word, direction, box, due, misses, stability, difficulty, last FROM reviews"));
        // The stored review rows are keyed the same way as the replayed states, so the two maps
        // can be compared key by key.
        while (query.next()) {
            ReviewState state;
            state.box = query.value(2).toInt();
            state.due = query.value(3).toLongLong();
            state.misses = query.value(4).toInt();
            state.stability = query.value(5).toDouble();
            state.difficulty = query.value(6).toDouble();
            state.last = query.value(7).toLongLong();
            stored[query.value(0).toString() + "/" + query.value(1).toString()] = state;
        }
    }
    QSqlDatabase::removeDatabase("replay");
    // States the scheduler still reports as new are dropped, so the comparison covers only the
    // replayed states that are not new.
    for (auto it = replayed.begin(); it != replayed.end();) {
        if (it->isNew())
            it = replayed.erase(it);
        else
            ++it;
    }
    QVERIFY(stored.size() > 60);
    // Ten days of answers to the same words: many of them come back due.
    QVERIFY2(marked > 100, qPrintable(QString::number(marked)));
    // Both maps must have the same number of keys, and each replayed state must match its stored
    // row: whole fields exactly, stability and difficulty within 1e-9.
    QCOMPARE(stored.keys().size(), replayed.size());
    for (auto it = replayed.cbegin(); it != replayed.cend(); ++it) {
        QVERIFY2(stored.contains(it.key()), qPrintable(it.key()));
        const ReviewState &kept = stored.value(it.key());
        const auto shown = [](const ReviewState &state) {
            return QStringLiteral("box %1 due %2 misses %3 last %4 stability %5 difficulty %6")
                .arg(state.box)
                .arg(state.due)
                .arg(state.misses)
                .arg(state.last)
                .arg(state.stability, 0, 'g', 17)
                .arg(state.difficulty, 0, 'g', 17);
        };
        QVERIFY2(kept.box == it->box && kept.due == it->due && kept.misses == it->misses &&
                     kept.last == it->last && std::abs(kept.stability - it->stability) < 1e-9 &&
                     std::abs(kept.difficulty - it->difficulty) < 1e-9,
                 qPrintable(it.key() + QStringLiteral(": stored ") + shown(kept) +
                            QStringLiteral(", replayed ") + shown(*it)));
    }
}

void TestStatistics::forecast_data()
{
    QTest::addColumn<QList<Review>>("reviews");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("ahead");
    QTest::addColumn<int>("dueToday");

    // +30 is the last day of the forecast; +31 and later lie outside it.
    QTest::addRow("tomorrow and the thirtieth day")
        << QList<Review>{{"a", 0, 1, today + 1}, {"b", 0, 3, today + 30}} << QStringList()
        << "+1:1 +30:1" << 0;
    QTest::addRow("several on one day")
        << QList<Review>{{"a", 0, 1, today + 5}, {"b", 0, 2, today + 5}, {"c", 1, 5, today + 5}}
        << QStringList() << "+5:3" << 0;
    QTest::addRow("both directions of a word")
        << QList<Review>{{"a", 0, 1, today + 2}, {"a", 1, 1, today + 2}} << QStringList() << "+2:2"
        << 0;
    // Rows due today or three days ago count in dueToday (2), not in the forecast.
    QTest::addRow("due today or before: not ahead")
        << QList<Review>{{"a", 0, 1, today}, {"b", 0, 1, today - 3}, {"c", 0, 1, today + 3}}
        << QStringList() << "+3:1" << 2;
    QTest::addRow("beyond thirty days")
        << QList<Review>{{"a", 0, 5, today + 31}, {"b", 0, 5, today + 400}} << QStringList() << ""
        << 0;
    // As SQLite compares them: a text is no day at all, a fraction of a day no day ahead.
    QTest::addRow("a due day that is no day")
        << QList<Review>{{"a", 0, 1, today + 1}}
        << QStringList{"INSERT INTO reviews(word, direction, box, due, misses) "
                       "VALUES('text', 0, 1, 'soon', 0)",
                       QStringLiteral("INSERT INTO reviews(word, direction, box, due, misses) "
                                      "VALUES('half', 0, 1, %1.5, 0)")
                           .arg(today + 1),
                       QStringLiteral("INSERT INTO reviews(word, direction, box, due, misses) "
                                      "VALUES('past', 0, 1, %1.5, 0)")
                           .arg(today - 1),
                       "INSERT INTO reviews(word, direction, box, due, misses) "
                       "VALUES('none', 0, 1, NULL, 0)"}
        << "+1:1" << 1;
}

// The words due on each of the next thirty days, from the due days of the reviews.
void TestStatistics::forecast()
{
    QFETCH(QList<Review>, reviews);
    QFETCH(QStringList, statements);
    QFETCH(QString, ahead);
    QFETCH(int, dueToday);
    QTemporaryDir made;
    const QString path = made.filePath(QStringLiteral("history.sqlite"));
    QString problem = HistoryData::write(path, answersOn(today, 1, 1), reviews);
    if (problem.isEmpty() && !statements.isEmpty())
        problem = HistoryData::execute(path, statements);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QCOMPARE(statistics.errors, QStringList());
    QCOMPARE(forecastText(statistics), ahead);
    // In the row with odd due days, the one due today is 'past' at today - 0.5. 'half' at today +
    // 1.5 is neither a day ahead nor due, 'soon' is text and ordered above any number, and NULL is
    // never due.
    QCOMPARE(statistics.dueToday, dueToday);
    // words counts every review row, including those added by raw SQL, so the row with odd due
    // days expects 5.
    QCOMPARE(statistics.words, int(reviews.size() + statements.size()));
    // The forecast always has thirty entries, tomorrow first, even on days when nothing is due.
    QCOMPARE(statistics.forecast.size(), 30);
    for (int i = 0; i < statistics.forecast.size(); ++i)
        QCOMPARE(statistics.forecast.at(i).day, today + 1 + i);
}

void TestStatistics::averageRecall_data()
{
    QTest::addColumn<QList<Review>>("reviews");
    QTest::addColumn<QString>("parameters"); // none: no row
    QTest::addColumn<double>("decay");       // the last parameter that the recall should use
    QTest::addColumn<int>("learntWords");

    // a is five days into a ten-day stability, b was answered today (recall 1), and c is three
    // days past a half-day stability.
    const QList<Review> three{learnt("a", 10, 5), learnt("b", 2, 0), learnt("c", 0.5, 3)};
    // The last default parameter is the decay used when the history's own parameters cannot be
    // used.
    const double defaultDecay = MemoryModel::defaults[20];
    QTest::addRow("default parameters") << three << QString() << defaultDecay << 3;
    QTest::addRow("parameters of the history") << three << parametersText("0.5") << 0.5 << 3;
    QTest::addRow("parameters separated by more spaces")
        << three << "  " + parametersText("0.3").replace(" ", "   ") + " " << 0.3 << 3;
    QTest::addRow("a parameter that is no number")
        << three << parametersText("nan") << defaultDecay << 3;
    // Out-of-range decays are clamped: 5 is read as 0.8 and 0.01 as 0.1. nan, inf, a word or a
    // wrong number of values fall back to the default decay.
    QTest::addRow("a parameter above its bounds") << three << parametersText("5") << 0.8 << 3;
    QTest::addRow("a parameter below its bounds") << three << parametersText("0.01") << 0.1 << 3;
    QTest::addRow("an infinite parameter") << three << parametersText("inf") << defaultDecay << 3;
    QStringList word = parametersText("0.5").split(' ');
    word[1] = "many";
    QTest::addRow("a word in place of a number") << three << word.join(' ') << defaultDecay << 3;
    // One value too many, and then one too few, since section drops the first number.
    QTest::addRow("twenty-two numbers")
        << three << parametersText("0.5") + " 1" << defaultDecay << 3;
    QTest::addRow("twenty numbers")
        << three << parametersText("0.5").section(' ', 1) << defaultDecay << 3;
    QTest::addRow("empty parameters") << three << "" << defaultDecay << 3;
    // a's last answer is four days after today; its elapsed time counts as 0, so its recall is 1.
    QTest::addRow("a last answer after today (a clock put back)")
        << QList<Review>{learnt("a", 3, -4), learnt("b", 3, 4)} << QString() << defaultDecay << 2;
    // Stabilities of 0 and -2 mean no memory: these words are not learnt and stay out of the
    // average.
    Review graded = learnt("never", 0, 0);
    Review negative = learnt("negative", -2, 3);
    QTest::addRow("words with no memory left out")
        << QList<Review>{graded, negative, learnt("a", 40, 20)} << QString() << defaultDecay << 1;
    QTest::addRow("no learnt words") << QList<Review>{graded} << QString() << defaultDecay << 0;
    // Stabilities are clamped to between 0.001 and 36500 days before the recall, just as the
    // expected value below computes them.
    QTest::addRow("stabilities beyond the model's range")
        << QList<Review>{learnt("tiny", 1e-6, 1), learnt("huge", 1e9, 100)} << QString()
        << defaultDecay << 2;
}

// The average predicted recall today of the words learnt, by the model of the history.
void TestStatistics::averageRecall()
{
    QFETCH(QList<Review>, reviews);
    QFETCH(QString, parameters);
    QFETCH(double, decay);
    QFETCH(int, learntWords);
    QTemporaryDir made;
    const QString path = made.filePath(QStringLiteral("history.sqlite"));
    QString problem = HistoryData::write(path, answersOn(today, 1, 1), reviews);
    // A null parameters string means no row at all, while an empty but non-null one writes an
    // empty row, which the empty-parameters row needs.
    if (problem.isEmpty() && !parameters.isNull())
        problem = HistoryData::execute(
            path, {QStringLiteral("INSERT INTO model(name, value) VALUES('parameters', '%1')")
                       .arg(parameters)});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QCOMPARE(statistics.errors, QStringList());
    QCOMPARE(statistics.learntWords, learntWords);
    double sum = 0;
    // The expected average is worked out here from the same rows: elapsed days floored at 0,
    // stability clamped, and only positive stabilities counted.
    for (const Review &review : reviews)
        if (review.stability > 0)
            sum += recallOf(double(std::max<qint64>(today - review.last, 0)),
                            std::clamp(review.stability, 0.001, 36500.0), decay);
    // With no learnt words the average is 0, not a division by zero.
    const double expected = learntWords > 0 ? sum / learntWords : 0;
    QVERIFY2(std::abs(statistics.averageRecall - expected) < 1e-12,
             qPrintable(QStringLiteral("%1, expected %2")
                            .arg(statistics.averageRecall, 0, 'g', 17)
                            .arg(expected, 0, 'g', 17)));
    QVERIFY(statistics.averageRecall >= 0 && statistics.averageRecall <= 1);
}

void TestStatistics::measuredRetention_data()
{
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<int>("scheduledAnswers");
    QTest::addColumn<int>("scheduledRight");

    // today - 29 lies inside the thirty days. Both answers of today - 10 share one word and both
    // count, so answers are counted, not words: 4 answers, 3 of them right.
    QTest::addRow("due words answered over the last thirty days")
        << QList<Answer>{markedAnswer(today, true, true), markedAnswer(today - 29, true, false),
                         markedAnswer(today - 10, true, true), markedAnswer(today - 10, true, true)}
        << 4 << 3;
    // today - 30 and today - 300 lie outside the window, so only today's wrong answer counts.
    QTest::addRow("older ones left out")
        << QList<Answer>{markedAnswer(today - 30, true, true),
                         markedAnswer(today - 300, true, true), markedAnswer(today, true, false)}
        << 1 << 0;
    // An answer marked as not scheduled stays out, whether right or wrong.
    QTest::addRow("answers to words not due left out")
        << QList<Answer>{markedAnswer(today, false, true), markedAnswer(today - 1, false, false),
                         markedAnswer(today, true, true)}
        << 1 << 1;
    // Unmarked answers count in the total of answers but not among the scheduled ones.
    QTest::addRow("answers never marked left out")
        << QList<Answer>{markedAnswer(today, std::nullopt, true),
                         markedAnswer(today - 2, std::nullopt, false)}
        << 0 << 0;
    // An answer dated tomorrow stays out, leaving today's wrong answer.
    QTest::addRow("an answer dated after today (a clock put back) left out")
        << QList<Answer>{markedAnswer(today + 1, true, true), markedAnswer(today, true, false)} << 1
        << 0;
    QTest::addRow("none at all") << QList<Answer>() << 0 << 0;
}

// The share of the due words that the learner still knew: the first answers of a day to a due
// word, over the last thirty days.
void TestStatistics::measuredRetention()
{
    QFETCH(QList<Answer>, answers);
    QFETCH(int, scheduledAnswers);
    QFETCH(int, scheduledRight);
    QTemporaryDir made;
    const QString path = made.filePath(QStringLiteral("history.sqlite"));
    // The reviews are those of the small history; only the answers vary between rows.
    const QString problem = HistoryData::write(path, answers, smallReviews());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QCOMPARE(statistics.errors, QStringList());
    QCOMPARE(statistics.answers, qint64(answers.size()));
    QCOMPARE(statistics.scheduledAnswers, scheduledAnswers);
    QCOMPARE(statistics.scheduledRight, scheduledRight);
}

void TestStatistics::missingPieces_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("memory");
    QTest::addColumn<bool>("marks");

    // memory tells whether the average recall can be worked out, marks whether the scheduled marks
    // can be counted.
    QTest::addRow("all there") << 3 << QStringList() << true << true;
    // Versions 2 and 1 lack both.
    QTest::addRow("version 2") << 2 << QStringList() << false << false;
    QTest::addRow("version 1") << 1 << QStringList() << false << false;
    // A missing or reshaped model table, or parameters stored as a blob, still give the same
    // recall as the small history.
    QTest::addRow("no model table") << 3 << QStringList{"DROP TABLE model"} << true << true;
    QTest::addRow("a model table of another layout")
        << 3
        << QStringList{"DROP TABLE model", "CREATE TABLE model(x)", "INSERT INTO model VALUES(1)"}
        << true << true;
    QTest::addRow("parameters that are no text")
        << 3 << QStringList{"INSERT INTO model VALUES('parameters', x'00ff')"} << true << true;
    // Losing stability or last loses the recall only.
    QTest::addRow("reviews without their memory")
        << 3 << QStringList{"ALTER TABLE reviews DROP COLUMN stability"} << false << true;
    QTest::addRow("reviews without their last day")
        << 3 << QStringList{"ALTER TABLE reviews DROP COLUMN last"} << false << true;
    // The index goes first, since SQLite refuses to drop a column that an index uses.
    QTest::addRow("answers without their marks")
        << 3
        << QStringList{"DROP INDEX answers_scheduled", "ALTER TABLE answers DROP COLUMN scheduled"}
        << true << false;
}

// A history written before the memory model, or missing any of its parts, gives all the rest and
// shows the missing parts as unknown, without a word of alarm.
void TestStatistics::missingPieces()
{
    QFETCH(int, version);
    QFETCH(QStringList, statements);
    QFETCH(bool, memory);
    QFETCH(bool, marks);
    QTemporaryDir made;
    const QString path = made.filePath(QStringLiteral("history.sqlite"));
    // The two marked answers join the fifteen: 17 answers, six of them today, one scheduled answer
    // right and one wrong.
    QString problem =
        HistoryData::write(path,
                           smallAnswers() + QList<Answer>{markedAnswer(today, true, true),
                                                          markedAnswer(today - 1, true, false)},
                           smallReviews(), version);
    if (problem.isEmpty() && !statements.isEmpty())
        problem = HistoryData::execute(path, statements);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QCOMPARE(statistics.errors, QStringList());
    QCOMPARE(statistics.answers, qint64(17));
    QCOMPARE(statistics.words, small.words);
    QCOMPARE(statistics.boxes, small.boxes);
    QCOMPARE(statistics.dueToday, small.dueToday);
    QCOMPARE(statistics.mostMissed.size(), small.mostMissed.size());
    // Boxes, words and forecast match the small history whatever parts of the file are missing.
    QCOMPARE(forecastText(statistics), QStringLiteral("+1:6 +2:1 +4:1 +10:1 +16:1"));
    QCOMPARE(statistics.days.at(29).answers, 6);
    QCOMPARE(statistics.learntWords, memory ? 25 : 0);
    // The recall is compared exactly, so a history without parameters must compute it just as the
    // small history does.
    QCOMPARE(statistics.averageRecall, memory ? small.averageRecall : 0.0);
    QCOMPARE(statistics.scheduledAnswers, marks ? 2 : 0);
    QCOMPARE(statistics.scheduledRight, marks ? 1 : 0);

    StatisticsWindow window;
    window.showHistory(statistics);
    // "—" stands for unknown: the recall label ends with it when there is no memory, and the
    // retention label shows it before its bracket when there are no marks.
    QCOMPARE(labelText(window, "averageRecall").endsWith(QStringLiteral(": —")), !memory);
    QCOMPARE(labelText(window, "measuredRetention").contains(QStringLiteral(": — (")), !marks);
}

void TestStatistics::windowCounts()
{
    StatisticsWindow window;
    window.showHistory(small);
    QCOMPARE(window.windowTitle(), QStringLiteral("Статистика"));
    const QStringList names{"box1Count", "box2Count",     "box3Count",   "box4Count",
                            "box5Count", "dueTodayCount", "answersCount"};
    // The five boxes, then due today and all answers, all taken from small.
    const QStringList expected{"5", "6", "4", "4", "6", "15", "15"};
    for (int i = 0; i < names.size(); ++i) {
        auto *label = window.findChild<QLabel *>(names.at(i));
        QVERIFY2(label, qPrintable(names.at(i)));
        QCOMPARE(label->text(), expected.at(i));
    }
    // The boxes are no longer fixed days: the note says what they stand for.
    auto *note = window.findChild<QLabel *>(QStringLiteral("boxNote"));
    QVERIFY(note);
    QCOMPARE(note->text(), QStringLiteral("Коробки — по устойчивости памяти: до 2 дней, 2–4, 4–8, "
                                          "8–16, от 16 дней"));
    // The note must be shown as plain text, not parsed as markup.
    QCOMPARE(note->textFormat(), Qt::PlainText);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    QVERIFY(!window.findChild<QLabel *>(QStringLiteral("message"))->isVisible());
    // Under the counts of the boxes.
    const auto *firstBox = window.findChild<QLabel *>(QStringLiteral("box1Count"));
    QVERIFY(note->isVisible());
    // The note's top must lie at or below the bottom of the first box count.
    QVERIFY(note->mapTo(&window, QPoint(0, 0)).y() >=
            firstBox->mapTo(&window, QPoint(0, firstBox->height())).y());
}

void TestStatistics::windowChart()
{
    StatisticsWindow window;
    // The Russian locale writes the chart's days in the form the expected dates use.
    window.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    window.showHistory(small);
    auto *view = window.findChild<QChartView *>(QStringLiteral("chart"));
    QVERIFY(view);
    QChart *chart = view->chart();
    QCOMPARE(chart->title(), QStringLiteral("Ответы за последние 30 дней"));
    QBarSeries *bars = nullptr;
    QLineSeries *line = nullptr;
    const auto series = chart->series();
    for (QAbstractSeries *one : series) {
        if (auto *b = qobject_cast<QBarSeries *>(one))
            bars = b;
        if (auto *l = qobject_cast<QLineSeries *>(one))
            line = l;
    }
    QVERIFY(bars && line);
    QCOMPARE(bars->count(), 1);
    // A bar a day, the last day today.
    const QBarSet *set = bars->barSets().first();
    QCOMPARE(set->label(), QStringLiteral("Ответы"));
    QCOMPARE(set->count(), 30);
    for (int i = 0; i < 30; ++i)
        QCOMPARE(set->at(i), qreal(small.days.at(i).answers));

    // Days without answers have no share at all.
    QCOMPARE(line->name(), QStringLiteral("Слова, верные с первого ответа за день, %"));
    // Shares are first right over answers: 1 of 2 is 50, 3 of 4 is 75 and 2 of 5 is 40; the 27
    // empty days have no point.
    const QList<QPointF> expected{{0, 50}, {19, 75}, {29, 40}};
    QCOMPARE(line->points(), expected);

    const auto axes = chart->axes(Qt::Horizontal);
    QCOMPARE(axes.size(), 1);
    auto *dayAxis = qobject_cast<DayAxis *>(axes.first());
    QVERIFY(dayAxis);
    QCOMPARE(dayAxis->dates().size(), 30);
    // The first date is today - 29 and the last is today.
    QCOMPARE(dayAxis->dates().first(), QStringLiteral("17.11"));
    QCOMPARE(dayAxis->dates().last(), QStringLiteral("16.12"));
    QCOMPARE(chart->legend()->alignment(), Qt::AlignBottom);
    QVERIFY(view->renderHints().testFlag(QPainter::Antialiasing));

    // Today's date is drawn, and dates a step before it, also in labels wider than a day.
    dayAxis->setLabelsFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    QStringList drawn;
    for (const QGraphicsItem *item : view->scene()->items())
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item))
            if (text->isVisible())
                drawn << text->toPlainText();
    const int step = dayAxis->step();
    QVERIFY(step > 1);
    // Labels are drawn every step days, counting back from today, so dates 29, 29 - step and 29 -
    // 2 * step must be visible, while the day before today must not.
    for (const QString &day : {dayAxis->dates().at(29), dayAxis->dates().at(29 - step),
                               dayAxis->dates().at(29 - 2 * step)})
        QVERIFY2(drawn.contains(day),
                 qPrintable(day + QStringLiteral(" not among ") + drawn.join(QLatin1Char(' '))));
    QVERIFY(!drawn.contains(dayAxis->dates().at(28)));
}

void TestStatistics::windowForecast()
{
    StatisticsWindow window;
    window.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    window.showHistory(small);
    auto *view = window.findChild<QChartView *>(QStringLiteral("forecast"));
    QVERIFY(view);
    QChart *chart = view->chart();
    QCOMPARE(chart->title(), QStringLiteral("Прогноз повторений на 30 дней"));
    QCOMPARE(chart->series().size(), 1);
    auto *bars = qobject_cast<QBarSeries *>(chart->series().first());
    QVERIFY(bars);
    QCOMPARE(bars->count(), 1);
    // A bar a day, tomorrow first.
    const QBarSet *set = bars->barSets().first();
    QCOMPARE(set->label(), QStringLiteral("Слова к повторению"));
    QCOMPARE(set->count(), 30);
    QList<qreal> shown;
    for (int i = 0; i < 30; ++i)
        shown << set->at(i);
    QList<qreal> expected(30, 0.0);
    // Index 0 is tomorrow: six words due at +1, then one each at +2, +4, +10 and +16, each index
    // one below its offset.
    expected[0] = 6;
    expected[1] = 1;
    expected[3] = 1;
    expected[9] = 1;
    expected[15] = 1;
    QCOMPARE(shown, expected);

    const auto days = chart->axes(Qt::Horizontal);
    QCOMPARE(days.size(), 1);
    auto *dayAxis = qobject_cast<DayAxis *>(days.first());
    QVERIFY(dayAxis);
    QCOMPARE(dayAxis->dates().size(), 30);
    QCOMPARE(dayAxis->dates().first(), QStringLiteral("17.12"));
    QCOMPARE(dayAxis->dates().last(), QStringLiteral("15.01"));
    const auto counts = chart->axes(Qt::Vertical);
    QCOMPARE(counts.size(), 1);
    auto *countAxis = qobject_cast<QValueAxis *>(counts.first());
    QVERIFY(countAxis);
    QCOMPARE(countAxis->titleText(), QStringLiteral("Слова"));
    QCOMPARE(countAxis->min(), 0.0);
    // The count axis starts at 0 and reaches at least the tallest bar, 6.
    QVERIFY(countAxis->max() >= 6);
    QCOMPARE(chart->legend()->alignment(), Qt::AlignBottom);
    QVERIFY(view->renderHints().testFlag(QPainter::Antialiasing));

    // Beside the chart of the answers, on a screen of 1280 by 800 pixels.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    auto *answers = window.findChild<QChartView *>(QStringLiteral("chart"));
    const QRect forecastArea(view->mapTo(&window, QPoint(0, 0)), view->size());
    const QRect answersArea(answers->mapTo(&window, QPoint(0, 0)), answers->size());
    QVERIFY(view->isVisible() && answers->isVisible());
    // The two charts must not overlap once shown.
    QVERIFY(!forecastArea.intersects(answersArea));
    // The minimum size must fit in 1240 by 760, 40 pixels under each side of a 1280 by 800 screen.
    QVERIFY2(window.minimumSizeHint().width() <= 1240 && window.minimumSizeHint().height() <= 760,
             qPrintable(QStringLiteral("%1 x %2")
                            .arg(window.minimumSizeHint().width())
                            .arg(window.minimumSizeHint().height())));
}

void TestStatistics::windowMemory_data()
{
    QTest::addColumn<int>("learntWords");
    QTest::addColumn<double>("averageRecall");
    QTest::addColumn<int>("scheduledAnswers");
    QTest::addColumn<int>("scheduledRight");
    QTest::addColumn<QString>("recall");
    QTest::addColumn<QString>("retention");

    const QString recall =
        QStringLiteral("Средняя вероятность вспомнить сегодня слова, выученные за всё время: ");
    const QString retention =
        QStringLiteral("Доля верных ответов на слова к повторению за 30 дней: ");
    // With nothing known, both labels show "—" and the retention label still shows the desired
    // share of 90 %.
    QTest::addRow("nothing known")
        << 0 << 0.0 << 0 << 0 << recall + "—" << retention + "— (желаемая 90 %)";
    // Whatever the value, with no word it is not shown.
    QTest::addRow("no words, whatever the value")
        << 0 << qQNaN() << 0 << 5 << recall + "—" << retention + "— (желаемая 90 %)";
    // 0.8661 rounds to 87 %, and 17 of 20 is 85 %.
    QTest::addRow("both known") << 5 << 0.8661 << 20 << 17 << recall + "87 %"
                                << retention + "85 % (желаемая 90 %)";
    QTest::addRow("all forgotten")
        << 3 << 0.0 << 4 << 0 << recall + "0 %" << retention + "0 % (желаемая 90 %)";
    QTest::addRow("all known") << 1 << 1.0 << 7 << 7 << recall + "100 %"
                               << retention + "100 % (желаемая 90 %)";
    // 0.904 rounds to 90 %; no due word answered gives "—" for the measured share.
    QTest::addRow("learnt, but no due word answered yet")
        << 10 << 0.904 << 0 << 0 << recall + "90 %" << retention + "— (желаемая 90 %)";
    // 2 of 3 rounds to 67 %, while recall is unknown with no learnt words.
    QTest::addRow("due words answered, no memory")
        << 0 << 0.0 << 3 << 2 << recall + "—" << retention + "67 % (желаемая 90 %)";
}

// How well the learnt words are known, and the share of due words the learner still knew beside
// the share wanted; "—" for what is not known.
void TestStatistics::windowMemory()
{
    QFETCH(int, learntWords);
    QFETCH(double, averageRecall);
    QFETCH(int, scheduledAnswers);
    QFETCH(int, scheduledRight);
    QFETCH(QString, recall);
    QFETCH(QString, retention);
    // A copy of small with only these four fields changed, so every other part of the window stays
    // as usual.
    HistoryStatistics statistics = small;
    statistics.learntWords = learntWords;
    statistics.averageRecall = averageRecall;
    statistics.scheduledAnswers = scheduledAnswers;
    statistics.scheduledRight = scheduledRight;
    StatisticsWindow window;
    window.showHistory(statistics);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    // Both labels must hold the expected text, be plain text and be visible once the window is
    // shown.
    for (const auto &[name, text] : {std::pair{QStringLiteral("averageRecall"), recall},
                                     std::pair{QStringLiteral("measuredRetention"), retention}}) {
        auto *label = window.findChild<QLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        QCOMPARE(label->text(), text);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->isVisible());
    }
}

void TestStatistics::windowDesiredRetention_data()
{
    QTest::addColumn<double>("share");
    QTest::addColumn<QString>("shown");
    QTest::addRow("80") << 0.80 << "80 %";
    QTest::addRow("the lowest") << 0.70 << "70 %";
    QTest::addRow("the highest") << 0.99 << "99 %";
}

// The desired retention the history holds (within its range), given before the statistics or
// after them.
void TestStatistics::windowDesiredRetention()
{
    QFETCH(double, share);
    QFETCH(QString, shown);
    HistoryStatistics statistics = small;
    // 17 of 20 gives the 85 % in every row; only the desired share varies.
    statistics.scheduledAnswers = 20;
    statistics.scheduledRight = 17;
    const QString expected =
        QStringLiteral("Доля верных ответов на слова к повторению за 30 дней: 85 % (желаемая %1)")
            .arg(shown);
    StatisticsWindow after;
    after.showHistory(statistics);
    after.setDesiredRetention(share);
    QCOMPARE(labelText(after, "measuredRetention"), expected);
    StatisticsWindow before;
    before.setDesiredRetention(share);
    before.showHistory(statistics);
    QCOMPARE(labelText(before, "measuredRetention"), expected);
}

void TestStatistics::dayFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("day"); // 16 December
    QTest::addRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << "16.12";
    QTest::addRow("English, United States")
        << QLocale(QLocale::English, QLocale::UnitedStates) << "12/16";
    QTest::addRow("English, United Kingdom")
        << QLocale(QLocale::English, QLocale::UnitedKingdom) << "16/12";
    QTest::addRow("German") << QLocale(QLocale::German, QLocale::Germany) << "16.12";
    QTest::addRow("Swedish: the year first")
        << QLocale(QLocale::Swedish, QLocale::Sweden) << "12-16";
}

// A day on the chart is written as the locale writes a short date, without the year.
void TestStatistics::dayFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, day);
    // dayFormat gives a pattern without the year, applied here to the same date as today.
    QCOMPARE(locale.toString(QDate(2026, 12, 16), StatisticsWindow::dayFormat(locale)), day);
}

void TestStatistics::windowMostMissed()
{
    StatisticsWindow window;
    // The translations in the dictionaries loaded now: "apple" forward only.
    window.setTranslations([](const QString &word, int direction) {
        return word == "apple" && direction == 0 ? QStringLiteral("яблоко; <i>яблоня</i>")
                                                 : QString();
    });
    window.showHistory(small);
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("mostMissed"));
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 4);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Слово"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Перевод"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Направление"));
    QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("Ошибок"));
    // Twenty rows, as many as the list from the small history holds.
    QCOMPARE(table->rowCount(), 20);
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    const QStringList expected{
        "zebra||прямое|9",   "<b>x</b>||прямое|7", "apple|яблоко; <i>яблоня</i>|прямое|5",
        "apple||обратное|5", "mango||прямое|5",    "&a||обратное|3",
        "R&D||прямое|3",     "слово||обратное|2"};
    for (int row = 0; row < expected.size(); ++row) {
        const QString shown = cellText(table, row, 0) + "|" + cellText(table, row, 1) + "|" +
                              cellText(table, row, 2) + "|" + cellText(table, row, 3);
        QCOMPARE(shown, expected.at(row));
    }
    // The last row is w12, the twentieth entry of the list.
    QCOMPARE(cellText(table, 19, 0), QStringLiteral("w12"));

    // The list takes the room of six rows at least, not the four of a small window, and nothing
    // of the window lies over another part of it.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    const QRect tableArea(table->mapTo(&window, QPoint(0, 0)), table->size());
    // The table must not overlap either chart or the button box.
    for (const QChartView *view : window.findChildren<QChartView *>())
        QVERIFY(!tableArea.intersects(QRect(view->mapTo(&window, QPoint(0, 0)), view->size())));
    for (QDialogButtonBox *buttons : window.findChildren<QDialogButtonBox *>())
        QVERIFY(
            !tableArea.intersects(QRect(buttons->mapTo(&window, QPoint(0, 0)), buttons->size())));
    // The visible part of the table must hold at least six rows.
    QVERIFY2(table->viewport()->height() >= 6 * table->rowHeight(0),
             qPrintable(QString::number(table->viewport()->height())));
}

void TestStatistics::windowShowsWordsAsWritten_data()
{
    // TrickyText supplies the rows, each with a text column that holds a word likely to be
    // mistaken for markup or a shortcut.
    TrickyText::addRows();
}

void TestStatistics::windowShowsWordsAsWritten()
{
    QFETCH(QString, text);
    QTemporaryDir made;
    const QString path = made.filePath(QStringLiteral("history.sqlite"));
    // One wrong answer and one review in direction 1 with four misses make the tricky word the
    // only missed one.
    const QString problem =
        HistoryData::write(path, answersOn(today, 1, 0), {{text, 1, 1, today + 1, 4}});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const HistoryStatistics statistics = HistoryStatistics::read(path, today);
    QCOMPARE(statistics.mostMissed.size(), 1);
    QCOMPARE(statistics.mostMissed.first().word, text);

    StatisticsWindow window;
    window.showHistory(statistics);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("mostMissed"));
    QCOMPARE(cellText(table, 0, 0), text);
    // No label of the window takes the word for markup or a shortcut.
    const auto labels = window.findChildren<QLabel *>();
    for (const QLabel *label : labels)
        QVERIFY(!label->text().contains(text) || label->textFormat() == Qt::PlainText);
}

void TestStatistics::windowMessage_data()
{
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<qint64>("answers");
    QTest::addColumn<QString>("message");
    // All read with answers: no message, and the label stays hidden.
    QTest::addRow("all read") << QStringList() << qint64(3) << QString();
    // No error and no answers: the message says there are no answers yet.
    QTest::addRow("no answers yet") << QStringList() << qint64(0) << "Ответов пока нет.";
    QTest::addRow("partly read")
        << QStringList{"она записана более новой версией программы"} << qint64(3)
        << "Историю ответов не удалось прочитать полностью: она записана более новой версией "
           "программы";
    // Several errors are joined with "; " after the same opening sentence.
    QTest::addRow("two reasons")
        << QStringList{"в файле нет коробок слов", "файл занят другой программой"} << qint64(3)
        << "Историю ответов не удалось прочитать полностью: в файле нет коробок слов; файл занят "
           "другой программой";
    // Not said to be empty when it could not be read.
    QTest::addRow("nothing read") << QStringList{"<b>файл</b> & всё"} << qint64(0)
                                  << "Историю ответов не удалось прочитать полностью: <b>файл</b> "
                                     "& всё";
}

void TestStatistics::windowMessage()
{
    QFETCH(QStringList, errors);
    QFETCH(qint64, answers);
    QFETCH(QString, message);
    HistoryStatistics statistics = small;
    statistics.errors = errors;
    statistics.answers = answers;
    StatisticsWindow window;
    window.showHistory(statistics);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    auto *label = window.findChild<QLabel *>(QStringLiteral("message"));
    QVERIFY(label);
    // The label is visible exactly when a message is expected, and then it shows the text as plain
    // text, markup included.
    QCOMPARE(label->isVisible(), !message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(label->text(), message);
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
}

void TestStatistics::windowShowsAgain()
{
    StatisticsWindow window;
    window.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    window.showHistory(small);
    // An empty path read at the next day gives thirty empty days ending tomorrow and thirty
    // forecast days starting the day after; a few fields are then set by hand.
    HistoryStatistics other = HistoryStatistics::read(QString(), today + 1);
    other.answers = 7;
    other.boxes = {1, 0, 0, 0, 0};
    other.days[29].answers = 7;
    other.forecast[0].words = 4;
    window.showHistory(other);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("box1Count"))->text(), QStringLiteral("1"));
    // The second call empties the table, since the new history has no missed words.
    QCOMPARE(window.findChild<QTableWidget *>(QStringLiteral("mostMissed"))->rowCount(), 0);
    QChart *chart = window.findChild<QChartView *>(QStringLiteral("chart"))->chart();
    // The chart keeps two series and three axes, as many as one call makes, so the second call
    // replaces the chart's contents instead of adding to them.
    QCOMPARE(chart->series().size(), 2);
    QCOMPARE(chart->axes().size(), 3);
    const QBarSet *set = qobject_cast<QBarSeries *>(chart->series().first())->barSets().first();
    QCOMPARE(set->count(), 30);
    QCOMPARE(set->at(29), 7.0);
    // The answers chart now ends one day after today and the forecast starts two days after it.
    QCOMPARE(qobject_cast<DayAxis *>(chart->axes(Qt::Horizontal).first())->dates().last(),
             QStringLiteral("17.12"));
    QChart *forecast = window.findChild<QChartView *>(QStringLiteral("forecast"))->chart();
    QCOMPARE(forecast->series().size(), 1);
    QCOMPARE(forecast->axes().size(), 2);
    const QBarSet *due = qobject_cast<QBarSeries *>(forecast->series().first())->barSets().first();
    QCOMPARE(due->at(0), 4.0);
    QCOMPARE(due->at(1), 0.0);
    QCOMPARE(qobject_cast<DayAxis *>(forecast->axes(Qt::Horizontal).first())->dates().first(),
             QStringLiteral("18.12"));
    // The new history has no learnt words, so its recall is unknown.
    QCOMPARE(
        labelText(window, "averageRecall"),
        QStringLiteral("Средняя вероятность вспомнить сегодня слова, выученные за всё время: —"));
}

void TestStatistics::windowInWords_data()
{
    QTest::addColumn<QList<int>>("answers");    // per day, the last day last
    QTest::addColumn<QList<int>>("firstRight"); // per day
    QTest::addColumn<QList<int>>("due");        // per day to come, tomorrow first
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("forecast");
    // The Russian locale separates thousands with a no-break space, so 1234 is written with one.
    const QChar space(0x00a0); // the group separator of Russian numbers
    QTest::addRow("nothing yet") << QList<int>{} << QList<int>{} << QList<int>{}
                                 << "За 30 дней ответов нет"
                                 << "В следующие 30 дней повторять нечего";
    // 1000 + 234 = 1234 answers and 800 + 163 = 963 right at first, 963 / 1234 = 0.780, so 78 %; 7
    // + 12 + 12 = 31 words due, the most 12, first reached three days after today.
    QTest::addRow("thousands, a share rounded")
        << QList<int>{1000, 0, 234} << QList<int>{800, 0, 163} << QList<int>{0, 7, 12, 12}
        << QStringLiteral("За 30 дней: ответов 1") + space +
               QStringLiteral("234, с первого раза 78 %")
        << "В следующие 30 дней: слов к повторению 31, больше всего 12 — 19.12";
}

// The charts and the counts in words, for a screen reader: each chart sums itself up in a
// sentence, and each count is read with its caption.
void TestStatistics::windowInWords()
{
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, firstRight);
    QFETCH(QList<int>, due);
    QFETCH(QString, chart);
    QFETCH(QString, forecast);
    HistoryStatistics statistics;
    // Each day gets as many words as answers; days and forecast days beyond the given lists stay
    // at 0.
    for (int i = 0; i < HistoryStatistics::dayCount; ++i)
        statistics.days << HistoryStatistics::Day{
            today - HistoryStatistics::dayCount + 1 + i, i < answers.size() ? answers.at(i) : 0,
            i < firstRight.size() ? firstRight.at(i) : 0, i < answers.size() ? answers.at(i) : 0};
    for (int i = 0; i < HistoryStatistics::forecastDays; ++i)
        statistics.forecast << HistoryStatistics::Due{today + 1 + i,
                                                      i < due.size() ? due.at(i) : 0};
    statistics.boxes = {3, 0, 1, 0, 2};
    statistics.answers = 1234;

    StatisticsWindow window;
    window.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    window.showHistory(statistics);
    // The chart's accessible name and description are joined, so one comparison covers the caption
    // and the sentence.
    const auto described = [&](const QString &name) {
        auto *view = window.findChild<QChartView *>(name);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(view);
        return node->text(QAccessible::Name) + QStringLiteral(": ") +
               node->text(QAccessible::Description);
    };
    QCOMPARE(described(QStringLiteral("chart")),
             QStringLiteral("Ответы за последние 30 дней: ") + chart);
    QCOMPARE(described(QStringLiteral("forecast")),
             QStringLiteral("Прогноз повторений на 30 дней: ") + forecast);
    const auto heard = [&](const QString &name) {
        return QAccessible::queryAccessibleInterface(window.findChild<QLabel *>(name))
            ->text(QAccessible::Name);
    };
    // Each count is heard with its caption before its number.
    QCOMPARE(heard(QStringLiteral("box1Count")), QStringLiteral("Коробка 1: 3"));
    QCOMPARE(heard(QStringLiteral("box5Count")), QStringLiteral("Коробка 5: 2"));
    QCOMPARE(heard(QStringLiteral("answersCount")), QStringLiteral("Всего ответов: 1234"));
    // The table of the words missed most is named by its caption and reached by Tab.
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("mostMissed"));
    QCOMPARE(QAccessible::queryAccessibleInterface(table)->text(QAccessible::Name),
             QStringLiteral("Чаще всего ошибки"));
    // The table must take focus by Tab, so a keyboard user can reach it.
    QVERIFY(table->focusPolicy() & Qt::TabFocus);
}

void TestStatistics::windowCloses()
{
    StatisticsWindow window;
    window.showHistory(small);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    // The window keeps a minimum size of at least 600 by 500.
    QVERIFY(window.minimumWidth() >= 600 && window.minimumHeight() >= 500);
    // Escape hides the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());

    // The window is shown again, and its Close button must also hide it.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    auto *buttons = window.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("Закрыть"));
    close->click();
    QVERIFY(!window.isVisible());
}

void TestStatistics::sentencesCountInEnglish_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("forecast");
    // One day today and one forecast day tomorrow, each holding count, so the share is 100 % and
    // the busiest day is tomorrow.
    QTest::addRow("one") << 1 << "Last 30 days: 1 answer, 100 % right at the first attempt"
                         << "Next 30 days: 1 word to review, at most 1 on 12/17";
    QTest::addRow("two") << 2 << "Last 30 days: 2 answers, 100 % right at the first attempt"
                         << "Next 30 days: 2 words to review, at most 2 on 12/17";
    QTest::addRow("thousands") << 1234
                               << "Last 30 days: 1,234 answers, 100 % right at the first attempt"
                               << "Next 30 days: 1,234 words to review, at most 1,234 on 12/17";
}

// The sentences of the charts say "1 answer" and "1 word", not "1 answers".
void TestStatistics::sentencesCountInEnglish()
{
    QFETCH(int, count);
    QFETCH(QString, chart);
    QFETCH(QString, forecast);
    QTranslator english;
    // The English translation comes from the staged translations folder; the summaries are in the
    // source language until it is installed.
    QVERIFY(english.load(QStringLiteral(MEMORANT_STAGE_DIR "/translations/memorant_en.qm")));
    QCoreApplication::installTranslator(&english);
    HistoryStatistics statistics;
    // A single day and a single forecast day are enough for the summaries, which need no other
    // fields.
    statistics.days << HistoryStatistics::Day{today, count, count, count};
    statistics.forecast << HistoryStatistics::Due{today + 1, count};
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QString answers = StatisticsWindow::answersSummary(statistics, locale);
    const QString due = StatisticsWindow::forecastSummary(statistics, locale);
    // The translator is removed before the comparisons, so a failed comparison, which returns
    // early, leaves no English translation installed for the tests that follow.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(answers, chart);
    QCOMPARE(due, forecast);
}

// MEMORANT_TEST_MAIN runs the test class, and the moc file supplies the meta-object code for its
// slots.
MEMORANT_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
