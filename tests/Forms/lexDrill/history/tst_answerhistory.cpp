/*
 * Checks the answer history and its scheduler. The scheduler cases fold a short list of right and
 * wrong answers through ReviewScheduler::next and compare box, due day and misses. The other cases
 * open an AnswerHistory on a file in a temporary folder, usually with a fixed clock set before
 * open, and record answers in passes. They then read the SQLite file back through a separate
 * connection of their own and compare the rows. Several cases damage, lock, link or block the file
 * first, or run the historychild program beside it, and then check the problem signals, the
 * read-only flag and the files left in the folder.
 */
#include "databaseholder.h"
#include "history/answerhistory.h"
#include "history/reviewscheduler.h"
#include "queryrows.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// The part of a state that the boxes and the due days show.
QString summary(const ReviewState &state)
{
    // Only box, due and misses go into the text, so stability, difficulty and last may differ
    // between the two states compared. QCOMPARE on the two strings prints both in full when they
    // differ.
    return QStringLiteral("box %1, due %2, misses %3")
        .arg(state.box)
        .arg(state.due)
        .arg(state.misses);
}

// Fills only the three fields that summary shows; every other field keeps ReviewState's default,
// so the result is meant as an expected value passed through summary, not for comparing whole
// states.
ReviewState stateOf(int box, qint64 due, int misses)
{
    ReviewState state;
    state.box = box;
    state.due = due;
    state.misses = misses;
    return state;
}

// A connection of the test's own, apart from the history's.
QString openConnection(const QString &path, const QString &options = QString())
{
    // The counter gives each connection a new name ("test-1", "test-2", ...), so a second
    // connection opened while one is still open does not take the first one's place among Qt's
    // named connections.
    static int connections = 0;
    const QString name = QStringLiteral("test-%1").arg(++connections);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(path);
    database.setConnectOptions(options);
    // A failed open only logs a warning and the name is still returned; the queries made on it
    // then fail, and the comparisons that follow report it.
    if (!database.open())
        qWarning() << database.lastError().text();
    return name;
}

void closeConnection(const QString &name)
{
    {
        // The handle lives in its own block so that it is destroyed before removeDatabase; passing
        // false looks the connection up without opening it again.
        QSqlDatabase database = QSqlDatabase::database(name, false);
        database.close();
    }
    // Once removed, the name is free, and the file is no longer held by this connection, so the
    // history or a later read sees it as the SQL left it.
    QSqlDatabase::removeDatabase(name);
}

// Runs the statements in order on one query and stops at the first failure, with a warning naming
// it. Statements already run stay done, because nothing here wraps them in a transaction.
bool execute(const QString &name, const QStringList &statements)
{
    QSqlQuery query(QSqlDatabase::database(name, false));
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            qWarning() << statement << query.lastError().text();
            return false;
        }
    }
    return true;
}

// Opens a fresh connection for each read and closes it again, so every read sees what is on disk
// at that moment and holds nothing open afterwards. The expected lists below show each row's
// columns joined by '|', for example "cat|1|1|<due>|1".
QStringList rows(const QString &path, const QString &sql)
{
    const QString name = openConnection(path);
    const QStringList result = QueryRows::on(name, sql);
    closeConnection(name);
    return result;
}

// An unreadable file gives a marker text rather than empty bytes, so it cannot be mistaken for a
// file that is really empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read)");
}

// Truncates any earlier content, and is true only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The answers table as the tests write it by hand for an older file: it has no scheduled column,
// which keptAcrossSessions reads from a file the history has written itself.
QString answersTable()
{
    return QStringLiteral("CREATE TABLE answers(id INTEGER PRIMARY KEY, word TEXT, direction "
                          "INTEGER, exercise INTEGER, right INTEGER, first INTEGER, time INTEGER, "
                          "day INTEGER)");
}

// The reviews table of an older file, keyed by word and direction, without the stability,
// difficulty and last columns that the history's own files are queried for elsewhere.
QString reviewsTable()
{
    return QStringLiteral("CREATE TABLE reviews(word TEXT, direction INTEGER, box INTEGER, due "
                          "INTEGER, misses INTEGER, PRIMARY KEY(word, direction)) WITHOUT ROWID");
}

// The fixed local moment that most cases give the history as its clock. Its Julian day is the
// first day of their answers, and its milliseconds since the epoch are the time column expected in
// the stored rows.
const QDateTime firstMorning(QDate(2026, 3, 10), QTime(9, 15), Qt::LocalTime);

// historychild is looked for beside the running program, so it has to be built into the same
// folder.
QString childProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/historychild");
}

// Reads whole lines until one equals the wanted text once trimmed. Trimming drops the newline that
// puts adds, and any carriage return. Lines before the wanted one are read and thrown away, and
// one deadline of 60 seconds covers the whole wait.
bool waitForLine(QProcess &process, const QByteArray &line)
{
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        while (process.canReadLine()) {
            if (process.readLine().trimmed() == line)
                return true;
        }
        // A remaining time of 0 is raised to 1, so waitForReadyRead is always given a positive
        // number of milliseconds and never the -1 that would make it wait without end. A false
        // result means no output came in time, or the process ended.
        if (!process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return false;
}

} // namespace

// The learner's answers kept across sessions: the boxes they move, the database they are written
// to, and what happens when that database is damaged, newer, busy or out of reach.
class TestAnswerHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot fills the rows for the slot of the same name, and QtTest runs that slot once
    // for each row.
    void scheduler_data();
    void scheduler();
    void storedStates_data();
    void storedStates();
    void keptAcrossSessions();
    void migratesByReplay();
    void impossibleValues_data();
    void impossibleValues();
    void retentionMovesDueDays();
    void killedBetweenPasses();
    void twoProgramsAtOnce();
    void busyDatabase();
    void heldByAnotherProgram_data();
    void heldByAnotherProgram();
    void refusedWrite();
    void badFiles_data();
    void badFiles();
    void notOurFiles_data();
    void notOurFiles();
    void cannotSave_data();
    void cannotSave();
    void defaultPath_data();
    void defaultPath();
    void olderFolder_data();
    void olderFolder();
};

void TestAnswerHistory::scheduler_data()
{
    // The answers are tokens split at single spaces: R or W for right or wrong, then the day of
    // the answer counted from day 0, so "W0 R3" is wrong on day 0 and right on day 3.
    QTest::addColumn<QString>("answers"); // R or W and the day, from day 0
    QTest::addColumn<double>("retention");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("dueIn"); // days after day 0
    QTest::addColumn<int>("misses");

    // A first right answer puts a word in box 2, due two days later; a first wrong answer puts it
    // in box 1, due the next day, with one miss.
    QTest::addRow("new, right") << "R0" << 0.9 << 2 << 2 << 0;
    QTest::addRow("new, wrong") << "W0" << 0.9 << 1 << 1 << 1;
    // Worked rows: right on day 0 and again on day 1 gives box 3 due on day 8. Waiting until day 2
    // for the second right answer gives box 4 due on day 13, so a longer gap before a right answer
    // earns a longer interval.
    QTest::addRow("right the next day") << "R0 R1" << 0.9 << 3 << 8 << 0;
    QTest::addRow("right on day 0 and day 2") << "R0 R2" << 0.9 << 4 << 13 << 0;
    // The same two answers at other retentions: 0.8 stretches the due day from 13 to 38, and 0.99
    // shrinks it to 3.
    QTest::addRow("the same at 80 per cent") << "R0 R2" << 0.8 << 4 << 38 << 0;
    QTest::addRow("the same at 99 per cent") << "R0 R2" << 0.99 << 4 << 3 << 0;
    // Three exercises of one evening leave a word where the first put it.
    QTest::addRow("right three times in a day") << "R0 R0 R0" << 0.9 << 2 << 2 << 0;
    // A miss keeps it due the next day, whatever came after it that day.
    QTest::addRow("a miss among rights in a day") << "R0 W0 R0 R0" << 0.9 << 1 << 1 << 1;
    // The miss on day 0 stays counted after later right answers, and the right answer on day 3
    // gives box 2, due on day 6.
    QTest::addRow("missed, then right three days on") << "W0 R0 R3" << 0.9 << 2 << 6 << 1;
    // The second answer is dated two days before the first. The result, box 2 due on day 4, is the
    // same as a single right answer on day 2.
    QTest::addRow("a clock set back") << "R2 R0" << 0.9 << 2 << 4 << 0;
}

