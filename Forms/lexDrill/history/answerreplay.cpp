/*
 * Plays the stored answers back through one scan of the answers table in id order, which both
 * replay() and cards() build on. replay() folds each word's answers into a ReviewState with the
 * scheduler, then writes every state to reviews, updating the word's row or inserting one. It then
 * gives rows still without a stability the memory of their box, and with markScheduled rewrites
 * answers.scheduled. cards() groups the same scan into one card per word for the fitting.
 */
#include "history/answerreplay.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool AnswerReplay::forEachAnswer(
    const QSqlDatabase &database,
    const std::function<void(qint64 id, const Key &key, bool right, qint64 day)> &visit,
    QSqlError &error)
{
    QSqlQuery query(database);
    // The rows are read once, in id order, and need not be kept for going back.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT id, word, direction, \"right\", day FROM answers ORDER BY id"))) {
        error = query.lastError();
        return false;
    }
    // A step that fails ends this loop just as the last row does; only lastError() below tells the
    // two apart.
    while (query.next())
        visit(query.value(0).toLongLong(), Key(query.value(1).toString(), query.value(2).toInt()),
              query.value(3).toInt() != 0, query.value(4).toLongLong());
    if (query.lastError().isValid()) {
        error = query.lastError();
        return false;
    }
    return true;
}

bool AnswerReplay::replay(const QSqlDatabase &database, const ReviewScheduler &scheduler,
                          bool markScheduled, QSqlError &error)
{
    QHash<Key, ReviewState> states;
    std::vector<qint64> scheduled;
    const bool read = forEachAnswer(
        database,
        [&](qint64 id, const Key &key, bool right, qint64 day) {
            // A word's first answer default-constructs its state here, so every word starts from
            // an empty ReviewState.
            ReviewState &state = states[key];
            // Judged on the state before this answer is applied, so it tells whether the word was
            // due when it was answered.
            if (markScheduled && ReviewScheduler::isScheduled(state, day))
                scheduled.push_back(id);
            state = scheduler.next(state, right, day);
        },
        error);
    if (!read)
        return false;

    QSqlQuery update(database);
    QSqlQuery insert(database);
    const auto fail = [&](const QSqlQuery &query) {
        error = query.lastError();
        return false;
    };
    if (!update.prepare(QStringLiteral(
            "UPDATE reviews SET box = ?, due = ?, stability = ?, difficulty = ?, last = ? "
            "WHERE word = ? AND direction = ?")))
        return fail(update);
    if (!insert.prepare(QStringLiteral(
            "INSERT INTO reviews(word, direction, box, due, misses, stability, difficulty, last) "
            "VALUES(?, ?, ?, ?, ?, ?, ?, ?)")))
        return fail(insert);
    // Update first: a word without a row affects none, and only then is a row inserted, taking the
    // replayed misses.
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        const ReviewState &state = it.value();
        update.bindValue(0, state.box);
        update.bindValue(1, state.due);
        update.bindValue(2, state.stability);
        update.bindValue(3, state.difficulty);
        update.bindValue(4, state.last);
        update.bindValue(5, it.key().first);
        update.bindValue(6, it.key().second);
        if (!update.exec())
            return fail(update);
        if (update.numRowsAffected() > 0)
            continue;
        const QVariantList values{it.key().first, it.key().second, state.box,        state.due,
                                  state.misses,   state.stability, state.difficulty, state.last};
        for (int i = 0; i < values.size(); ++i)
            insert.bindValue(i, values.at(i));
        if (!insert.exec())
            return fail(insert);
    }

    // Worked: box 3 gives stability 1 << 2 = 4 and last = due - 4; box 0 clamps to 1 (stability
    // 1), box 7 clamps to 5 (stability 16).
    QSqlQuery query(database);
    // A row of a box without any answer: the memory that box stood for, a word that comes back
    // after its interval of 1 to 16 days.
    if (!query.exec(QStringLiteral(
            "UPDATE reviews SET stability = 1.0 * (1 << (min(max(box, 1), 5) - 1)), difficulty = "
            "5, "
            "last = due - (1 << (min(max(box, 1), 5) - 1)) WHERE stability IS NULL")))
        return fail(query);
    if (!markScheduled)
        return true;
    // Every answer is cleared first, so one not collected in scheduled ends as 0 even when an
    // earlier run marked it.
    if (!query.exec(QStringLiteral("UPDATE answers SET scheduled = 0")))
        return fail(query);
    if (!query.prepare(QStringLiteral("UPDATE answers SET scheduled = 1 WHERE id = ?")))
        return fail(query);
    for (const qint64 id : scheduled) {
        query.bindValue(0, id);
        if (!query.exec())
            return fail(query);
    }
    return true;
}

bool AnswerReplay::cards(const QSqlDatabase &database, std::vector<MemoryFit::Card> &cards,
                         QSqlError &error)
{
    // index maps a word to its card's position; a word's first answer appends an empty card, so
    // cards follow the order in which words were first answered, each holding its answers oldest
    // first.
    QHash<Key, size_t> index;
    cards.clear();
    return forEachAnswer(
        database,
        [&](qint64 id, const Key &key, bool right, qint64 day) {
            auto found = index.constFind(key);
            if (found == index.cend()) {
                found = index.insert(key, cards.size());
                cards.emplace_back();
            }
            // Right grades as Good and wrong as Again; the answer's id goes along with its day.
            cards[found.value()].push_back(
                {day, right ? MemoryModel::Good : MemoryModel::Again, id});
        },
        error);
}
