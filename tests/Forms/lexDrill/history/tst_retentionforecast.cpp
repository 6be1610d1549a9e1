/*
 * Tests how many reviews `RetentionForecast` counts at a given retention, over hand-built word
 * states and over history files read from disk. `word` builds a `ReviewState` whose due day comes
 * from `ReviewScheduler`, and `population` spreads stabilities and ages across many words. The
 * read test writes each kind of file through `HistoryData`, hashes it with `digestOf` before and
 * after `RetentionForecast::read`, and checks the word count and failure flag.
 */
#include "history/memorymodel.h"
#include "history/retentionforecast.h"
#include "history/reviewscheduler.h"
#include "historydata.h"
#include "testmain.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed day keeps every due day and age independent of when the test runs.
const qint64 today = QDate(2026, 12, 16).toJulianDay();

// A word last answered `ago` days before today, with this stability and a middling difficulty,
// due when the default retention has it.
ReviewState word(double stability, qint64 ago)
{
    ReviewState state;
    state.stability = stability;
    state.difficulty = 5;
    state.last = today - ago;
    state.box = MemoryModel::boxOf(stability);
    // The due day is computed last because `dueDay` reads the stability and last-answered day set
    // above.
    state.due = ReviewScheduler().dueDay(state);
    return state;
}

// Words of every kind a learner has: just missed, learnt last week, known for months, some
// overdue; a fixed spread.
QList<ReviewState> population(int count)
{
    QList<ReviewState> states;
    for (int i = 0; i < count; ++i)
        states << word(0.2 * std::pow(1.2, i % 50), (i * 7) % 60);
    return states;
}

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable path gives an empty digest, so the no-file row compares two empty
    // arrays.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

Q_DECLARE_METATYPE(ReviewState)

class TestRetentionForecast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reviews_data();
    void reviews();
    void moreRetentionMoreReviews_data();
    void moreRetentionMoreReviews();
    void read_data();
    void read();
};

void TestRetentionForecast::reviews_data()
{
    QTest::addColumn<QList<ReviewState>>("states");
    QTest::addColumn<int>("percent");
    QTest::addColumn<qint64>("expected");

    // At 90 % a word comes back after its stability; right then, it stays away far longer.
    const ReviewState dueInTwentyDays = word(40, 20);
    // No words, a never-answered default state and a century-long stability all give zero reviews.
    QTest::addRow("no words") << QList<ReviewState>() << 90 << qint64(0);
    QTest::addRow("a word never answered") << QList<ReviewState>{ReviewState()} << 90 << qint64(0);
    QTest::addRow("remembered for a century")
        << QList<ReviewState>{word(MemoryModel::maximumStability, 0)} << 99 << qint64(0);
    // Stability 40 answered 20 days ago comes due in 20 days at 90 %, inside the month, so it
    // counts once.
    QTest::addRow("due once in the month")
        << QList<ReviewState>{dueInTwentyDays} << 90 << qint64(1);
    // Counts add per word: each copy of the twenty-day word counts once, and the word answered 30
    // days ago is due in 10, giving 3.
    QTest::addRow("each word counts")
        << QList<ReviewState>{dueInTwentyDays, dueInTwentyDays, word(40, 30)} << 90 << qint64(3);
    // Answered 5 days ago, it is due in 35 days, past the month, so nothing is counted.
    QTest::addRow("due after the month") << QList<ReviewState>{word(40, 5)} << 90 << qint64(0);
    // The stored due day followed another retention: at 70 % the same word waits longer.
    QTest::addRow("the retention, not the stored day")
        << QList<ReviewState>{word(40, 20)} << 70 << qint64(0);
    // Due long ago: answered today, then again once its new stability has passed.
    QTest::addRow("overdue, answered today")
        << QList<ReviewState>{word(40, 400)} << 90 << qint64(1);
}

void TestRetentionForecast::reviews()
{
    QFETCH(QList<ReviewState>, states);
    QFETCH(int, percent);
    QFETCH(qint64, expected);
    const RetentionForecast forecast(MemoryModel(), states, today);
    // The row's whole percent becomes the fraction `reviews` expects.
    QCOMPARE(forecast.reviews(percent / 100.0), expected);
}

