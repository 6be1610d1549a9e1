/*
 * Keeps one day's record in memory: each word's first verdict and how many wrong answers it had,
 * and reads the same from the database. note() adds answers as they are recorded and addEarlier()
 * puts in what the database held before them; either drops the record when the day differs.
 * forget(), forgetMiss() and rename() edit the record, and firstRight() and missed() answer only
 * for the day it holds.
 */
#include "history/dayfirstanswers.h"

#include <QSqlDatabase>
#include <QSqlQuery>

void DayFirstAnswers::note(qint64 day, const QString &word, int direction, bool right)
{
    // Any other day, later or earlier, starts an empty record: recordDay names the only day kept.
    if (day != recordDay) {
        recordDay = day;
        first.clear();
        wrong.clear();
    }
    // Counted per wrong answer, so forgetMiss() can take one back while others of the day remain.
    if (!right)
        ++wrong[Key(word, direction)];
    // A later answer leaves the first as it is.
    const Key key(word, direction);
    if (!first.contains(key))
        first.insert(key, right);
}

void DayFirstAnswers::addEarlier(qint64 day, const QHash<Key, bool> &earlier,
                                 const QSet<Key> &missed)
{
    // An older day is dropped once answers of the held day are noted; while first is empty, even
    // an older day replaces the record.
    if (day < recordDay && !first.isEmpty())
        return;
    if (day != recordDay) {
        recordDay = day;
        first.clear();
        wrong.clear();
    }
    // insert overwrites: the database's first answers come before any noted here, so they replace
    // a first that note() took from a later answer.
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
        first.insert(it.key(), it.value());
    for (const Key &key : missed)
        ++wrong[key];
}

void DayFirstAnswers::forgetMiss(const QString &word, int direction)
{
    const auto found = wrong.find(Key(word, direction));
    // A count reaching zero is erased, so missed() lists only words with a wrong answer left; a
    // word without a count is left as it is.
    if (found != wrong.end() && --*found <= 0)
        wrong.erase(found);
}

void DayFirstAnswers::rename(const QString &oldWord, const QString &newWord, int direction)
{
    const Key from(oldWord, direction);
    const Key to(newWord, direction);
    if (from == to)
        return;
    const auto found = first.constFind(from);
    if (found != first.cend()) {
        const bool right = *found;
        first.erase(found);
        // Both spellings answered: true and false merge to false, right only when both were.
        const auto there = first.find(to);
        if (there == first.end())
            first.insert(to, right);
        else
            *there = *there && right;
    }
    // take() gives 0 for a word without misses, so nothing is added and no entry is made for
    // newWord.
    const int misses = wrong.take(from);
    if (misses > 0)
        wrong[to] += misses;
}

std::optional<bool> DayFirstAnswers::firstRight(qint64 day, const QString &word,
                                                int direction) const
{
    if (day != recordDay)
        return std::nullopt;
    const auto found = first.constFind(Key(word, direction));
    if (found == first.cend())
        return std::nullopt;
    return *found;
}

QStringList DayFirstAnswers::missed(qint64 day, int direction) const
{
    QStringList words;
    if (day != recordDay)
        return words;
    // The words come in the hash's order, not sorted.
    for (auto it = wrong.cbegin(); it != wrong.cend(); ++it)
        if (it.key().second == direction)
            words << it.key().first;
    return words;
}

QHash<DayFirstAnswers::Key, bool> DayFirstAnswers::read(const QSqlDatabase &database, qint64 day)
{
    QHash<Key, bool> found;
    // A closed database, or any failure below, gives what was found so far: an empty result.
    if (!database.isOpen())
        return found;
    // "right" = 1 is 1 only for a right row; a NULL or any other verdict reads as false.
    QSqlQuery query(database);
    // SQLite gives the other columns of the row of the smallest id in each group.
    if (!query.prepare(QStringLiteral("SELECT word, direction, \"right\" = 1, min(id) FROM answers "
                                      "WHERE day = ? GROUP BY word, direction")))
        return found;
    query.addBindValue(day);
    if (!query.exec())
        return found;
    while (query.next())
        found.insert(Key(query.value(0).toString(), query.value(1).toInt()),
                     query.value(2).toInt() == 1);
    return found;
}

QSet<DayFirstAnswers::Key> DayFirstAnswers::readMissed(const QSqlDatabase &database, qint64 day)
{
    QSet<Key> found;
    if (!database.isOpen())
        return found;
    QSqlQuery query(database);
    // IS NOT 1, unlike != 1, also matches a NULL verdict, so such a row counts as wrong here just
    // as read() takes it as not right.
    if (!query.prepare(QStringLiteral("SELECT DISTINCT word, direction FROM answers "
                                      "WHERE day = ? AND \"right\" IS NOT 1")))
        return found;
    query.addBindValue(day);
    if (!query.exec())
        return found;
    while (query.next())
        found.insert(Key(query.value(0).toString(), query.value(1).toInt()));
    return found;
}
