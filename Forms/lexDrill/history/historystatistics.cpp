#include "history/historystatistics.h"

#include "history/answerhistory.h"
#include "history/memorymodel.h"
#include "history/sqliteresult.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

QString readProblem(const QSqlError &error)
{
    if (SqliteResult::isBusy(error))
        return HistoryStatistics::tr("файл занят другой программой");
    if (SqliteResult::isDamaged(error))
        return HistoryStatistics::tr("файл повреждён или не является базой данных");
    if (SqliteResult::primaryCode(error) == SqliteResult::Error)
        return HistoryStatistics::tr("таблицы в файле устроены иначе");
    return HistoryStatistics::tr("ошибка чтения (%1)").arg(error.databaseText());
}

// The last error of SQLite's own calls as the driver would give it.
QSqlError errorOf(sqlite3 *connection)
{
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(connection)),
                     QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(connection)));
}

sqlite3 *connectionOf(const QSqlDatabase &database)
{
    const QVariant handle = database.driver()->handle();
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3 *const *>(handle.data())
               : nullptr;
}

bool isNumber(sqlite3_stmt *statement, int column)
{
    const int type = sqlite3_column_type(statement, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// The box of a stored value as SQLite compares it: a number that is no box counts in the first
// box, or the last when beyond it; a text or blob, greater than any number, in the last too;
// nothing at all in the first.
int storedBox(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
        const qint64 box = sqlite3_column_int64(statement, column);
        return box >= 2 ? int(std::min<qint64>(box, 5)) : 1;
    }
    case SQLITE_FLOAT: {
        const double box = sqlite3_column_double(statement, column);
        if (box >= 5)
            return 5;
        return box == 2 || box == 3 || box == 4 ? int(box) : 1;
    }
    case SQLITE_NULL:
        return 1;
    default:
        return 5;
    }
}

} // namespace

MemoryModel HistoryStatistics::storedModel(const QSqlDatabase &database)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT value FROM model WHERE name = 'parameters'")) ||
        !query.next())
        return MemoryModel();
    const QStringList numbers =
        query.value(0).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (numbers.size() != MemoryModel::parameterCount)
        return MemoryModel();
    MemoryModel::Parameters parameters{};
    for (int i = 0; i < MemoryModel::parameterCount; ++i) {
        bool ok = false;
        parameters[size_t(i)] = numbers.at(i).toDouble(&ok);
        if (!ok)
            return MemoryModel();
    }
    return MemoryModel(parameters);
}

void HistoryStatistics::addError(const QString &text)
{
    if (!errors.contains(text))
        errors << text;
}

HistoryStatistics HistoryStatistics::read(const QString &path, qint64 today)
{
    HistoryStatistics result;
    const qint64 firstDay = today - dayCount + 1;
    result.days.reserve(dayCount);
    for (int i = 0; i < dayCount; ++i)
        result.days.append({firstDay + i, 0, 0, 0});
    result.forecast.reserve(forecastDays);
    for (int i = 1; i <= forecastDays; ++i)
        result.forecast.append({today + i, 0});

    // The learner who never answered has no file yet, and reading must not make one.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return result;
    if (!file.isFile()) {
        result.addError(tr("это не файл"));
        return result;
    }
    const QString driver = QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        result.addError(tr("нет драйвера баз данных SQLite"));
        return result;
    }

    // A file written ahead cannot be read where it lies when SQLite can neither open nor make the
    // index shared with its log, as in a folder closed for writing: its copy is read instead.
    if (!result.readDatabase(path, today))
        result.readCopy(path, today);
    return result;
}