void TestRetentionForecast::moreRetentionMoreReviews_data()
{
    QTest::addColumn<QList<ReviewState>>("states");
    QTest::addColumn<bool>("grows");

    QTest::addRow("one word just missed") << QList<ReviewState>{word(0.212, 0)} << true;
    QTest::addRow("one word learnt last week") << QList<ReviewState>{word(3, 7)} << true;
    QTest::addRow("a learner's words") << population(500) << true;
    // A memory that cannot be read stands for its box, whose words come back as well.
    ReviewState boxOnly;
    // Box 2 and due tomorrow, with the memory fields left as a default ReviewState has them.
    boxOnly.box = 2;
    boxOnly.due = today + 1;
    QTest::addRow("a box without memory") << QList<ReviewState>{boxOnly} << true;
    QTest::addRow("nothing to review") << QList<ReviewState>{ReviewState()} << false;
}

void TestRetentionForecast::moreRetentionMoreReviews()
{
    QFETCH(QList<ReviewState>, states);
    QFETCH(bool, grows);
    const RetentionForecast forecast(MemoryModel(), states, today);
    // Starting below zero lets the first count pass whatever it is.
    qint64 previous = -1;
    for (int percent = 70; percent <= 99; ++percent) {
        const qint64 count = forecast.reviews(percent / 100.0);
        QVERIFY2(count >= previous, qPrintable(QStringLiteral("%1 reviews at %2 %, %3 below")
                                                   .arg(count)
                                                   .arg(percent)
                                                   .arg(previous)));
        previous = count;
    }
    // Beyond never falling, the count must strictly grow from 70 % to 99 % in every row except the
    // one with nothing to review.
    QCOMPARE(forecast.reviews(0.99) > forecast.reviews(0.70), grows);
}

void TestRetentionForecast::read_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("words");
    QTest::addColumn<bool>("failed");

    QTest::addRow("no file") << "none" << qint64(0) << false;
    QTest::addRow("a folder in its place") << "folder" << qint64(0) << true;
    QTest::addRow("not a database") << "garbage" << qint64(0) << true;
    QTest::addRow("no reviews yet") << "empty" << qint64(0) << false;
    QTest::addRow("words with their memory") << "memory" << qint64(3) << false;
    QTest::addRow("boxes of an older version") << "boxes" << qint64(2) << false;
}

void TestRetentionForecast::read()
{
    QFETCH(QString, kind);
    QFETCH(qint64, words);
    QFETCH(bool, failed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    HistoryData::Review known;
    known.word = QStringLiteral("known");
    known.box = 5;
    known.due = today + 3;
    known.stability = 40;
    known.difficulty = 5;
    known.last = today - 37;
    // `missed` copies `known`, then changes the word, direction, box, due day, stability and last
    // day.
    HistoryData::Review missed = known;
    missed.word = QStringLiteral("missed");
    missed.direction = 1;
    missed.box = 1;
    missed.due = today + 1;
    missed.stability = 0.5;
    missed.last = today;
    // Each kind makes a different file at the path; "none" leaves it absent.
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    } else if (kind == QLatin1String("empty")) {
        QCOMPARE(HistoryData::write(path, {}, {}), QString());
    } else if (kind == QLatin1String("memory")) {
        HistoryData::Review other = known;
        other.word = QStringLiteral("other");
        QCOMPARE(HistoryData::write(path, {}, {known, missed, other}), QString());
    } else if (kind == QLatin1String("boxes")) {
        // The trailing 2 writes the file the way the older-version row expects, and both reviews
        // must still be read as words.
        QCOMPARE(HistoryData::write(path, {}, {known, missed}, 2), QString());
    }
    // The hash is taken before reading, so any write made by `read` would change it.
    const QByteArray before = digestOf(path);

    const RetentionForecast forecast = RetentionForecast::read(path, today);
    QCOMPARE(forecast.words(), words);
    QCOMPARE(forecast.failed(), failed);
    // Read only: the file is as it was, and none is made where there was none.
    QCOMPARE(digestOf(path), before);
    // The file exists only where the row made one, so reading never creates it.
    QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("none"));
    if (words > 0) {
        // Once words are read, some review falls due at 90 %, and raising the retention never
        // lowers the count.
        QVERIFY(forecast.reviews(0.9) > 0);
        QVERIFY(forecast.reviews(0.99) >= forecast.reviews(0.7));
    }
}

MEMORANT_TEST_MAIN(TestRetentionForecast)

#include "tst_retentionforecast.moc"