void TestAnswerHistory::scheduler()
{
    QFETCH(QString, answers);
    QFETCH(double, retention);
    QFETCH(int, box);
    QFETCH(int, dueIn);
    QFETCH(int, misses);
    const qint64 day0 = QDate(2026, 3, 10).toJulianDay();
    // A default MemoryModel with the row's retention; the state starts as a default ReviewState, a
    // word never answered.
    const ReviewScheduler scheduler(MemoryModel(), retention);
    ReviewState state;
    qint64 last = day0;
    for (const QString &answer : answers.split(QLatin1Char(' '))) {
        // last keeps the day of the latest token, which the final check uses as a day on which a
        // new word must not be due.
        last = day0 + answer.mid(1).toInt();
        state = scheduler.next(state, answer.startsWith(QLatin1Char('R')), last);
    }
    QCOMPARE(summary(state), summary(stateOf(box, day0 + dueIn, misses)));
    // Whatever the answers, difficulty stays within 1 to 10.
    QVERIFY(state.difficulty >= 1 && state.difficulty <= 10);
    // isDue turns true exactly on the due day and not the day before.
    QVERIFY(!ReviewScheduler::isDue(state, state.due - 1));
    QVERIFY(ReviewScheduler::isDue(state, state.due));
    // A word with no answers is never due, so new words do not count among those waiting for
    // review.
    QVERIFY(!ReviewScheduler::isDue(ReviewState(), last));
}

void TestAnswerHistory::storedStates_data()
{
    // The state's raw stability and difficulty, its last answer and due day in days from today,
    // whether repair returns true, and whether the stability must come out as the box's own value.
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("difficulty");
    QTest::addColumn<int>("lastIn"); // days after today
    QTest::addColumn<int>("dueIn");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("fromBox"); // the memory is beyond mending: its box's is taken

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The sound row is the state of a word right two days ago and the day before that: stability
    // 10.964332, and due 13 days after its last answer (11 days from today), as in the "right on
    // day 0 and day 2" scheduler row.
    QTest::addRow("sound") << 10.964332 << 2.1 << -2 << 11 << true << false;
    // Zero, negative, NaN and infinite stabilities are all replaced by the value of the state's
    // box: the state is in box 4, whose value the test expects to be 8.0.
    QTest::addRow("no stability") << 0.0 << 5.0 << -2 << 11 << false << true;
    QTest::addRow("negative stability") << -3.0 << 5.0 << -2 << 11 << false << true;
    QTest::addRow("stability no number") << nan << 5.0 << -2 << 11 << false << true;
    QTest::addRow("stability infinite") << infinity << 5.0 << -2 << 11 << false << true;
    // A stability that is finite and positive but too large is brought within range rather than
    // replaced by the box's value.
    QTest::addRow("stability beyond a century") << 1e9 << 5.0 << -2 << 11 << false << false;
    QTest::addRow("difficulty 0") << 10.964332 << 0.0 << -2 << 11 << false << false;
    QTest::addRow("difficulty 11") << 10.964332 << 11.0 << -2 << 11 << false << false;
    QTest::addRow("difficulty no number") << 10.964332 << nan << -2 << 11 << false << false;
    // A last answer 400 days ahead of today has to end up no later than today, with the due day
    // moved along with it.
    QTest::addRow("last answer ahead of today") << 10.964332 << 2.1 << 400 << 411 << false << false;
    QTest::addRow("last answer ages ago") << 10.964332 << 2.1 << -100000000 << 11 << false << false;
    QTest::addRow("due before the last answer") << 10.964332 << 2.1 << -2 << -5 << false << false;
    // A due day 900000 days ahead exceeds MemoryModel::maximumInterval after the last answer and
    // has to be brought within it.
    QTest::addRow("due far in the future") << 10.964332 << 2.1 << -2 << 900000 << false << false;
}

// What a damaged or hand-edited database says of a word is brought within range, or found
// beyond mending; nothing of it is taken as it is.
void TestAnswerHistory::storedStates()
{
    QFETCH(double, stability);
    QFETCH(double, difficulty);
    QFETCH(int, lastIn);
    QFETCH(int, dueIn);
    QFETCH(bool, kept);
    QFETCH(bool, fromBox);
    const qint64 today = QDate(2026, 3, 10).toJulianDay();
    // Every row starts from box 4 with one miss; the misses must survive repair untouched,
    // whatever else changes.
    ReviewState state = stateOf(4, today + dueIn, 1);
    state.stability = stability;
    state.difficulty = difficulty;
    state.last = today + lastIn;
    const ReviewScheduler scheduler;
    // repair returns true for the sound row and false for each damaged row, and in every row it
    // leaves the state within the bounds checked next.
    QCOMPARE(scheduler.repair(state, today), kept);
    QCOMPARE(state.misses, 1);
    if (fromBox)
        QCOMPARE(state.stability, 8.0);
    QVERIFY(state.stability >= MemoryModel::minimumStability &&
            state.stability <= MemoryModel::maximumStability);
    QVERIFY(state.difficulty >= 1 && state.difficulty <= 10);
    QVERIFY(state.last <= today);
    // The due day has to fall after the last answer and no further than the maximum interval
    // beyond it.
    QVERIFY(state.due > state.last && state.due <= state.last + MemoryModel::maximumInterval);
    // The box is recomputed from the repaired stability, so box and stability cannot disagree
    // afterwards.
    QCOMPARE(state.box, MemoryModel::boxOf(state.stability));
    // Mended once, it stays.
    QVERIFY(scheduler.repair(state, today));
}

