/*
 * Moves a word's answers and its reviews row from one spelling to another in one direction, on the
 * caller's connection and inside its transaction. apply first reads both spellings' rows and
 * counts the new spelling's answers. When the new spelling has neither, the answers and the row
 * are just given the new key. Otherwise every answer, now under the new spelling, is replayed
 * through the scheduler in the order given. The old row is then deleted and the result written as
 * the new spelling's only row. readRow and run hand any failure back through the caller's
 * QSqlError.
 */
#include "history/historyrename.h"

#include "history/historyschema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// The six columns in the order HistorySchema::reviewState reads them by position; each caller adds
// its own WHERE clause.
const QString rowColumns =
    QStringLiteral("box, due, misses, stability, difficulty, last FROM reviews");

// The row of word in direction; false when the query failed, found false when there is none.
bool readRow(const QSqlDatabase &database, const QString &word, int direction, bool &found,
             ReviewState &state, QSqlError &error)
{
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT ") + rowColumns +
                  QStringLiteral(" WHERE word = ? AND direction = ?"));
    query.addBindValue(word);
    query.addBindValue(direction);
    if (!query.exec()) {
        error = query.lastError();
        return false;
    }
    // A false next() leaves state untouched, and the caller must not use it then.
    found = query.next();
    if (found)
        state = HistorySchema::reviewState(query);
    return true;
}

bool run(QSqlQuery &query, QSqlError &error)
{
    if (query.exec())
        return true;
    error = query.lastError();
    return false;
}
} // namespace

bool HistoryRename::apply(const QSqlDatabase &database, const ReviewScheduler &scheduler,
                          int direction, const QString &oldWord, const QString &newWord,
                          Outcome &outcome, QSqlError &error)
{
    // Reset first, so that an early return, the equal spellings included, reports no merge and no
    // known row.
    outcome = Outcome();
    if (oldWord == newWord)
        return true;
    bool oldFound = false;
    bool newFound = false;
    ReviewState oldState;
    ReviewState newState;
    if (!readRow(database, oldWord, direction, oldFound, oldState, error) ||
        !readRow(database, newWord, direction, newFound, newState, error))
        return false;
    QSqlQuery count(database);
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM answers WHERE word = ? AND direction = ?"));
    count.addBindValue(newWord);
    count.addBindValue(direction);
    if (!run(count, error))
        return false;
    // Counted before the old answers are moved, so that only the new spelling's own answers decide
    // the merge.
    const bool newAnswered = count.next() && count.value(0).toLongLong() > 0;
    outcome.merged = newFound || newAnswered;

    QSqlQuery answers(database);
    answers.prepare(QStringLiteral("UPDATE answers SET word = ? WHERE word = ? AND direction = ?"));
    answers.addBindValue(newWord);
    answers.addBindValue(oldWord);
    answers.addBindValue(direction);
    if (!run(answers, error))
        return false;

    // With no row under the new spelling, changing the old row's key cannot clash with the (word,
    // direction) primary key.
    if (!outcome.merged) {
        QSqlQuery row(database);
        row.prepare(QStringLiteral("UPDATE reviews SET word = ? WHERE word = ? AND direction = ?"));
        row.addBindValue(newWord);
        row.addBindValue(oldWord);
        row.addBindValue(direction);
        if (!run(row, error))
            return false;
        outcome.known = oldFound;
        outcome.state = oldState;
        return true;
    }

    // Both spellings' answers, now under the new one, played again in the order given.
    QSqlQuery given(database);
    // Sorting by id after time keeps answers of the same millisecond in the order they were
    // stored.
    given.setForwardOnly(true);
    given.prepare(QStringLiteral("SELECT \"right\", day FROM answers WHERE word = ? AND "
                                 "direction = ? ORDER BY time, id"));
    given.addBindValue(newWord);
    given.addBindValue(direction);
    if (!run(given, error))
        return false;
    ReviewState state;
    bool played = false;
    int wrongPlayed = 0;
    while (given.next()) {
        const bool right = given.value(0).toInt() != 0;
        // The replay starts from a default ReviewState; each answer's day is passed as the day it
        // was graded.
        state = scheduler.next(state, right, given.value(1).toLongLong());
        played = true;
        wrongPlayed += right ? 0 : 1;
    }
    if (given.lastError().isValid()) {
        error = given.lastError();
        return false;
    }
    given.finish();
    // When neither row has answers, the later last wins and a tie keeps the new row: old last 10
    // and new last 12 keep the new state. Misses are then added, so 2 and 3 give 5; with no rows
    // at all, 3 wrong answers give 3.
    if (!played) {
        // Rows without answers (made by hand): the one answered last stands.
        state = !oldFound || (newFound && newState.last >= oldState.last) ? newState : oldState;
    }
    // The misses as stored; answers without any row count their wrong ones.
    state.misses = oldFound || newFound
                       ? (oldFound ? oldState.misses : 0) + (newFound ? newState.misses : 0)
                       : wrongPlayed;
    // The old row goes first, and INSERT OR REPLACE then overwrites any row of the new spelling,
    // so exactly one row remains under the new word.
    QSqlQuery drop(database);
    drop.prepare(QStringLiteral("DELETE FROM reviews WHERE word = ? AND direction = ?"));
    drop.addBindValue(oldWord);
    drop.addBindValue(direction);
    if (!run(drop, error))
        return false;
    QSqlQuery upsert(database);
    upsert.prepare(QStringLiteral("INSERT OR REPLACE INTO reviews(word, direction, box, due, "
                                  "misses, stability, difficulty, last) VALUES(?, ?, ?, ?, ?, ?, "
                                  "?, ?)"));
    const QVariantList values{newWord,      direction,       state.box,        state.due,
                              state.misses, state.stability, state.difficulty, state.last};
    // The binds are positional and follow the column list of the INSERT.
    for (int i = 0; i < values.size(); ++i)
        upsert.bindValue(i, values.at(i));
    if (!run(upsert, error))
        return false;
    // A merge always writes a row, so the row is known even when neither spelling had one before.
    outcome.known = true;
    outcome.state = state;
    return true;
}
