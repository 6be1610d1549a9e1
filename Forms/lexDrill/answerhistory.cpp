/*
 * Keeps each word's review state in a process-wide hash keyed by direction and word. Every
 * recorded answer advances that state through ReviewScheduler::next, using the day number of
 * now(). The clock is process-wide too, so every AnswerHistory instance shares both the states and
 * any clock that was set. Paths, passes and flushing do nothing here.
 */
#include "answerhistory.h"

// Placeholder until the database is written: keeps the boxes in memory only.

namespace {
QHash<QString, ReviewState> &states()
{
    static QHash<QString, ReviewState> all;
    return all;
}
} // namespace

AnswerHistory::AnswerHistory(QObject *parent) : QObject(parent) {}

AnswerHistory::~AnswerHistory() = default;

QString AnswerHistory::defaultPath(const QString &)
{
    return {};
}

void AnswerHistory::open(const QString &) {}

QString AnswerHistory::path() const
{
    return {};
}

namespace {
AnswerHistory::Clock &clockOf()
{
    static AnswerHistory::Clock clock;
    return clock;
}
}

void AnswerHistory::setClock(Clock clock) { clockOf() = std::move(clock); }

QDateTime AnswerHistory::now() const
{
    // An empty clock falls back to the system time; a set one decides the day that record()
    // stores.
    return clockOf() ? clockOf()() : QDateTime::currentDateTime();
}

qint64 AnswerHistory::dayOf(const QDateTime &time)
{
    return time.date().toJulianDay();
}

void AnswerHistory::record(const QString &word, Direction direction, Exercise, bool right,
                           bool firstAttempt)
{
    // The key is the direction's number followed by the word: direction 1 and "cat" give "1cat". A
    // state never recorded reads as a default ReviewState.
    const QString key = QString::number(direction) + word;
    states()[key] = ReviewScheduler::next(states().value(key), right, firstAttempt, dayOf(now()));
}

void AnswerHistory::endPass() {}

void AnswerHistory::flush() {}

ReviewState AnswerHistory::review(const QString &word, Direction direction) const
{
    return states().value(QString::number(direction) + word);
}

bool AnswerHistory::isReadOnly() const
{
    return false;
}