void TestAnswerHistory::keptAcrossSessions()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    QDateTime clock = firstMorning;
    const qint64 day1 = firstMorning.date().toJulianDay();
    const qint64 day2 = day1 + 1;
    const qint64 day4 = day1 + 3;
    // The time column stores milliseconds since the epoch, and the day column stores the Julian
    // day of the local date.
    const QString time1 = QString::number(firstMorning.toMSecsSinceEpoch());
    const QString time2 = QString::number(firstMorning.addDays(1).toMSecsSinceEpoch());
    QCOMPARE(AnswerHistory::dayOf(firstMorning), day1);
    {
        AnswerHistory history;
        history.setClock([&clock] { return clock; });
        QSignalSpy problems(&history, &AnswerHistory::problem);
        history.open(path);
        QCOMPARE(history.path(), path);
        // The arguments are word, direction, exercise, whether the answer was right, and whether
        // it was the first attempt. The rows checked below store Forward as 0 and Back as 1, and
        // Choice as 0, Recall as 1 and Typing as 2.
        history.record(QStringLiteral("дом"), AnswerHistory::Forward, AnswerHistory::Choice, true,
                       true);
        history.record(QStringLiteral("cat"), AnswerHistory::Back, AnswerHistory::Typing, false,
                       true);
        // A right answer that is not a first attempt leaves cat where its wrong first attempt put
        // it: box 1, due the next day, one miss.
        history.record(QStringLiteral("cat"), AnswerHistory::Back, AnswerHistory::Typing, true,
                       false);
        // The boxes move at once, before anything is written.
        QCOMPARE(summary(history.review(QStringLiteral("дом"), AnswerHistory::Forward)),
                 summary(stateOf(2, day1 + 2, 0)));
        QCOMPARE(summary(history.review(QStringLiteral("cat"), AnswerHistory::Back)),
                 summary(stateOf(1, day1 + 1, 1)));
        history.endPass();
        // The clock moves one day on, so the next answer is stored with day2 and time2.
        clock = firstMorning.addDays(1);
        history.record(QStringLiteral("дом"), AnswerHistory::Forward, AnswerHistory::Recall, true,
                       true);
        // Right on the first day and again on the next gives box 3 due eight days after the first,
        // as in the "right the next day" scheduler row.
        QCOMPARE(summary(history.review(QStringLiteral("дом"), AnswerHistory::Forward)),
                 summary(stateOf(3, day1 + 8, 0)));
        history.endPass();
        history.flush();
        QCOMPARE(rows(path, QStringLiteral("SELECT word, direction, exercise, right, first, time, "
                                           "day FROM answers ORDER BY id")),
                 QStringList({QStringLiteral("дом|0|0|1|1|%1|%2").arg(time1).arg(day1),
                              QStringLiteral("cat|1|2|0|1|%1|%2").arg(time1).arg(day1),
                              QStringLiteral("cat|1|2|1|0|%1|%2").arg(time1).arg(day1),
                              QStringLiteral("дом|0|1|1|1|%1|%2").arg(time2).arg(day2)}));
        QCOMPARE(problems.count(), 0);
        QVERIFY(!history.isReadOnly());
    }
    // Read after the history is destroyed: each word keeps its last state, one row per word and
    // direction.
    QCOMPARE(rows(path, QStringLiteral("SELECT word, direction, box, due, misses FROM reviews "
                                       "ORDER BY word")),
             QStringList({QStringLiteral("cat|1|1|%1|1").arg(day1 + 1),
                          QStringLiteral("дом|0|3|%1|0").arg(day1 + 8)}));
    // Stability and difficulty are rounded so that the comparison does not hang on the last
    // digits; last is counted from day1, 0 for cat and 1 for дом.
    QCOMPARE(rows(path, QStringLiteral("SELECT word, round(stability, 6), round(difficulty, 6), "
                                       "last - %1 FROM reviews ORDER BY word")
                            .arg(day1)),
             QStringList({"cat|0.246689|6.402115|0", "дом|7.315301|2.111214|1"}));
    // The file the history writes has schema version 3 and uses a write-ahead log.
    QCOMPARE(rows(path, QStringLiteral("PRAGMA user_version")), QStringList{"3"});
    QCOMPARE(rows(path, QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});

    // Two days later, in a new session.
    clock = firstMorning.addDays(3);
    AnswerHistory history;
    history.setClock([&clock] { return clock; });
    QSignalSpy problems(&history, &AnswerHistory::problem);
    history.open(path);
    // A new history reads its states back from the file, even though none of these words is
    // answered in this session before the check.
    QCOMPARE(summary(history.review(QStringLiteral("дом"), AnswerHistory::Forward)),
             summary(stateOf(3, day1 + 8, 0)));
    QCOMPARE(summary(history.review(QStringLiteral("cat"), AnswerHistory::Back)),
             summary(stateOf(1, day1 + 1, 1)));
    // The key is word and direction together, so the same word asked the other way round has no
    // state of its own yet.
    QCOMPARE(history.review(QStringLiteral("дом"), AnswerHistory::Back), ReviewState());
    QCOMPARE(history.review(QStringLiteral("cat"), AnswerHistory::Forward), ReviewState());
    // cat was due on day1 + 1 and is now answered right two days later: box 2, due on day1 + 6,
    // the one miss kept.
    history.record(QStringLiteral("cat"), AnswerHistory::Back, AnswerHistory::Choice, true, true);
    QCOMPARE(summary(history.review(QStringLiteral("cat"), AnswerHistory::Back)),
             summary(stateOf(2, day1 + 6, 1)));
    history.flush();
    QCOMPARE(rows(path, QStringLiteral("SELECT word, box, due, misses FROM reviews ORDER BY word")),
             QStringList({QStringLiteral("cat|2|%1|1").arg(day1 + 6),
                          QStringLiteral("дом|3|%1|0").arg(day1 + 8)}));
    // Only the first answer of a day to a word that was due counts as a review of a due word.
    QCOMPARE(rows(path, QStringLiteral("SELECT scheduled FROM answers ORDER BY id")),
             QStringList({"0", "0", "0", "0", "1"}));
    // Five answers in all, the latest one stored with the day of the new session.
    QCOMPARE(rows(path, QStringLiteral("SELECT count(*), max(day) FROM answers")),
             QStringList{QStringLiteral("5|%1").arg(day4)});
    QCOMPARE(problems.count(), 0);
}

// A history of the boxes' time is taken to the memory model by playing its answers again: the
// answers stay as they were, every word gets the state its answers give, and a row made by hand
// without answers keeps the memory its box stood for.
void TestAnswerHistory::migratesByReplay()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const qint64 day0 = firstMorning.date().toJulianDay();
    // Builds one answer row for direction 0 and exercise 0 with a fixed time of 5; the word,
    // right, first and day come from the arguments.
    const auto answer = [](const char *word, int right, int first, qint64 day) {
        return QStringLiteral("INSERT INTO answers(word, direction, exercise, right, first, time, "
                              "day) VALUES('%1', 0, 0, %2, %3, 5, %4)")
            .arg(QString::fromUtf8(word))
            .arg(right)
            .arg(first)
            .arg(day);
    };
    const QString name = openConnection(path);
    // The file is an older history with schema version 2. Its answers are дом right on day 0 and
    // day 2, and cat wrong and then right, but not at its first attempt, on day 0. Its rows for
    // дом and cat hold boxes that the replay has to override, and hand has a row but no answers.
    QVERIFY(execute(
        name, {answersTable(), reviewsTable(), answer("дом", 1, 1, day0), answer("cat", 0, 0, day0),
               answer("cat", 1, 0, day0), answer("дом", 1, 1, day0 + 2),
               QStringLiteral("INSERT INTO reviews VALUES('дом', 0, 3, %1, 0)").arg(day0 + 6),
               QStringLiteral("INSERT INTO reviews VALUES('cat', 0, 1, %1, 1)").arg(day0 + 1),
               QStringLiteral("INSERT INTO reviews VALUES('hand', 0, 4, %1, 0)").arg(day0 + 5),
               QStringLiteral("PRAGMA user_version=2")}));
    closeConnection(name);
    const QString answerColumns = QStringLiteral(
        "SELECT id, word, direction, exercise, right, first, time, day FROM answers ORDER BY id");
    // The answers are snapshotted before opening, so the later check proves the replay leaves
    // every column of them as it was.
    const QStringList answersBefore = rows(path, answerColumns);
    {
        AnswerHistory history;
        history.setClock([] { return firstMorning.addDays(3); });
        QSignalSpy problems(&history, &AnswerHistory::problem);
        history.open(path);
        // дом gets box 4 due on day 13 from its replayed answers, as in the scheduler row for
        // right answers on day 0 and day 2, not box 3 due on day 6 from its stored row.
        QCOMPARE(summary(history.review(QStringLiteral("дом"), AnswerHistory::Forward)),
                 summary(stateOf(4, day0 + 13, 0)));
        QCOMPARE(summary(history.review(QStringLiteral("cat"), AnswerHistory::Forward)),
                 summary(stateOf(1, day0 + 1, 1)));
        // hand has no answers to replay, so it keeps box 4 and its stored due day.
        QCOMPARE(summary(history.review(QStringLiteral("hand"), AnswerHistory::Forward)),
                 summary(stateOf(4, day0 + 5, 0)));
        QVERIFY(!history.isReadOnly());
        QCOMPARE(problems.count(), 0);
    }
    QCOMPARE(rows(path, answerColumns), answersBefore);
    QCOMPARE(rows(path, QStringLiteral("PRAGMA user_version")), QStringList{"3"});
    // After replay, cat's stability matches what keptAcrossSessions stored for the same answers,
    // hand gets 8 for box 4 with its last answer set three days before day 0, and дом's last
    // answer is day 2.
    QCOMPARE(rows(path, QStringLiteral("SELECT word, round(stability, 4), last - %1, due - %1 "
                                       "FROM reviews ORDER BY word")
                            .arg(day0)),
             QStringList({"cat|0.2467|0|1", "hand|8|-3|5", "дом|10.9643|2|13"}));
    // Only дом's answer on day 2, the day it fell due, is marked as scheduled.
    QCOMPARE(rows(path, QStringLiteral("SELECT scheduled FROM answers ORDER BY id")),
             QStringList({"0", "0", "0", "1"}));
    // The retention in use at migration is stored in the model table.
    QCOMPARE(rows(path, QStringLiteral("SELECT value FROM model WHERE name = 'retention'")),
             QStringList{"0.9"});
}

