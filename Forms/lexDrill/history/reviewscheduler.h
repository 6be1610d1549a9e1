#ifndef MEMORANT_REVIEWSCHEDULER_H
#define MEMORANT_REVIEWSCHEDULER_H

#include <QtGlobal>

// Where a word stands in the learner's review: a box from 1 to 5 and the day it is due again, or
// no box at all for a word never answered. Days are Julian day numbers of the learner's calendar.
struct ReviewState
{
    int box = 0; // 0: never answered
    qint64 due = 0;
    int misses = 0; // wrong answers ever given

    bool isNew() const { return box == 0; }
    bool operator==(const ReviewState &other) const
    {
        return box == other.box && due == other.due && misses == other.misses;
    }
};

// Boxes of a Leitner system. A new word stands before the first box. A word answered right at the
// first attempt goes up a box (a new one straight to the second) and comes
// back after the box's interval; a wrong answer sends it back to the first box, due the next day.
// Any other answer (right, but after a mistake in the same exercise) leaves it where it is.
class ReviewScheduler
{
public:
    static constexpr int boxes = 5;
    // Days until a word of box (1 to 5) is due again: 1, 2, 4, 8, 16.
    static int intervalDays(int box);
    static ReviewState next(const ReviewState &state, bool right, bool firstAttempt, qint64 today);
    // Due today or before.
    static bool isDue(const ReviewState &state, qint64 today);
};

#endif
