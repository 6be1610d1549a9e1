#ifndef MEMORANT_RETENTIONFORECAST_H
#define MEMORANT_RETENTIONFORECAST_H

#include "history/memorymodel.h"
#include "history/reviewscheduler.h"

#include <QList>
#include <QString>

// How many reviews the learner's own words would take over the coming days at a desired
// retention, before the learner chooses it: each word comes back on the day its recall falls to
// that retention and is answered right each time. A higher retention brings words back sooner,
// and the count can only grow with it. Words never answered are left out: when they come is the
// learner's choice, not the schedule's.
class RetentionForecast
{
public:
    // Today and the days after it that the count takes in.
    static constexpr int days = 30;

    RetentionForecast() = default;
    // The words' stored states under the model, as of today; states out of range are mended as
    // the scheduler mends them.
    RetentionForecast(const MemoryModel &model, const QList<ReviewState> &states, qint64 today);

    // The reviews from today through the days after it, at retention (0.70 to 0.99; outside, the
    // nearest end).
    qint64 reviews(double retention) const;
    // The words that have a memory.
    qsizetype words() const { return states.size(); }
    // Whether the history was there but could not be read; then it has no words.
    bool failed() const { return unreadable; }

    // The words of the history at path, through a read-only connection of its own that never
    // makes the file. A file that does not exist is a history without words.
    static RetentionForecast read(const QString &path, qint64 today);

private:
    MemoryModel model;
    QList<ReviewState> states;
    qint64 today = 0;
    bool unreadable = false;
};

#endif