void TestAnswerHistory::impossibleValues_data()
{
    // damage is SQL run on a sound file before it is opened again (empty means none), and told
    // says whether the learner must get exactly one problem message.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("told");

    QTest::addRow("nothing") << QString() << false;
    QTest::addRow("negative stability")
        << "UPDATE reviews SET stability = -2 WHERE word = 'дом'" << true;
    QTest::addRow("no stability") << "UPDATE reviews SET stability = NULL" << true;
    QTest::addRow("difficulty 40") << "UPDATE reviews SET difficulty = 40" << true;
    QTest::addRow("due ten thousand years on")
        << "UPDATE reviews SET due = due + 3650000 WHERE word = 'cat'" << true;
    QTest::addRow("last answer in the future") << "UPDATE reviews SET last = last + 900" << true;
    // Every one of the model's parameters is set to 1000.
    QTest::addRow("parameters out of bounds")
        << "INSERT OR REPLACE INTO model VALUES('parameters', '" +
               QStringList(MemoryModel::parameterCount, QStringLiteral("1000")).join(' ') + "')"
        << true;
    QTest::addRow("parameters no numbers")
        << "INSERT OR REPLACE INTO model VALUES('parameters', 'nan nan')" << true;
    // A box of 9 is only out of step with its stability; it is recomputed without a message.
    QTest::addRow("a box beyond the fifth") << "UPDATE reviews SET box = 9" << false;
}

// Impossible values in the database are recomputed from the answers, and the learner is told
// once; a box that is only out of date is put right silently.
void TestAnswerHistory::impossibleValues()
{
    QFETCH(QString, damage);
    QFETCH(bool, told);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const qint64 day0 = firstMorning.date().toJulianDay();
    QDateTime clock = firstMorning;
    {
        AnswerHistory history;
        history.setClock([&clock] { return clock; });
        history.open(path);
        history.record(QStringLiteral("дом"), AnswerHistory::Forward, AnswerHistory::Choice, true,
                       true);
        history.record(QStringLiteral("cat"), AnswerHistory::Forward, AnswerHistory::Choice, false,
                       false);
        clock = firstMorning.addDays(2);
        history.record(QStringLiteral("дом"), AnswerHistory::Forward, AnswerHistory::Choice, true,
                       true);
    }
    const QString columns = QStringLiteral(
        "SELECT word, box, due, misses, stability, difficulty, last FROM reviews ORDER BY word");
    const QStringList sound = rows(path, columns);
    if (!damage.isEmpty()) {
        const QString name = openConnection(path);
        QVERIFY(execute(name, {damage}));
        closeConnection(name);
    }
    AnswerHistory history;
    history.setClock([&clock] { return clock; });
    QSignalSpy problems(&history, &AnswerHistory::problem);
    history.open(path);
    // Whatever the damage, the states come out as the answers give them: дом box 4 due on day 13,
    // cat box 1 due on day 1 with one miss.
    QCOMPARE(summary(history.review(QStringLiteral("дом"), AnswerHistory::Forward)),
             summary(stateOf(4, day0 + 13, 0)));
    QCOMPARE(summary(history.review(QStringLiteral("cat"), AnswerHistory::Forward)),
             summary(stateOf(1, day0 + 1, 1)));
    history.flush();
    QCOMPARE(problems.count(), told ? 1 : 0);
    if (told) {
        QCOMPARE(problems.at(0).at(0).toString(),
                 QStringLiteral("В истории ответов были невозможные значения.\nСостояние слов "
                                "восстановлено по самим ответам."));
        // After the message and a flush, every stored column equals the sound file's again, so
        // recomputing from the answers reproduces the values exactly.
        QCOMPARE(rows(path, columns), sound);
    }
    // Even after damaged parameters are read, the model in use holds parameters that pass
    // MemoryModel::bound.
    MemoryModel::Parameters parameters = history.scheduler().model().parameters();
    QVERIFY(MemoryModel::bound(parameters));
}

// The due days follow the desired retention, in memory and in the file, and a file whose due days
// were computed for another retention is brought to the one in use when it is opened.
void TestAnswerHistory::retentionMovesDueDays()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const qint64 day0 = firstMorning.date().toJulianDay();
    QDateTime clock = firstMorning;
    const QString due = QStringLiteral("SELECT due - %1 FROM reviews").arg(day0);
    {
        AnswerHistory history;
        history.setClock([&clock] { return clock; });
        history.open(path);
        history.record(QStringLiteral("дом"), AnswerHistory::Forward, AnswerHistory::Choice, true,
                       true);
        clock = firstMorning.addDays(2);
        history.record(QStringLiteral("дом"), AnswerHistory::Forward, AnswerHistory::Choice, true,
                       true);
        // At the default retention, дом right on day 0 and day 2 is due on day 13.
        QCOMPARE(history.review(QStringLiteral("дом"), AnswerHistory::Forward).due, day0 + 13);
        history.setDesiredRetention(0.8);
        QCOMPARE(history.desiredRetention(), 0.8);
        history.flush();
        // Changing the retention moves the due day at once in memory, to day 38 as in the 80 per
        // cent scheduler row, and flush writes the new due day to the file.
        QCOMPARE(history.review(QStringLiteral("дом"), AnswerHistory::Forward).due, day0 + 38);
        QCOMPARE(rows(path, due), QStringList{"38"});
    }
    // The chosen retention is stored in the model table with the reviews.
    QCOMPARE(rows(path, QStringLiteral("SELECT value FROM model WHERE name = 'retention'")),
             QStringList{"0.8"});
    // Beyond the range the learner may choose, the nearest end.
    for (const auto &[retention, expected] :
         {std::pair{0.99, 3}, std::pair{0.5, 104}, std::pair{0.8, 38}, std::pair{1.5, 3}}) {
        AnswerHistory history;
        history.setClock([&clock] { return clock; });
        history.setDesiredRetention(retention);
        history.open(path);
        QCOMPARE(history.review(QStringLiteral("дом"), AnswerHistory::Forward).due,
                 day0 + expected);
        history.flush();
        QCOMPARE(rows(path, due), QStringList{QString::number(expected)});
    }
}