bool HistoryStatistics::readDatabase(const QString &path, qint64 today)
{
    const QString driver = QStringLiteral("QSQLITE");
    // A name of its own, so that statistics read on several threads, or while the history writes
    // through its own connection, never share one.
    const QString connection =
        QStringLiteral("HistoryStatistics-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool inReach = true;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driver, connection);
        database.setDatabaseName(path);
        // Read-only also means that SQLite never creates the file, should it vanish meanwhile;
        // the timeout lets a pass being written finish instead of failing at once.
        database.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (!database.open()) {
            inReach = !SqliteResult::isOutOfReach(database.lastError());
            if (inReach)
                addError(readProblem(database.lastError()));
        } else {
            inReach = readFrom(database, today);
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return inReach;
}

void HistoryStatistics::readCopy(const QString &path, qint64 today)
{
    const QString cannotRead = tr("файл не удаётся прочитать ни на месте, ни в копии");
    QTemporaryDir folder;
    if (!folder.isValid()) {
        addError(cannotRead);
        return;
    }
    const QString copy = folder.filePath(QStringLiteral("history.sqlite"));
    // The log holds the answers of the last passes until they are merged into the file.
    const QString log = path + QStringLiteral("-wal");
    if (!QFile::copy(path, copy) ||
        (QFileInfo(log).isFile() && !QFile::copy(log, copy + QStringLiteral("-wal")))) {
        addError(cannotRead);
        return;
    }
    if (!readDatabase(copy, today))
        addError(cannotRead);
}

bool HistoryStatistics::readFrom(const QSqlDatabase &database, qint64 today)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);

    // SQLite reads the header only at the first statement: this is where a file that is no
    // database at all shows, and one that cannot be read where it lies.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        if (SqliteResult::isOutOfReach(query.lastError()))
            return false;
        addError(readProblem(query.lastError()));
        return true;
    }
    if (query.value(0).toLongLong() > AnswerHistory::schemaVersion)
        addError(tr("она записана более новой версией программы"));

    QSet<QString> tables;
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        addError(readProblem(query.lastError()));
        return true;
    }
    while (query.next())
        tables.insert(query.value(0).toString());
    const bool hasAnswers = tables.contains(QStringLiteral("answers"));
    const bool hasReviews = tables.contains(QStringLiteral("reviews"));
    if (!hasAnswers && !hasReviews)
        addError(tr("в файле нет истории ответов"));
    else if (!hasAnswers)
        addError(tr("в файле нет самих ответов"));
    else if (!hasReviews)
        addError(tr("в файле нет коробок слов"));

    if (hasAnswers) {
        // A count a day, a search of the index on (day, first) that never touches the answers
        // themselves. With a million answers this takes half the time of one pass over the days
        // grouped, which evaluates an expression for every answer.
        if (run(query,
                QStringLiteral(
                    "WITH RECURSIVE recent(day) AS "
                    "(SELECT ? UNION ALL SELECT day + 1 FROM recent WHERE day < ?) "
                    "SELECT day, (SELECT count(*) FROM answers WHERE answers.day = recent.day) "
                    "FROM recent"),
                {days.first().day, days.last().day})) {
            while (query.next()) {
                const qint64 index = query.value(0).toLongLong() - days.first().day;
                if (index < 0 || index >= days.size())
                    continue;
                days[index].answers = query.value(1).toInt();
            }
        }
        // The first answer of the day to each word, as SQLite gives the other columns of the row
        // of the smallest id in a group: a reading of the last days' answers alone.
        if (run(query,
                QStringLiteral("SELECT day, count(*), total(firstRight) FROM "
                               "(SELECT day, \"right\" = 1 AS firstRight, min(id) FROM answers "
                               "WHERE day BETWEEN ? AND ? GROUP BY day, word, direction) "
                               "GROUP BY day"),
                {days.first().day, days.last().day})) {
            while (query.next()) {
                const qint64 index = query.value(0).toLongLong() - days.first().day;
                if (index < 0 || index >= days.size())
                    continue;
                days[index].words = query.value(1).toInt();
                days[index].firstRight = query.value(2).toInt();
            }
        }
        if (run(query, QStringLiteral("SELECT count(*) FROM answers")) && query.next())
            answers = query.value(0).toLongLong();
        // The mark is in no index: every answer of the last days is read for it, which with a
        // million answers costs more than all the rest together. An index of the marked answers
        // alone on (day, first) would answer this statement by itself.
        if (columnsOf(query, QStringLiteral("answers")).contains(QStringLiteral("scheduled")) &&
            run(query,
                QStringLiteral("SELECT count(*), sum(\"first\" = 1) FROM answers "
                               "WHERE scheduled = 1 AND day BETWEEN ? AND ?"),
                {days.first().day, days.last().day}) &&
            query.next()) {
            scheduledAnswers = query.value(0).toInt();
            scheduledRight = query.value(1).toInt();
        }
    }

    if (hasReviews) {
        const QStringList columns = columnsOf(query, QStringLiteral("reviews"));
        // A history written before the memory model has none: every word counts all the same.
        const bool withMemory = columns.contains(QStringLiteral("stability")) &&
                                columns.contains(QStringLiteral("last"));
        readReviews(database, today,
                    withMemory && tables.contains(QStringLiteral("model")) ? storedModel(database)
                                                                           : MemoryModel(),
                    withMemory);
        if (run(query,
                QStringLiteral("SELECT word, direction, misses FROM reviews WHERE misses > 0 "
                               "ORDER BY misses DESC, word, direction LIMIT ?"),
                {missedCount})) {
            while (query.next())
                mostMissed.append(
                    {query.value(0).toString(), query.value(1).toInt(), query.value(2).toInt()});
        }
    }
    return true;
}

