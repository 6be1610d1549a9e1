// A word whose spelling the learner corrected keeps its answers and its memory, merged with
// those of the new spelling when that was answered too; a word no longer in the tables keeps
// its answers but leaves the due counts.
#include "drill/wordpass.h"
#include "history/answerhistory.h"
#include "history/reviewscheduler.h"
#include "historydata.h"
#include "loadedtables.h"
#include "testmain.h"
#include "vocabulary/dictionaryloader.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Noon of a fixed day, as the learner's clock.
const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0));
// Every test dates its answers relative to this day, and openHistory gives the history the same
// noon as its clock, so the history's today and the test's day numbers agree.
qint64 today()
{
    return AnswerHistory::dayOf(noon);
}

// The rows a query gives, each as its values joined by '|'.
QStringList rows(const QString &path, const QString &sql)
{
    // The counter gives each call its own connection name, so a call never reuses the connection
    // of an earlier one.
    static int connections = 0;
    const QString name = QStringLiteral("rename-%1").arg(++connections);
    QStringList result;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        QSqlQuery query(database);
        // A failed open or query gives one row starting with "error: ", so the comparison that
        // follows fails and shows the message.
        if (!database.open() || !query.exec(sql))
            result << QStringLiteral("error: ") + query.lastError().text();
        while (query.next()) {
            QStringList values;
            // Each column becomes text, so a grouped count row reads, for example, "house|0|5".
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            result << values.join(u'|');
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

HistoryData::Answer answer(const QString &word, int direction, qint64 day, bool right,
                           int minute = 0)
{
    // The time is in milliseconds since 1970-01-01, whose Julian day is 2440588. For example, day
    // 2440589 at minute 2 gives 86400000 + 43200000 + 120000 = 129720000. The minute orders
    // answers given on the same day.
    HistoryData::Answer a;
    a.word = word;
    a.direction = direction;
    a.day = day;
    a.right = right;
    // Noon of the day (UTC) and a few minutes: the order they were given.
    a.time = (day - 2440588) * 86400000LL + 12 * 3600000LL + minute * 60000LL;
    a.scheduled = false;
    return a;
}

// Stability and difficulty are printed to six significant digits, so comparing two summaries
// checks the whole memory without depending on float noise beyond that.
QString summary(const ReviewState &state)
{
    return QStringLiteral("box %1, due %2, misses %3, last %4, S %5, D %6")
        .arg(state.box)
        .arg(state.due)
        .arg(state.misses)
        .arg(state.last)
        .arg(state.stability, 0, 'g', 6)
        .arg(state.difficulty, 0, 'g', 6);
}

// What the scheduler makes of answers in the order given (right, day).
ReviewState played(const ReviewScheduler &scheduler, const QList<std::pair<bool, qint64>> &given)
{
    // A default state stands for a word never answered. Each answer is fed through next in the
    // order given, so the result depends on that order.
    ReviewState state;
    for (const auto &[right, day] : given)
        state = scheduler.next(state, right, day);
    return state;
}

// A history opened at path with the fixed clock, its boxes read.
void openHistory(AnswerHistory &history, const QString &path)
{
    history.setClock([] { return noon; });
    history.open(path);
    // Opening reads the boxes asynchronously, so the tests wait for isLoaded before asking for any
    // review.
    QTRY_VERIFY_WITH_TIMEOUT(history.isLoaded(), windowTimeoutMs);
}

} // namespace

class TestHistoryRename : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersAndMemoryFollow_data();
    void answersAndMemoryFollow();
    void answersOfTodayFollow();
    void lastAnswerTakenBackAfterRename();
    void deletedWordLeavesTheDueCount();
};

void TestHistoryRename::answersAndMemoryFollow_data()
{
    QTest::addColumn<bool>("newAnswered");
    QTest::newRow("new spelling never answered") << false;
    QTest::newRow("new spelling answered too: merged") << true;
}