void TestAnswerHistory::killedBetweenPasses()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    QProcess child;
    // kill mode ignores its fourth argument, but historychild requires exactly four arguments
    // after its name and exits with code 2 otherwise, so "-" fills the place.
    child.start(childProgram(),
                {QStringLiteral("kill"), path, QStringLiteral("40"), QStringLiteral("-")});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    QVERIFY(waitForLine(child, "written"));
    // "recording" comes after the second pass's answers are recorded and that pass is left
    // unended, so the kill lands in the middle of a pass.
    QVERIFY(waitForLine(child, "recording"));
    child.kill();
    QVERIFY(child.waitForFinished());
    // A killed process ends with a crash exit, so whatever reaches the file is what it had written
    // before the kill.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // Only the first pass survives: its 40 answers, all Forward and right, in the order they were
    // recorded.
    QStringList expected;
    for (int i = 0; i < 40; ++i)
        expected << QStringLiteral("first-%1|0|1").arg(i);
    QCOMPARE(rows(path, QStringLiteral("SELECT word, direction, right FROM answers ORDER BY id")),
             expected);
    AnswerHistory history;
    history.open(path);
    // Opening the file after the kill works, and first-39 has the box of a first right answer.
    QCOMPARE(history.review(QStringLiteral("first-39"), AnswerHistory::Forward).box, 2);
    // Nothing of the unended pass reached the file, so its words have no state.
    QCOMPARE(history.review(QStringLiteral("second-0"), AnswerHistory::Back), ReviewState());
}

void TestAnswerHistory::twoProgramsAtOnce()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const int passes = 4;
    const int words = 30;
    QProcess first;
    QProcess second;
    for (QProcess *child : {&first, &second}) {
        // Each child records passes of words answers in "miss-<i>" and, in its first pass only,
        // words more in "hit-<i>".
        child->start(childProgram(), {QStringLiteral("passes"), path, QString::number(passes),
                                      QString::number(words)});
        QVERIFY2(child->waitForStarted(), qPrintable(child->errorString()));
    }
    // Both are open before either records, so that their passes overlap.
    for (QProcess *child : {&first, &second})
        QVERIFY(waitForLine(*child, "ready"));
    // The two children block on reading a line after "ready"; this line releases both at nearly
    // the same moment.
    for (QProcess *child : {&first, &second})
        child->write("go\n");
    for (QProcess *child : {&first, &second}) {
        // The wait matches the busy timeout of 120 seconds that each child sets, so a child
        // waiting for the other's lock is not cut short here.
        QVERIFY(child->waitForFinished(120000));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
    }

    // Each child records 4 × 30 misses plus 30 hits in its first pass, 150 answers, so 300 in all;
    // none may be lost to the other's lock.
    QCOMPARE(rows(path, QStringLiteral("SELECT count(*) FROM answers")),
             QStringList{QString::number(2 * (passes * words + words))});
    // Each program's answers count on top of the other's.
    QCOMPARE(rows(path, QStringLiteral("SELECT DISTINCT box, misses FROM reviews WHERE word LIKE "
                                       "'miss-%'")),
             QStringList{QStringLiteral("1|%1").arg(2 * passes)});
    // The same day's answers move a word by little: both programs' rights leave it where the
    // first put it.
    QCOMPARE(rows(path, QStringLiteral("SELECT DISTINCT box, misses FROM reviews WHERE word LIKE "
                                       "'hit-%'")),
             QStringList{QStringLiteral("2|0")});
    // 30 miss words and 30 hit words, each with one row for its direction, and no duplicates from
    // the two writers.
    QCOMPARE(rows(path, QStringLiteral("SELECT count(*) FROM reviews")),
             QStringList{QString::number(2 * words)});
}

void TestAnswerHistory::busyDatabase()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    AnswerHistory history;
    // A short busy timeout keeps each flush's wait for the held file brief.
    history.setBusyTimeout(100);
    QSignalSpy problems(&history, &AnswerHistory::problem);
    history.open(path);
    QVERIFY(!history.isReadOnly());

    // held() confirms that the other connection has the file before any answers are recorded.
    DatabaseHolder other(path);
    QVERIFY(other.held());
    history.record(QStringLiteral("one"), AnswerHistory::Forward, AnswerHistory::Choice, false,
                   true);
    history.endPass();
    history.record(QStringLiteral("two"), AnswerHistory::Forward, AnswerHistory::Choice, true,
                   true);
    history.flush();
    // Two flushes while the file is held write nothing, as the other connection's count shows, and
    // raise no problem.
    history.flush();
    QCOMPARE(other.rows(QStringLiteral("SELECT count(*) FROM answers")), QStringList{"0"});
    // After release, one flush writes everything recorded meanwhile, in the order recorded, and
    // the state of each word as well.
    QVERIFY(other.release());

    history.record(QStringLiteral("three"), AnswerHistory::Back, AnswerHistory::Choice, true, true);
    history.flush();
    QCOMPARE(rows(path, QStringLiteral("SELECT word FROM answers ORDER BY id")),
             QStringList({"one", "two", "three"}));
    QCOMPARE(rows(path, QStringLiteral("SELECT word, misses FROM reviews ORDER BY word")),
             QStringList({"one|1", "three|0", "two|0"}));
    QCOMPARE(problems.count(), 0);
}

void TestAnswerHistory::heldByAnotherProgram_data()
{
    // Whether a pass is ended, and its write tried against the held file, before the history is
    // finished.
    QTest::addColumn<bool>("passEnded");
    QTest::addRow("straight to the end") << false;
    QTest::addRow("after a pass that found it held") << true;
}

// Another program holds the write lock all along: the history opens and reads its boxes without
// waiting for it, and the end of the program waits for it once at most.
void TestAnswerHistory::heldByAnotherProgram()
{
    QFETCH(bool, passEnded);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    {
        // A first history stores "old" with one miss before the file is held, so the next one has
        // something to load.
        AnswerHistory before;
        before.open(path);
        before.record(QStringLiteral("old"), AnswerHistory::Forward, AnswerHistory::Choice, false,
                      true);
    }
    DatabaseHolder other(path);
    QVERIFY(other.held());
    {
        AnswerHistory history;
        history.setBusyTimeout(50);
        QSignalSpy loaded(&history, &AnswerHistory::reviewsLoaded);
        history.open(path);
        // The states are loaded and signalled without any wait or busy wait being counted, even
        // though another connection holds the file.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, windowTimeoutMs);
        QCOMPARE(history.review(QStringLiteral("old"), AnswerHistory::Forward).misses, 1);
        QCOMPARE(history.waits(), 0);
        QCOMPARE(history.busyWaits(), 0);

        history.record(QStringLiteral("new"), AnswerHistory::Back, AnswerHistory::Typing, true,
                       true);
        if (passEnded) {
            history.endPass();
            // Ending the pass leads to a busy wait that arrives without a call from here, so the
            // test polls for it.
            QTRY_COMPARE_WITH_TIMEOUT(history.busyWaits(), 1, windowTimeoutMs);
        }
        history.finish();
        // In both rows finish leaves one wait and one busy wait in total: with the pass ended
        // first, finish adds no further busy wait.
        QCOMPARE(history.waits(), 1);
        QCOMPARE(history.busyWaits(), 1);
        // What the destructor does: nothing more.
        history.finish();
        history.flush();
        QCOMPARE(history.waits(), 1);
        QCOMPARE(history.busyWaits(), 1);
    }
    QVERIFY(other.release());
    // Only "old" is in the file: "new" was never written while the file was held, and the history
    // is gone.
    QCOMPARE(rows(path, QStringLiteral("SELECT word FROM answers")), QStringList{"old"});
}