void HistoryStatistics::readReviews(const QSqlDatabase &database, qint64 today,
                                    const MemoryModel &model, bool withMemory)
{
    // One pass for all of it, through SQLite's own calls on the driver's connection: in SQL the
    // forecast would take a second pass and the recall a power function that not every SQLite
    // has, and the driver would make a value of every field of every row.
    sqlite3 *const connection = connectionOf(database);
    if (!connection) {
        addError(readProblem(QSqlError(QString(), QStringLiteral("no SQLite connection"),
                                       QSqlError::ConnectionError)));
        return;
    }
    const char *const text = withMemory ? "SELECT box, due, stability, last FROM reviews"
                                        : "SELECT box, due FROM reviews";
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, text, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        addError(readProblem(errorOf(connection)));
        return;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(statement, sqlite3_finalize);
    std::array<int, 5> counted{};
    std::array<int, forecastDays> ahead{};
    int due = 0, learnt = 0;
    double recall = 0;
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        ++counted[size_t(storedBox(statement, 0) - 1)];
        // As SQLite compares them: a text is no day at all, a fraction of a day is due no day
        // ahead.
        const int dueType = sqlite3_column_type(statement, 1);
        if (dueType == SQLITE_INTEGER) {
            const qint64 day = sqlite3_column_int64(statement, 1);
            if (day <= today)
                ++due;
            else if (day <= today + forecastDays)
                ++ahead[size_t(day - today - 1)];
        } else if (dueType == SQLITE_FLOAT && sqlite3_column_double(statement, 1) <= today) {
            ++due;
        }
        if (withMemory && isNumber(statement, 2) && isNumber(statement, 3)) {
            const double stability = sqlite3_column_double(statement, 2);
            if (stability > 0) {
                ++learnt;
                const double elapsed =
                    std::max(double(today) - sqlite3_column_double(statement, 3), 0.0);
                recall += model.recall(elapsed, std::clamp(stability, MemoryModel::minimumStability,
                                                           MemoryModel::maximumStability));
            }
        }
    }
    if (stepped != SQLITE_DONE) {
        addError(readProblem(errorOf(connection)));
        return;
    }
    boxes = counted;
    words = 0;
    for (const int count : counted)
        words += count;
    dueToday = due;
    for (int i = 0; i < forecastDays; ++i)
        forecast[i].words = ahead[size_t(i)];
    learntWords = learnt;
    averageRecall = learnt > 0 ? recall / learnt : 0;
}

QStringList HistoryStatistics::columnsOf(QSqlQuery &query, const QString &table)
{
    QStringList names;
    if (run(query, QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        while (query.next())
            names << query.value(1).toString();
    }
    return names;
}

bool HistoryStatistics::run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    bool done = query.prepare(statement);
    if (done) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        done = query.exec();
    }
    if (!done)
        addError(readProblem(query.lastError()));
    return done;
}
