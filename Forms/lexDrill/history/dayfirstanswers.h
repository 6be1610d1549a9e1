#ifndef MEMORANT_DAYFIRSTANSWERS_H
#define MEMORANT_DAYFIRSTANSWERS_H

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

// The first answer of one day to every word answered that day, a word in each direction apart:
// whether the learner knew it at once that day, whatever came after in that exercise or a later
// one; and which of them were answered wrong at least once that day, to repeat the errors. The
// statistics count the same from the database; this is kept in memory as answers are recorded, so
// that the window can tell it without waiting for the database.
class DayFirstAnswers
{
public:
    using Key = QPair<QString, int>; // word, direction

    // An answer on day; the first of a new day forgets the day before.
    void note(qint64 day, const QString &word, int direction, bool right);
    // The answers of day given before this record began, read from the database: they come
    // before every answer noted here. Those of a day older than the noted ones are dropped.
    // missed: those of them answered wrong at any time that day.
    void addEarlier(qint64 day, const QHash<Key, bool> &earlier, const QSet<Key> &missed = {});
    // The first answer of the record's day to word in direction was taken back: the word counts
    // as not answered that day.
    void forget(const QString &word, int direction) { first.remove(Key(word, direction)); }
    // A wrong answer of the record's day to word in direction was taken back: the word counts as
    // missed that day only while another wrong answer is left.
    void forgetMiss(const QString &word, int direction);
    // The word oldWord of direction is now spelt newWord: its answers of the day are newWord's.
    // When newWord was answered as well, its first answer counts as right only when both were,
    // and the wrong answers of both are added up.
    void rename(const QString &oldWord, const QString &newWord, int direction);
    // Whether the first answer on day to word in direction was right; nothing when it was not
    // answered that day.
    std::optional<bool> firstRight(qint64 day, const QString &word, int direction) const;
    // The words of direction answered wrong at least once on day.
    QStringList missed(qint64 day, int direction) const;

    // The first answer on day to every word in the answers of database, as the statistics take
    // it (the smallest id); nothing when they cannot be read.
    static QHash<Key, bool> read(const QSqlDatabase &database, qint64 day);
    // Every word in the answers of database answered wrong at least once on day, a row whose
    // verdict is not "right" counting as wrong as read() takes it; none when they cannot be read.
    static QSet<Key> readMissed(const QSqlDatabase &database, qint64 day);

private:
    qint64 recordDay = 0;
    QHash<Key, bool> first;
    // How many wrong answers each word had that day (an earlier session's counting as one).
    QHash<Key, int> wrong;
};

#endif