void TestAnswerHistory::refusedWrite()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    AnswerHistory history;
    QSignalSpy problems(&history, &AnswerHistory::problem);
    history.open(path);
    QVERIFY(!history.isReadOnly());
    // The database refuses the second answer of the pass, after the first one is in.
    const QString other = openConnection(path);
    // The trigger aborts only the insert of "two", so "one" from the same pass is written first
    // and must be undone with it.
    QVERIFY(execute(other, {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON answers WHEN "
                                           "NEW.word = 'two' BEGIN SELECT RAISE(ABORT, 'no room "
                                           "for two'); END")}));
    for (const QString &word : {QStringLiteral("one"), QStringLiteral("two")})
        history.record(word, AnswerHistory::Forward, AnswerHistory::Typing, false, true);
    history.endPass();
    history.record(QStringLiteral("three"), AnswerHistory::Forward, AnswerHistory::Typing, true,
                   true);
    // Both flushes fail on the trigger, the second with "three" waiting behind the failed pass.
    history.flush();
    history.flush();
    // Nothing of the pass is half written.
    QCOMPARE(QueryRows::on(other, QStringLiteral("SELECT count(*) FROM answers")),
             QStringList{"0"});
    QCOMPARE(QueryRows::on(other, QStringLiteral("SELECT count(*) FROM reviews")),
             QStringList{"0"});
    // Two failed flushes give one message, and it quotes the trigger's text.
    QCOMPARE(problems.count(), 1);
    QCOMPARE(problems.at(0).at(0).toString(),
             QStringLiteral("Историю ответов не удаётся сохранить:\nno room for two\nУпражнения "
                            "можно продолжать."));

    QVERIFY(execute(other, {QStringLiteral("DROP TRIGGER refuse")}));
    closeConnection(other);
    // Once the trigger is gone, one flush writes all three answers in the order recorded, and the
    // states of all three words.
    history.flush();
    QCOMPARE(rows(path, QStringLiteral("SELECT word, right FROM answers ORDER BY id")),
             QStringList({"one|0", "two|0", "three|1"}));
    QCOMPARE(rows(path, QStringLiteral("SELECT word, box, misses FROM reviews ORDER BY word")),
             QStringList({"one|1|1", "three|2|0", "two|1|1"}));
    // The successful flush adds no message.
    QCOMPARE(problems.count(), 1);
}

// The kinds of file written at the history's path before it is opened, one per row of
// badFiles_data.
enum BadFile { RandomBytes, OneByte, DamagedPages, EmptyFile, LaterVersion, FirstVersion };

void TestAnswerHistory::badFiles_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("problem"); // %1: the name the file was moved aside to
    QTest::addColumn<bool>("movedAside");
    QTest::addColumn<bool>("readOnly");
    // movedAside: the file is renamed beside the path and a new history begins; answersKept: how
    // many answers of "old" are in the file beforehand.
    QTest::addColumn<int>("answersKept");

    const QString damaged = QStringLiteral(
        "Файл истории ответов повреждён.\nОн сохранён как %1, начата новая история.");
    QTest::addRow("random bytes") << int(RandomBytes) << damaged << true << false << 0;
    QTest::addRow("one byte") << int(OneByte) << damaged << true << false << 0;
    QTest::addRow("damaged pages") << int(DamagedPages) << damaged << true << false << 0;
    // An empty file gets no message and is not moved aside; the history is created in it.
    QTest::addRow("empty file") << int(EmptyFile) << QString() << false << false << 0;
    QTest::addRow("later version")
        << int(LaterVersion)
        << QStringLiteral("История ответов записана более новой версией программы.\nОна открыта "
                          "только для чтения, новые ответы не сохраняются.")
        << false << true << 1;
    // A file of schema version 1 is taken up silently, its one answer kept.
    QTest::addRow("first version") << int(FirstVersion) << QString() << false << false << 1;
}

void TestAnswerHistory::badFiles()
{
    QFETCH(int, file);
    QFETCH(QString, problem);
    QFETCH(bool, movedAside);
    QFETCH(bool, readOnly);
    QFETCH(int, answersKept);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const qint64 day = firstMorning.date().toJulianDay();

    if (file == RandomBytes) {
        QByteArray bytes(8192, '\0');
        // A fixed seed gives the same 8192 bytes in each run: 2048 random 32-bit values.
        QRandomGenerator random(42);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QVERIFY(writeFile(path, bytes));
    } else if (file == OneByte) {
        QVERIFY(writeFile(path, "x"));
    } else if (file == EmptyFile) {
        QVERIFY(writeFile(path, QByteArray()));
    } else {
        const QString name = openConnection(path);
        // Small pages, so that the 40 rows of 100 letters each spread over several pages and the
        // damage below has tables to hit.
        QStringList statements{QStringLiteral("PRAGMA page_size=1024"), answersTable(),
                               reviewsTable()};
        for (int i = 0; i < answersKept; ++i) {
            statements
                << QStringLiteral("INSERT INTO answers(word, direction, exercise, right, "
                                  "first, time, day) VALUES('old', 0, 1, 1, 1, 5, %1)")
                       .arg(day - 10)
                << QStringLiteral("INSERT INTO reviews VALUES('old', 0, 4, %1, 2)").arg(day + 3);
        }
        if (file == DamagedPages) {
            for (int i = 0; i < 40; ++i) {
                statements << QStringLiteral("INSERT INTO answers(word) VALUES('%1')")
                                  .arg(QString(100, QLatin1Char('a' + i % 26)));
            }
        }
        if (file == LaterVersion)
            statements << QStringLiteral("PRAGMA journal_mode=WAL");
        statements << QStringLiteral("PRAGMA user_version=%1")
                          .arg(file == LaterVersion ? AnswerHistory::schemaVersion + 1 : 1);
        QVERIFY(execute(name, statements));
        closeConnection(name);
        if (file == DamagedPages) {
            // The header and the schema stay; the tables' pages become noise.
            QByteArray bytes = contents(path);
            QVERIFY(bytes.size() > 4 * 1024);
            // Every byte after the first 1024, the first page, becomes 'Z'; the size check above
            // guarantees there are later pages to damage.
            bytes.replace(1024, bytes.size() - 1024, QByteArray(bytes.size() - 1024, 'Z'));
            QVERIFY(writeFile(path, bytes));
        }
    }
    const QByteArray original = contents(path);
    // The name a damaged file is expected to get: the path plus a suffix made from the fixed
    // clock's moment, so it is known in advance.
    const QString aside = path + QStringLiteral(".damaged-20260310-091500");

    {
        AnswerHistory history;
        history.setClock([] { return firstMorning; });
        QSignalSpy problems(&history, &AnswerHistory::problem);
        history.open(path);
        QCOMPARE(history.isReadOnly(), readOnly);
        if (answersKept > 0) {
            // Taken to this version, the word's state is its answers' (right ten days ago); a
            // later version's file is read as it is.
            QCOMPARE(summary(history.review(QStringLiteral("old"), AnswerHistory::Forward)),
                     summary(readOnly ? stateOf(4, day + 3, 2) : stateOf(2, day - 8, 2)));
        }
        // Two wrong passes, each flushed. Even in a read-only history they count in memory: box 1,
        // due the next day, two misses.
        for (int pass = 0; pass < 2; ++pass) {
            history.record(QStringLiteral("new"), AnswerHistory::Back, AnswerHistory::Typing, false,
                           true);
            history.endPass();
            history.flush();
        }
        QCOMPARE(summary(history.review(QStringLiteral("new"), AnswerHistory::Back)),
                 summary(stateOf(1, day + 1, 2)));
        QStringList told;
        for (const QList<QVariant> &signal : problems)
            told << signal.at(0).toString();
        QStringList expected;
        // The expected message names the moved file with the platform's separators, as the learner
        // would see it.
        if (movedAside)
            expected << problem.arg(QDir::toNativeSeparators(aside));
        else if (!problem.isEmpty())
            expected << problem;
        QCOMPARE(told, expected);
    }

    const QStringList left = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    if (movedAside) {
        QVERIFY2(left.contains(QFileInfo(aside).fileName()), qPrintable(left.join(' ')));
        // The moved file keeps every byte it had before the history opened.
        QCOMPARE(contents(aside), original);
    } else {
        QVERIFY2(left.filter(QStringLiteral(".damaged-")).isEmpty(), qPrintable(left.join(' ')));
    }
    // A read-only history leaves every byte of the file as it was, and its one answer.
    if (readOnly) {
        QCOMPARE(contents(path), original);
        QCOMPARE(rows(path, QStringLiteral("SELECT count(*) FROM answers")), QStringList{"1"});
        return;
    }
    QCOMPARE(rows(path, QStringLiteral("PRAGMA user_version")),
             QStringList{QString::number(AnswerHistory::schemaVersion)});
    // A file taken up gets the current schema version and these three indexes of its own; names
    // beginning with sqlite_ are SQLite's and left out.
    QCOMPARE(rows(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                       "name NOT LIKE 'sqlite_%' ORDER BY name")),
             QStringList({"answers_day", "answers_scheduled", "reviews_misses"}));
    QCOMPARE(rows(path, QStringLiteral("SELECT count(*) FROM answers WHERE word = 'old'")),
             QStringList{QString::number(answersKept)});
    QCOMPARE(rows(path, QStringLiteral("SELECT count(*) FROM answers WHERE word = 'new'")),
             QStringList{"2"});
    QCOMPARE(rows(path, QStringLiteral("SELECT box, misses FROM reviews WHERE word = 'new'")),
             QStringList{"1|2"});
    // quick_check reports "ok" on the file as the history leaves it.
    QCOMPARE(rows(path, QStringLiteral("PRAGMA quick_check")), QStringList{"ok"});
}

