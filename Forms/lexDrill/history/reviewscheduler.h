#ifndef MEMORANT_REVIEWSCHEDULER_H
#define MEMORANT_REVIEWSCHEDULER_H

#include "history/memorymodel.h"

#include <QtGlobal>

// Where a word stands in the learner's review: its memory (stability and difficulty), the day of
// its last answer, the day it is due again and the box the statistics show, or nothing at all for
// a word never answered. Days are Julian day numbers of the learner's calendar.
struct ReviewState
{
    int box = 0; // 0: never answered; else MemoryModel::boxOf(stability)
    qint64 due = 0;
    int misses = 0; // wrong answers ever given
    double stability = 0;
    double difficulty = 0;
    qint64 last = 0;

    bool isNew() const { return box == 0; }
    MemoryModel::State memory() const { return {stability, difficulty}; }
    bool operator==(const ReviewState &other) const
    {
        return box == other.box && due == other.due && misses == other.misses &&
               stability == other.stability && difficulty == other.difficulty && last == other.last;
    }
};

// When each word comes back, by the memory model. Every answer is a grade: right is "good", wrong
// is "again" (the exercises know no shades between). The first answer of a word on a day is a
// review after the days since its last one; the answers of the same day after it, the repeats of
// a missed word in the same exercise among them, are reviews on the same day and move the memory
// only a little. The word is due again on the day its predicted recall falls to the desired
// retention.
class ReviewScheduler
{
public:
    explicit ReviewScheduler(const MemoryModel &model = MemoryModel(),
                             double retention = MemoryModel::defaultRetention);

    const MemoryModel &model() const { return memoryModel; }
    double retention() const { return desired; }

    ReviewState next(const ReviewState &state, bool right, qint64 day) const;
    // The due day of a state whose memory and last day are known.
    qint64 dueDay(const ReviewState &state) const;
    // The predicted recall on day; 0 for a word never answered.
    double recall(const ReviewState &state, qint64 day) const;
    // A state as stored, brought within range: false when anything had to change. A memory that
    // cannot be mended becomes the memory its box stands for, until the answers give it back.
    bool repair(ReviewState &state, qint64 today) const;

    // Due today or before.
    static bool isDue(const ReviewState &state, qint64 today);
    // Whether an answer on day is the first of the day to a word that was due: the answers that
    // measure the retention reached.
    static bool isScheduled(const ReviewState &state, qint64 day);
    // A desired retention within the range the learner may choose (MemoryModel's): the one place
    // it is brought there. What is no number counts as the default.
    static double boundedRetention(double retention);

private:
    MemoryModel memoryModel;
    double desired;
};

#endif