void TestHistoryRename::answersAndMemoryFollow()
{
    QFETCH(bool, newAnswered);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const qint64 day = today();
    // "hous" answered on days -9 and -3, "house" (if at all) on -6 and -3 after "hous"; the
    // other direction's "hous" and another word stay as they are.
    QList<HistoryData::Answer> answers{
        answer(QStringLiteral("hous"), 0, day - 9, true),
        answer(QStringLiteral("hous"), 1, day - 9, false),
        answer(QStringLiteral("other"), 0, day - 8, true),
        answer(QStringLiteral("hous"), 0, day - 3, false, 1),
    };
    if (newAnswered) {
        // The list order differs from the time order. This row sits before "other", and the day-1
        // row below is written first, so a merge that went by row order would give a different
        // state.
        answers.insert(1, answer(QStringLiteral("house"), 0, day - 6, true));
        answers << answer(QStringLiteral("house"), 0, day - 3, true, 2);
        // Written first, given last: the merge goes by the time of the answers.
        answers.prepend(answer(QStringLiteral("house"), 0, day - 1, true));
    }
    QList<HistoryData::Review> reviews;
    const ReviewScheduler scheduler;
    QList<std::pair<bool, qint64>> housGiven{{true, day - 9}, {false, day - 3}};
    QList<std::pair<bool, qint64>> houseGiven{{true, day - 6}, {true, day - 3}, {true, day - 1}};
    HistoryData::Review hous;
    const ReviewState housState = played(scheduler, housGiven);
    hous.word = QStringLiteral("hous");
    hous.box = housState.box;
    hous.due = housState.due;
    // The stored misses (5) do not match the one miss in the answers. That lets the expected state
    // tell whether misses are carried over from the stored row or recounted.
    hous.misses = 5;
    hous.stability = housState.stability;
    hous.difficulty = housState.difficulty;
    hous.last = housState.last;
    reviews << hous;
    HistoryData::Review houseRow = hous;
    if (newAnswered) {
        const ReviewState houseState = played(scheduler, houseGiven);
        houseRow.word = QStringLiteral("house");
        houseRow.box = houseState.box;
        houseRow.due = houseState.due;
        houseRow.misses = 2;
        houseRow.stability = houseState.stability;
        houseRow.difficulty = houseState.difficulty;
        houseRow.last = houseState.last;
        reviews << houseRow;
    }
    // The review rows hold each spelling's state as played from its own answers only. The merged
    // state must come from replaying both words' answers together.
    QVERIFY(HistoryData::write(path, answers, reviews).isEmpty());

    ReviewState expected = housState;
    expected.misses = 5;
    if (newAnswered) {
        // These are all five forward answers sorted by day and minute. On day-3, the miss of
        // "hous" (minute 1) comes before the right answer of "house" (minute 2).
        expected = played(
            scheduler,
            {{true, day - 9}, {true, day - 6}, {false, day - 3}, {true, day - 3}, {true, day - 1}});
        // The misses of the two rows are added together, not taken from the replay.
        expected.misses = 5 + 2;
    }
    {
        AnswerHistory history;
        openHistory(history, path);
        // Only the Forward direction is renamed. The Back answer of "hous" keeps its spelling, as
        // the grouped count "hous|1|1" checks.
        history.renameWord(AnswerHistory::Forward, QStringLiteral("hous"), QStringLiteral("house"));
        history.flush();
        QCOMPARE(summary(history.review(QStringLiteral("house"), AnswerHistory::Forward)),
                 summary(expected));
        QVERIFY(history.review(QStringLiteral("hous"), AnswerHistory::Forward).isNew());
        // The history is finished before other connections read the file.
        history.finish();
    }
    // Nothing is lost: every answer is there, the renamed ones under the new spelling.
    QCOMPARE(rows(path, QStringLiteral("SELECT COUNT(*) FROM answers")),
             QStringList{QString::number(answers.size())});
    // "house|0" holds 2 rows when only the renamed answers exist, or 3 + 2 = 5 when merged with
    // those of "house".
    QCOMPARE(rows(path, QStringLiteral("SELECT word, direction, COUNT(*) FROM answers GROUP BY "
                                       "word, direction ORDER BY word, direction")),
             (QStringList{QStringLiteral("hous|1|1"),
                          QStringLiteral("house|0|%1").arg(newAnswered ? 5 : 2),
                          QStringLiteral("other|0|1")}));
    // Only one review row is left. No Back row was ever written, and the Forward row of "hous" was
    // folded into that of "house".
    QCOMPARE(rows(path, QStringLiteral("SELECT word, direction FROM reviews ORDER BY word")),
             QStringList{QStringLiteral("house|0")});
    // And the history opened again reads the same memory.
    AnswerHistory again;
    openHistory(again, path);
    QCOMPARE(summary(again.review(QStringLiteral("house"), AnswerHistory::Forward)),
             summary(expected));
}