void TestAnswerHistory::notOurFiles_data()
{
    // The cases also use "versioned", another program's table with a schema version of 1 set.
    QTest::addColumn<QString>("target"); // what the file is: "foreign", "empty", "ours"
    QTest::addColumn<bool>("link");      // the history's path is a link to it
    QTest::addRow("link to another program's database") << "foreign" << true;
    QTest::addRow("link to an empty file") << "empty" << true;
    QTest::addRow("link to a history") << "ours" << true;
    QTest::addRow("another program's database") << "foreign" << false;
    QTest::addRow("another program's database with a version") << "versioned" << false;
}

// A file that is not the program's, or is reached through a link, is never written to: it keeps
// every byte, the learner is told once, and the session's answers still move the boxes.
void TestAnswerHistory::notOurFiles()
{
    QFETCH(QString, target);
    QFETCH(bool, link);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    // For a link the data lives in elsewhere.db, and the history's path is a symbolic link to it.
    const QString file = link ? folder.filePath(QStringLiteral("elsewhere.db")) : path;
    if (target == QLatin1String("empty")) {
        QVERIFY(writeFile(file, QByteArray()));
    } else {
        const QString name = openConnection(file);
        QStringList statements;
        // "ours" is a history with schema version 2, reached through a link; the others hold
        // another program's notes table.
        if (target == QLatin1String("ours"))
            statements << answersTable() << reviewsTable()
                       << QStringLiteral("PRAGMA user_version=2");
        else
            statements << QStringLiteral("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)")
                       << QStringLiteral("INSERT INTO notes(text) VALUES('mine')");
        if (target == QLatin1String("versioned"))
            statements << QStringLiteral("PRAGMA user_version=1");
        QVERIFY(execute(name, statements));
        closeConnection(name);
    }
    if (link)
        QVERIFY(QFile::link(file, path));
    const QByteArray original = contents(file);
    const qint64 day = firstMorning.date().toJulianDay();
    {
        AnswerHistory history;
        history.setClock([] { return firstMorning; });
        QSignalSpy problems(&history, &AnswerHistory::problem);
        history.open(path);
        // Two wrong passes are still counted in memory, although nothing may be written.
        for (int pass = 0; pass < 2; ++pass) {
            history.record(QStringLiteral("new"), AnswerHistory::Back, AnswerHistory::Typing, false,
                           true);
            history.endPass();
            history.flush();
        }
        QCOMPARE(summary(history.review(QStringLiteral("new"), AnswerHistory::Back)),
                 summary(stateOf(1, day + 1, 2)));
        // One message in all, naming the history's path, although two flushes are tried.
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.at(0).at(0).toString(),
                 QStringLiteral("Файл истории ответов %1 — ссылка или файл другой программы.\nОн "
                                "оставлен без изменений, новые ответы не сохраняются.")
                     .arg(QDir::toNativeSeparators(path)));
    }
    QCOMPARE(contents(file), original);
    QVERIFY(QFileInfo(path).isSymLink() == link);
    // System is listed as well, so no other file may appear beside the history; a link keeps its
    // target and adds nothing else.
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::System, QDir::Name);
    QCOMPARE(left, link ? QStringList({"elsewhere.db", "history.sqlite"})
                        : QStringList{"history.sqlite"});
}

void TestAnswerHistory::cannotSave_data()
{
    // file is the history's path within the temporary folder; inTheWay is what stands in its way
    // there, a folder when it ends with '/'.
    QTest::addColumn<QString>("file");     // under the temporary folder
    QTest::addColumn<QString>("inTheWay"); // a file or folder there already

    // Both fail for the root user as well, whom a folder's permissions do not stop.
    QTest::addRow("its folder is a file") << "blocker/history.sqlite"
                                          << "blocker";
    QTest::addRow("it is a folder") << "history.sqlite"
                                    << "history.sqlite/";
}

