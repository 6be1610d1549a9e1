#include "historystatistics.h"

#include "answerhistory.h"
#include "reviewscheduler.h"
#include "sqliteresult.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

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

} // namespace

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
        result.days.append({firstDay + i, 0, 0});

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
        // Two counts a day, each a search of the index on (day, first) that never touches the
        // answers themselves. With a million answers this takes half the time of one pass over
        // the days grouped, which evaluates an expression for every answer.
        if (run(query,
                QStringLiteral(
                    "WITH RECURSIVE recent(day) AS "
                    "(SELECT ? UNION ALL SELECT day + 1 FROM recent WHERE day < ?) "
                    "SELECT day, (SELECT count(*) FROM answers WHERE answers.day = recent.day), "
                    "(SELECT count(*) FROM answers "
                    "WHERE answers.day = recent.day AND answers.\"first\" = 1) "
                    "FROM recent"),
                {days.first().day, days.last().day})) {
            while (query.next()) {
                const qint64 index = query.value(0).toLongLong() - days.first().day;
                if (index < 0 || index >= days.size())
                    continue;
                days[index].answers = query.value(1).toInt();
                days[index].firstRight = query.value(2).toInt();
            }
        }
        if (run(query, QStringLiteral("SELECT count(*) FROM answers")) && query.next())
            answers = query.value(0).toLongLong();
    }

    if (hasReviews) {
        // One pass without sorting the words by box. As the scheduler does, a box out of range
        // counts as its nearest one; what is no box at all counts in the first.
        if (run(query,
                QStringLiteral("SELECT count(*), sum(box = 2), sum(box = 3), sum(box = 4), "
                               "sum(box >= 5), sum(due <= ?) FROM reviews"),
                {today}) &&
            query.next()) {
            words = query.value(0).toInt();
            int boxed = 0;
            for (int box = 2; box <= ReviewScheduler::boxes; ++box) {
                boxes[box - 1] = query.value(box - 1).toInt();
                boxed += boxes[box - 1];
            }
            boxes[0] = words - boxed;
            dueToday = query.value(5).toInt();
        }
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