void TestHistoryRename::answersOfTodayFollow()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const qint64 day = today();
    // Earlier today: "hous" missed, "house" known at once; now "hous" is answered again.
    QVERIFY(HistoryData::write(path,
                               {answer(QStringLiteral("hous"), 0, day, false),
                                answer(QStringLiteral("house"), 0, day, true, 1)},
                               {})
                .isEmpty());
    AnswerHistory history;
    openHistory(history, path);
    // The Forward answer is right and the Back answer is wrong. Only the Forward one is renamed
    // below.
    history.record(QStringLiteral("hous"), AnswerHistory::Forward, AnswerHistory::Typing, true,
                   true);
    history.record(QStringLiteral("hous"), AnswerHistory::Back, AnswerHistory::Typing, false, true);
    // The rename happens while both recorded answers are still unwritten, so it must reach pending
    // answers as well as stored ones.
    history.renameWord(AnswerHistory::Forward, QStringLiteral("hous"), QStringLiteral("house"));
    // At once, before anything is written.
    QCOMPARE(history.missedToday(AnswerHistory::Forward), QStringList{QStringLiteral("house")});
    QCOMPARE(history.missedToday(AnswerHistory::Back), QStringList{QStringLiteral("hous")});
    QCOMPARE(history.firstAnswerToday(QStringLiteral("house"), AnswerHistory::Forward),
             std::optional<bool>(false));
    QCOMPARE(history.firstAnswerToday(QStringLiteral("hous"), AnswerHistory::Forward),
             std::optional<bool>());
    history.flush();
    // Rows keep their ids, and hence their order. The two Forward answers of "hous" now read
    // "house", while the Back miss stays under "hous".
    QCOMPARE(rows(path, QStringLiteral("SELECT word, direction, \"right\" FROM answers ORDER BY "
                                       "id")),
             (QStringList{QStringLiteral("house|0|0"), QStringLiteral("house|0|1"),
                          QStringLiteral("house|0|1"), QStringLiteral("hous|1|0")}));
    QVERIFY(history.review(QStringLiteral("hous"), AnswerHistory::Forward).isNew());
    // The single miss is the earlier one of "hous". Both later Forward answers were right.
    QCOMPARE(history.review(QStringLiteral("house"), AnswerHistory::Forward).misses, 1);
}

void TestHistoryRename::lastAnswerTakenBackAfterRename()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    AnswerHistory history;
    openHistory(history, path);
    history.record(QStringLiteral("hous"), AnswerHistory::Forward, AnswerHistory::Choice, false,
                   true);
    history.renameWord(AnswerHistory::Forward, QStringLiteral("hous"), QStringLiteral("house"));
    // The answer taken back is the one renamed to "house". Afterwards nothing is missed, the word
    // is new, and no row reaches the file.
    QVERIFY(history.takeBackLast());
    history.flush();
    QVERIFY(history.missedToday(AnswerHistory::Forward).isEmpty());
    QVERIFY(history.review(QStringLiteral("house"), AnswerHistory::Forward).isNew());
    QCOMPARE(rows(path, QStringLiteral("SELECT COUNT(*) FROM answers")), QStringList{"0"});
}

void TestHistoryRename::deletedWordLeavesTheDueCount()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const qint64 day = today();
    // Both words answered long ago: both are due today.
    QList<HistoryData::Review> reviews;
    for (const QString &word : {QStringLiteral("kept"), QStringLiteral("deleted")}) {
        HistoryData::Review review;
        review.word = word;
        // Due is a day in the past, so both words count as due today.
        review.due = day - 1;
        review.last = day - 40;
        reviews << review;
    }
    QVERIFY(HistoryData::write(path,
                               {answer(QStringLiteral("kept"), 0, day - 40, true),
                                answer(QStringLiteral("deleted"), 0, day - 40, true)},
                               reviews)
                .isEmpty());
    AnswerHistory history;
    openHistory(history, path);
    QStringList due = history.dueWords(AnswerHistory::Forward);
    due.sort();
    QCOMPARE(due, (QStringList{QStringLiteral("deleted"), QStringLiteral("kept")}));
    LoadedTables tables;
    // Only "kept" goes into the tables. "deleted" stays in the history but has no entry here.
    DictionaryLoader::wordAdd(tables.forward, tables.forwardByName, QStringLiteral("kept"),
                              QStringLiteral("оставлено"));
    DictionaryLoader::wordAdd(tables.back, tables.backByName, QStringLiteral("оставлено"),
                              QStringLiteral("kept"));
    WordPass pass(tables.forward, tables.forwardByName, tables.back, tables.backByName);
    // The pass counts only due words found in the tables, so "deleted" drops out of the count
    // although the history still lists it as due.
    QCOMPARE(pass.dueCount(history, AnswerHistory::Forward), 1);
    // Its answers stay.
    QCOMPARE(rows(path, QStringLiteral("SELECT COUNT(*) FROM answers WHERE word = 'deleted'")),
             QStringList{"1"});
}

MEMORANT_TEST_MAIN(TestHistoryRename)
#include "tst_historyrename.moc"