void TestAnswerHistory::cannotSave()
{
    QFETCH(QString, file);
    QFETCH(QString, inTheWay);
    QTemporaryDir folder;
    // A trailing slash means a folder at the history's own path; otherwise a plain file takes the
    // name its folder would need.
    if (inTheWay.endsWith(QLatin1Char('/')))
        QVERIFY(QDir(folder.path()).mkpath(inTheWay));
    else
        QVERIFY(writeFile(folder.filePath(inTheWay), "not a folder"));
    const QString path = folder.filePath(file);

    AnswerHistory history;
    QSignalSpy problems(&history, &AnswerHistory::problem);
    // The program shows it in a message box, which only its own thread may do.
    QList<QThread *> told;
    // A direct connection runs the lambda in the thread that emits, so the list records the thread
    // in which problem is emitted.
    QObject::connect(
        &history, &AnswerHistory::problem, this, [&told] { told << QThread::currentThread(); },
        Qt::DirectConnection);
    history.open(path);
    // Opening does not mark the history read-only, although its file cannot be made.
    QVERIFY(!history.isReadOnly());
    for (int pass = 0; pass < 3; ++pass) {
        history.record(QStringLiteral("word"), AnswerHistory::Forward, AnswerHistory::Recall, false,
                       true);
        history.endPass();
        history.flush();
    }
    // The exercises go on with the boxes in memory.
    QCOMPARE(history.review(QStringLiteral("word"), AnswerHistory::Forward).misses, 3);
    QCOMPARE(problems.count(), 1);
    QCOMPARE(told, QList<QThread *>{QThread::currentThread()});
    const QString text = problems.at(0).at(0).toString();
    const QString head = QStringLiteral("Историю ответов не удаётся сохранить:\n");
    const QString tail = QStringLiteral("\nУпражнения можно продолжать.");
    QVERIFY2(text.startsWith(head) && text.endsWith(tail), qPrintable(text));
    // Besides its fixed opening and closing lines, the message has to carry some text of its own
    // about why saving failed.
    QVERIFY2(text.size() > head.size() + tail.size(), qPrintable(text));

    // Once the way is clear, the answers kept meanwhile are written, the oldest first.
    const QString obstacle = folder.filePath(inTheWay);
    // Removes the obstacle, recursively when it is a folder, so the history's file can now be
    // made.
    QVERIFY(QFileInfo(obstacle).isDir() ? QDir(obstacle).removeRecursively()
                                        : QFile::remove(obstacle));
    history.record(QStringLiteral("word"), AnswerHistory::Forward, AnswerHistory::Recall, true,
                   true);
    history.flush();
    // One flush writes the three kept answers and the new one, oldest first.
    QCOMPARE(rows(path, QStringLiteral("SELECT right FROM answers ORDER BY id")),
             QStringList({"0", "0", "0", "1"}));
    // The right answer comes on the same day as the misses, so the word stays in box 1 with its
    // three misses.
    QCOMPARE(rows(path, QStringLiteral("SELECT box, misses FROM reviews")), QStringList{"1|3"});
    QCOMPARE(problems.count(), 1);
}

void TestAnswerHistory::defaultPath_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("fileName");

    // Each user name becomes part of the file name: letters of any script, digits, '_' and '-'
    // stay, and every other character becomes '_', so "../x" gives "___x".
    QTest::addRow("plain") << "anna"
                           << "history-anna.sqlite";
    QTest::addRow("letters of any script") << "Иван_Петров-2"
                                           << "history-Иван_Петров-2.sqlite";
    QTest::addRow("parent folder") << "../x"
                                   << "history-___x.sqlite";
    QTest::addRow("two parents") << "../../.."
                                 << "history-________.sqlite";
    QTest::addRow("slash") << "/"
                           << "history-_.sqlite";
    QTest::addRow("absolute path") << "/etc/passwd"
                                   << "history-_etc_passwd.sqlite";
    QTest::addRow("backslashes") << "..\\..\\x"
                                 << "history-______x.sqlite";
    QTest::addRow("drive") << "C:"
                           << "history-C_.sqlite";
    QTest::addRow("control characters") << "a\nb\tc\x01"
                                        << "history-a_b_c_.sqlite";
    QTest::addRow("nul") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                         << "history-a_b.sqlite";
    QTest::addRow("spaces and dots") << "Anna Maria."
                                     << "history-Anna_Maria_.sqlite";
    // An empty name falls back to "user", and a name of 500 letters is cut to 64.
    QTest::addRow("empty") << ""
                           << "history-user.sqlite";
    QTest::addRow("very long") << QString(500, QLatin1Char('x'))
                               << "history-" + QString(64, QLatin1Char('x')) + ".sqlite";
}

void TestAnswerHistory::defaultPath()
{
    QFETCH(QString, user);
    QFETCH(QString, fileName);
    // The folder under XDG_DATA_HOME that the history's file is expected in.
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/memorant");
    // The folder is removed first, so the check below proves defaultPath creates it.
    QDir(folder).removeRecursively();
    const QString path = AnswerHistory::defaultPath(user);
    const QFileInfo info(path);
    QCOMPARE(info.fileName(), fileName);
    QCOMPARE(info.absolutePath(), QDir(folder).absolutePath());
    QVERIFY(QFileInfo(folder).isDir());
}

void TestAnswerHistory::olderFolder_data()
{
    // What stands in the older folder and in the one folder before the path is asked for:
    // "history", "log" (with its log), "link" (a link to a history elsewhere), or nothing.
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("moved");
    QTest::addRow("a history") << "history"
                               << "" << true;
    QTest::addRow("a history with its log") << "log"
                                            << "" << true;
    QTest::addRow("one in both folders") << "history"
                                         << "history" << false;
    QTest::addRow("a link") << "link"
                            << "" << false;
    QTest::addRow("nothing") << ""
                             << "" << false;
}

// A history of an earlier version, in the folder named after the program's file, moves into the
// program's one data folder once, with every byte; nothing else is moved or overwritten.
void TestAnswerHistory::olderFolder()
{
    QFETCH(QString, older);
    QFETCH(QString, current);
    QFETCH(bool, moved);
    const QString name = QStringLiteral("/history-anna.sqlite");
    const QString olderFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString folder = AnswerHistory::dataFolder();
    // The old location comes from QStandardPaths and the new one from dataFolder; if they were the
    // same there would be nothing to move.
    QVERIFY(olderFolder != folder);
    QDir(olderFolder).removeRecursively();
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(olderFolder));
    QVERIFY(QDir().mkpath(folder));
    QTemporaryDir elsewhere;
    // Writes the given bytes as a whole new file, creating it.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    if (older == "history" || older == "log")
        write(olderFolder + name, "older history");
    if (older == "log")
        write(olderFolder + name + "-wal", "its log");
    if (older == "link") {
        write(elsewhere.filePath("h.sqlite"), "somewhere else");
        // The older folder holds only a link to a history elsewhere, which must be left in place.
        QVERIFY(QFile::link(elsewhere.filePath("h.sqlite"), olderFolder + name));
    }
    if (current == "history")
        write(folder + name, "current history");

    // Asking for the path is what moves an older history across.
    QCOMPARE(AnswerHistory::defaultPath(QStringLiteral("anna")), folder + name);
    // Reads a file's bytes, or a marker when there is none, so that a missing file is told apart
    // from any content.
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    if (moved) {
        QCOMPARE(bytes(folder + name), QByteArray("older history"));
        QVERIFY(!QFileInfo::exists(olderFolder + name));
        // A write-ahead log beside the older history moves with it; without one, none appears in
        // the current folder.
        QCOMPARE(bytes(folder + name + "-wal"),
                 older == "log" ? QByteArray("its log") : QByteArray("(none)"));
        QVERIFY(!QFileInfo::exists(olderFolder + name + "-wal"));
    } else {
        // When nothing moves, the current folder keeps what it had, or stays without a history.
        QCOMPARE(bytes(folder + name),
                 current == "history" ? QByteArray("current history") : QByteArray("(none)"));
        if (older == "history")
            QCOMPARE(bytes(olderFolder + name), QByteArray("older history"));
        if (older == "link") {
            // The link stays a link, and the file it points to keeps its bytes.
            QVERIFY(QFileInfo(olderFolder + name).isSymLink());
            QCOMPARE(bytes(elsewhere.filePath("h.sqlite")), QByteArray("somewhere else"));
        }
    }
}

MEMORANT_TEST_MAIN(TestAnswerHistory)
#include "tst_answerhistory.moc"
