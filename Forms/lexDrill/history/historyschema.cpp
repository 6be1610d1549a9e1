/*
 * Keeps the history database's layout as numbered steps. step gives the statements that take one
 * version to the next, and statements chains every step from 0 for a new file. tables names the
 * tables a version must hold, and reviewState turns one reviews row into a ReviewState.
 */
#include "history/historyschema.h"

#include "history/reviewscheduler.h"

#include <QSqlQuery>
#include <QVariant>

// The ALTER TABLE statements of step 2 have no IF NOT EXISTS, so SQLite rejects them on a database
// that already has those columns; run them only on a version 2 database.
QStringList HistorySchema::step(int fromVersion)
{
    switch (fromVersion) {
    case 0:
        return {
            QStringLiteral("CREATE TABLE IF NOT EXISTS answers(id INTEGER PRIMARY KEY, word TEXT, "
                           "direction INTEGER, exercise INTEGER, right INTEGER, first INTEGER, "
                           "time INTEGER, day INTEGER)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS reviews(word TEXT, direction INTEGER, "
                           "box INTEGER, due INTEGER, misses INTEGER, "
                           "PRIMARY KEY(word, direction)) WITHOUT ROWID")};
    case 1:
        return {QStringLiteral("CREATE INDEX IF NOT EXISTS answers_day ON answers(day, first)"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS reviews_misses ON reviews(misses)")};
    case 2:
        return {QStringLiteral("ALTER TABLE reviews ADD COLUMN stability REAL"),
                QStringLiteral("ALTER TABLE reviews ADD COLUMN difficulty REAL"),
                QStringLiteral("ALTER TABLE reviews ADD COLUMN last INTEGER"),
                QStringLiteral("ALTER TABLE answers ADD COLUMN scheduled INTEGER"),
                QStringLiteral("CREATE TABLE IF NOT EXISTS model(name TEXT PRIMARY KEY, value) "
                               "WITHOUT ROWID"),
                QStringLiteral("CREATE INDEX IF NOT EXISTS answers_scheduled ON answers(day, "
                               "\"first\") WHERE scheduled = 1")};
    // Version 3 and above give no statements, which ends the chain at the current version.
    default:
        return {};
    }
}

QStringList HistorySchema::statements()
{
    QStringList all;
    // With version 3 this joins step(0), step(1) and step(2): the two tables, their indexes, then
    // the columns, table and index of version 3.
    for (int from = 0; from < version; ++from)
        all += step(from);
    return all;
}

QStringList HistorySchema::tables(int version)
{
    QStringList names{QStringLiteral("answers"), QStringLiteral("reviews")};
    if (version >= 3)
        names << QStringLiteral("model");
    return names;
}

ReviewState HistorySchema::reviewState(const QSqlQuery &row)
{
    ReviewState state;
    // The values are read by position, so the query must select these six columns in this order; a
    // NULL reads as zero.
    state.box = row.value(0).toInt();
    state.due = row.value(1).toLongLong();
    state.misses = row.value(2).toInt();
    state.stability = row.value(3).toDouble();
    state.difficulty = row.value(4).toDouble();
    state.last = row.value(5).toLongLong();
    return state;
}
