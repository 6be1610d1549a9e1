/*
 * Builds answer-history databases for tests in one pattern. withDatabase opens a private
 * connection, and writeTables creates the schema up to a version. It fills the tables inside one
 * transaction and only then builds the indexes and sets user_version. write() fills from given
 * rows through batching inserters. generate() has SQLite make the answers with a recursive query,
 * then replays the same pseudo-random draws in C++ to mark scheduled answers and compute review
 * rows. Each step returns a problem string, empty on success, and the first non-empty one stops
 * the work.
 */
#include "historydata.h"

#include "history/historyschema.h"
#include "history/reviewscheduler.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The Julian day number of 1970-01-01, so day d begins (d - 2440588) * msecsPerDay milliseconds
// after the Unix epoch.
constexpr qint64 unixEpochJulianDay = 2440588;
constexpr qint64 msecsPerDay = 86400000;

// Opens path on a connection of its own for the length of work, which returns what went wrong.
QString withDatabase(const QString &path, const std::function<QString(QSqlDatabase &)> &work)
{
    // A UUID in the name keeps this connection apart from any other connection the program has
    // open.
    const QString connection =
        QStringLiteral("HistoryData-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString problem;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        if (!database.open())
            problem = database.lastError().text();
        else
            problem = work(database);
        database.close();
    }
    // The database handle was destroyed at the end of the block above, as Qt expects before it
    // removes a connection.
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

QString run(QSqlQuery &query, const QString &statement)
{
    // An empty string means success; a failure carries the statement in front of SQLite's message.
    if (query.exec(statement))
        return {};
    return statement + QStringLiteral(": ") + query.lastError().text();
}

QString runAll(QSqlDatabase &database, const QStringList &statements)
{
    QSqlQuery query(database);
    // Stops at the first failing statement; the statements after it are not run.
    for (const QString &statement : statements) {
        const QString problem = run(query, statement);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

void removeDatabaseFiles(const QString &path)
{
    // Removes the file and SQLite's journal, write-ahead log and shared-memory files, so the new
    // database starts from nothing.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// The bulk generator fills the tables first and builds the indexes afterwards, which SQLite does
// much faster than keeping them sorted row by row; a throw-away file needs no journal either.
QString writeTables(QSqlDatabase &database, int version,
                    const std::function<QString(QSqlDatabase &)> &fill)
{
    QStringList statements;
    // Collects the statements of steps 0 to version - 1, capped at HistorySchema::version; version
    // 0 gives no tables.
    for (int from = 0; from < std::min(version, int(HistorySchema::version)); ++from)
        statements += HistorySchema::step(from);
    QStringList tables, indexes;
    for (const QString &statement : statements)
        (statement.startsWith(QLatin1String("CREATE INDEX")) ? indexes : tables) << statement;
    QString problem = runAll(database, QStringList{QStringLiteral("PRAGMA journal_mode = OFF"),
                                                   QStringLiteral("PRAGMA synchronous = OFF")} +
                                           tables);
    if (!problem.isEmpty())
        return problem;
    // The fill and the indexes share one transaction, so a failure in either rolls back every row.
    if (!database.transaction())
        return database.lastError().text();
    problem = fill(database);
    if (problem.isEmpty())
        problem = runAll(database, indexes);
    if (!problem.isEmpty()) {
        database.rollback();
        return problem;
    }
    if (!database.commit())
        return database.lastError().text();
    // user_version is written only after the commit, so a failed fill leaves a database whose
    // user_version was never set.
    return runAll(database, {QStringLiteral("PRAGMA user_version = %1").arg(version)});
}

// Inserts rows many at a time: one statement of a hundred rows costs little more than one of a
// single row, so a million rows take seconds instead of most of a minute.
class RowInserter
{
public:
    RowInserter(QSqlDatabase &database, const QString &table, const QStringList &columns)
        : database(database), table(table), columns(columns), full(database)
    {
        // One prepared statement of 100 rows is reused for every full batch.
        full.prepare(statement(rowsPerStatement));
        waiting.reserve(rowsPerStatement * columns.size());
    }
    QString add(const QVariantList &row)
    {
        waiting += row;
        // Rows wait until 100 are queued. Values are bound by position, so each row must match the
        // columns in number and order.
        if (waiting.size() < rowsPerStatement * columns.size())
            return {};
        return run(full);
    }
    QString finish()
    {
        if (waiting.isEmpty())
            return {};
        QSqlQuery rest(database);
        // The tail gets a statement sized to the rows left: 250 rows go as two full batches, then
        // one of 50 here.
        if (!rest.prepare(statement(int(waiting.size() / columns.size()))))
            return rest.lastError().text();
        return run(rest);
    }

private:
    static constexpr int rowsPerStatement = 100;

    QString statement(int rows) const
    {
        // Builds "(?,?,...)" with one mark per column and repeats it once per row. Columns a and b
        // with 2 rows give INSERT INTO t (a,b) VALUES (?,?),(?,?).
        const QString row =
            QLatin1Char('(') +
            QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
            QLatin1Char(')');
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(table, columns.join(QLatin1Char(',')),
                 QStringList(rows, row).join(QLatin1Char(',')));
    }
    QString run(QSqlQuery &query)
    {
        for (int i = 0; i < waiting.size(); ++i)
            query.bindValue(i, waiting.at(i));
        // The queue is emptied before exec, so finish() does not resend a batch that failed.
        waiting.clear();
        if (query.exec())
            return {};
        return query.lastError().text();
    }

    QSqlDatabase &database;
    QString table;
    QStringList columns;
    QSqlQuery full;
    QVariantList waiting;
};

class AnswerInserter : public RowInserter
{
public:
    AnswerInserter(QSqlDatabase &database, int version)
        : RowInserter(database, QStringLiteral("answers"), columnsOf(version)),
          withMark(version >= 3)
    {
    }
    QString insert(qint64 id, const HistoryData::Answer &answer)
    {
        // Time 0 becomes noon UTC of the day: day 2440589 gives 86400000 + 43200000 = 129600000.
        const qint64 time = answer.time != 0
                                ? answer.time
                                : (answer.day - unixEpochJulianDay) * msecsPerDay + msecsPerDay / 2;
        QVariantList row{id, answer.word, answer.direction, answer.exercise};
        row << (answer.right ? 1 : 0) << (answer.first ? 1 : 0) << time << answer.day;
        if (withMark)
            row << (answer.scheduled ? QVariant(*answer.scheduled ? 1 : 0) : QVariant());
        return add(row);
    }

private:
    static QStringList columnsOf(int version)
    {
        QStringList columns{"id",        "word",      "direction", "exercise",
                            "\"right\"", "\"first\"", "time",      "day"};
        if (version >= 3)
            columns << QStringLiteral("scheduled");
        return columns;
    }
    bool withMark;
};

class ReviewInserter : public RowInserter
{
public:
    ReviewInserter(QSqlDatabase &database, int version)
        : RowInserter(database, QStringLiteral("reviews"), columnsOf(version)),
          withMemory(version >= 3)
    {
    }
    QString insert(const HistoryData::Review &review)
    {
        // Before version 3 the table has no memory columns, so only five values are bound.
        if (!withMemory)
            return add({review.word, review.direction, review.box, review.due, review.misses});
        // A row given only a box gets the memory that box stands for, as a history of boxes
        // gets it when it is taken to the memory model.
        const bool boxOnly = review.stability == 0 && review.difficulty == 0 && review.box > 0;
        // The interval doubles with each box up to box 5. Box 3 gives stability 4, difficulty 5
        // and last = due - 4. Box 7 is clamped to 5, giving 16.
        const double interval = double(1 << (std::clamp(review.box, 1, 5) - 1));
        return add({review.word, review.direction, review.box, review.due, review.misses,
                    boxOnly ? interval : review.stability, boxOnly ? 5.0 : review.difficulty,
                    boxOnly ? review.due - qint64(interval) : review.last});
    }

private:
    static QStringList columnsOf(int version)
    {
        QStringList columns{"word", "direction", "box", "due", "misses"};
        if (version >= 3)
            columns << QStringList{"stability", "difficulty", "last"};
        return columns;
    }
    bool withMemory;
};

// The pseudo-random draws of a generated history: the draw of answer i is a mix of i alone, so
// that SQLite can make the answers itself, which is many times faster than binding a million rows,
// while the same formula here follows every word through its review boxes. It uses only what
// SQLite's 64-bit integers do exactly as C++ does (no overflow for i below 2^24, no exclusive or).
class Draw
{
public:
    constexpr Draw(quint64 multiplier, quint64 offset) : multiplier(multiplier), offset(offset) {}

    quint64 at(qint64 i) const
    {
        // a stays below 2^32, and i below 2^24 keeps i * multiplier below 2^56 and a * mixer below
        // 2^63, so every product fits SQLite's signed 64-bit integers.
        const quint64 a = (quint64(i) * multiplier + offset) % modulus;
        // The result has 24 bits. For wordDraw.at(0), (17 * 1103515245) % 2^32 = 1579889981, which
        // shifted right by 8 gives 6171445.
        return ((a * mixer + (a >> 15)) % modulus) >> 8;
    }
    // The same for the SQL expression i.
    QString sql(const QString &i) const
    {
        // Each step of at() is nested in parentheses, so SQLite applies the steps in the same
        // order as the C++ code.
        const QString a = QStringLiteral("((%1 * %2 + %3) % %4)")
                              .arg(i, QString::number(multiplier), QString::number(offset),
                                   QString::number(modulus));
        return QStringLiteral("((((%1 * %2) + (%1 >> 15)) % %3) >> 8)")
            .arg(a, QString::number(mixer), QString::number(modulus));
    }

private:
    static constexpr quint64 modulus = quint64(1) << 32;
    static constexpr quint64 mixer = 1103515245;
    quint64 multiplier;
    quint64 offset;
};

// One draw picks the word, the other the direction, the exercise and the judgement.
constexpr Draw wordDraw(2654435761u, 17);
constexpr Draw answerDraw(2246822519u, 29);
constexpr int rightPercent = 80;
constexpr int firstPercent = 85; // of the right answers

} // namespace

QStringList HistoryData::schema()
{
    return HistorySchema::statements();
}

QString HistoryData::execute(const QString &path, const QStringList &statements)
{
    return withDatabase(path, [&](QSqlDatabase &database) { return runAll(database, statements); });
}

QString HistoryData::write(const QString &path, const QList<Answer> &answers,
                           const QList<Review> &reviews, int version)
{
    removeDatabaseFiles(path);
    return withDatabase(path, [&](QSqlDatabase &database) {
        return writeTables(database, version, [&](QSqlDatabase &database) {
            AnswerInserter answerInserter(database, version);
            for (int i = 0; i < answers.size(); ++i) {
                const QString problem = answerInserter.insert(i + 1, answers.at(i));
                if (!problem.isEmpty())
                    return problem;
            }
            QString problem = answerInserter.finish();
            if (!problem.isEmpty())
                return problem;
            ReviewInserter reviewInserter(database, version);
            for (const Review &review : reviews) {
                problem = reviewInserter.insert(review);
                if (!problem.isEmpty())
                    return problem;
            }
            return reviewInserter.finish();
        });
    });
}

QString HistoryData::generate(const QString &path, qint64 answers, int days, int words,
                              qint64 today)
{
    // The 2^24 cap keeps the draws within the ranges Draw relies on; days and words must each be
    // at least 1.
    if (answers < 0 || answers >= (qint64(1) << 24) || days < 1 || words < 1)
        return QStringLiteral("cannot generate %1 answers over %2 days on %3 words")
            .arg(answers)
            .arg(days)
            .arg(words);
    // today is the last of the days: 30 days ending at 2460000 start at 2459971.
    const qint64 firstDay = today - days + 1;
    // The recursion makes each answer's two draws once; the answers are made from them.
    const QString next = QStringLiteral("(i + 1)");
    // The CTE n yields one row per answer with its two draws, and the WHERE on the seed row makes
    // zero answers insert nothing. From a, direction is bit 0, exercise is (a >> 1) % 3 and right
    // is (a >> 3) % 100 < 80. First needs right plus (a >> 10) % 100 < 85. The day is firstDay + i
    // * days / answers in integer division. The time is 8:00 UTC of that day plus 4 seconds for
    // each i % 10000.
    const QString insertAnswers =
        QStringLiteral(
            "WITH RECURSIVE n(i, w, a) AS (SELECT 0, %1, %2 WHERE %3 > 0 UNION ALL "
            "SELECT i + 1, %4, %5 FROM n WHERE i + 1 < %3) "
            "INSERT INTO answers (id, word, direction, exercise, \"right\", \"first\", time, day, "
            "scheduled) "
            "SELECT i + 1, 'word' || (w % %6), a % 2, (a >> 1) % 3, r, r AND (a >> 10) % 100 < %7, "
            "(day - %8) * %9 + 28800000 + (i % 10000) * 4000, day, 0 "
            "FROM (SELECT i, w, a, (a >> 3) % 100 < %10 AS r, %11 + i * %12 / %3 AS day FROM n)")
            .arg(wordDraw.sql(QStringLiteral("0")), answerDraw.sql(QStringLiteral("0")),
                 QString::number(answers), wordDraw.sql(next), answerDraw.sql(next),
                 QString::number(words), QString::number(firstPercent),
                 QString::number(unixEpochJulianDay), QString::number(msecsPerDay),
                 QString::number(rightPercent), QString::number(firstDay), QString::number(days));

    removeDatabaseFiles(path);
    return withDatabase(path, [&](QSqlDatabase &database) {
        return writeTables(database, AnswerHistory::schemaVersion, [&](QSqlDatabase &database) {
            QSqlQuery query(database);
            QString problem = run(query, insertAnswers);
            if (!problem.isEmpty())
                return problem;
            // Two states per word, indexed word * 2 + direction, matching the SQL's a % 2.
            std::vector<ReviewState> states(size_t(words) * 2);
            const ReviewScheduler scheduler;
            QStringList scheduled;
            // Replays the same draws and day formula as the SQL, so each state sees exactly the
            // answers SQLite inserted, in id order.
            for (qint64 i = 0; i < answers; ++i) {
                const quint64 draw = answerDraw.at(i);
                const bool right = (draw >> 3) % 100 < rightPercent;
                const size_t word = wordDraw.at(i) % quint64(words);
                ReviewState &state = states[word * 2 + draw % 2];
                // For 10 answers over 5 days, answer 3 falls on firstDay + 15 / 10 = firstDay + 1.
                const qint64 day = firstDay + i * days / answers;
                // Scheduling is judged on the state before this answer, so the check must come
                // before next().
                if (ReviewScheduler::isScheduled(state, day))
                    scheduled << QString::number(i + 1);
                state = scheduler.next(state, right, day);
            }
            // A thousand marks a statement: one statement an answer would take longer than all
            // the rest of the generation.
            constexpr int marksPerStatement = 1000;
            for (qsizetype from = 0; from < scheduled.size(); from += marksPerStatement) {
                problem = run(
                    query, QStringLiteral("UPDATE answers SET scheduled = 1 WHERE id IN (%1)")
                               .arg(scheduled.mid(from, marksPerStatement).join(QLatin1Char(','))));
                if (!problem.isEmpty())
                    return problem;
            }
            ReviewInserter reviewInserter(database, AnswerHistory::schemaVersion);
            for (size_t i = 0; i < states.size(); ++i) {
                const ReviewState &state = states[i];
                // States still new get no review row.
                if (state.isNew())
                    continue;
                // State i belongs to word i / 2 in direction i % 2, undoing the index used above.
                problem = reviewInserter.insert({QStringLiteral("word%1").arg(i / 2), int(i % 2),
                                                 state.box, state.due, state.misses,
                                                 state.stability, state.difficulty, state.last});
                if (!problem.isEmpty())
                    return problem;
            }
            return reviewInserter.finish();
        });
    });
}
