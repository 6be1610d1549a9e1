/*
 * Counts the reviews that the words with a memory would need over the next days at a given
 * retention, simulating each word answered right whenever it comes due. read opens the history
 * through a uniquely named read-only SQLite connection, loads the stored model and each word's
 * state, and hands them to the constructor. The constructor drops new words and mends the rest
 * with the scheduler's repair. reviews then runs a scheduler of its own at the asked retention
 * over those mended states, so a forecast can be asked for many retentions without reading again.
 */
#include "history/retentionforecast.h"

#include "history/historystatistics.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>

RetentionForecast::RetentionForecast(const MemoryModel &model, const QList<ReviewState> &stored,
                                     qint64 today)
    : model(model), today(today)
{
    const ReviewScheduler scheduler(model);
    states.reserve(stored.size());
    for (ReviewState state : stored) {
        if (state.isNew())
            continue;
        // Mended against the forecast's today, so last and due days lie within reach of it; a
        // state from before the model gets the memory its box stands for here.
        scheduler.repair(state, today);
        states << state;
    }
}

qint64 RetentionForecast::reviews(double retention) const
{
    const ReviewScheduler scheduler(model, retention);
    // end is exclusive: with days 30 the count takes in today and the 29 days after it.
    const qint64 end = today + days;
    qint64 count = 0;
    for (ReviewState state : states) {
        // A word due before today at this retention is answered today; each answer puts the next
        // at least a day later, so that the days run out.
        qint64 day = std::max(today, scheduler.dueDay(state));
        while (day < end) {
            ++count;
            // Answered right means grade Good; the new due day is counted from day, which becomes
            // the last answer.
            state = scheduler.next(state, true, day);
            day = state.due;
        }
    }
    return count;
}

RetentionForecast RetentionForecast::read(const QString &path, qint64 today)
{
    RetentionForecast result;
    result.today = today;
    // The learner who never answered has no file yet, and reading must not make one.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return result;
    // Something at path that is not a plain file, such as a directory, counts as unreadable.
    if (!file.isFile()) {
        result.unreadable = true;
        return result;
    }
    const QString connection =
        QStringLiteral("RetentionForecast-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    MemoryModel model;
    QList<ReviewState> states;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        database.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (!database.open()) {
            result.unreadable = true;
        } else {
            model = HistoryStatistics::storedModel(database);
            QSqlQuery query(database);
            query.setForwardOnly(true);
            // A history written before the memory model has boxes alone: the scheduler gives
            // each word the memory its box stands for.
            bool read = query.exec(QStringLiteral(
                "SELECT box, due, misses, stability, difficulty, last FROM reviews"));
            if (!read)
                read = query.exec(QStringLiteral("SELECT box, due, misses FROM reviews"));
            result.unreadable = !read;
            // Six columns means the first query worked; the fallback yields three, and the memory
            // fields stay at their defaults for repair to fill from the box.
            const bool withMemory = read && query.record().count() == 6;
            while (read && query.next()) {
                ReviewState state;
                state.box = query.value(0).toInt();
                state.due = query.value(1).toLongLong();
                state.misses = query.value(2).toInt();
                if (withMemory) {
                    state.stability = query.value(3).toDouble();
                    state.difficulty = query.value(4).toDouble();
                    state.last = query.value(5).toLongLong();
                }
                states << state;
            }
            // An error while stepping through rows marks the history unreadable, even after some
            // states were read.
            if (read && query.lastError().isValid())
                result.unreadable = true;
        }
    }
    // The database and query lived in the block above, so no handle to the connection remains when
    // it is removed.
    QSqlDatabase::removeDatabase(connection);
    if (result.unreadable)
        return result;
    // The constructor repairs each state and drops the new ones.
    return RetentionForecast(model, states, today);
}
