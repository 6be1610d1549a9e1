#include "reviewscheduler.h"

#include <algorithm>

int ReviewScheduler::intervalDays(int box)
{
    return 1 << (std::clamp(box, 1, boxes) - 1);
}

ReviewState ReviewScheduler::next(const ReviewState &state, bool right, bool firstAttempt,
                                  qint64 today)
{
    ReviewState result = state;
    if (!right) {
        result.box = 1;
        result.due = today + intervalDays(1);
        ++result.misses;
    } else if (firstAttempt) {
        // A new word starts in the first box. A box out of range (a history written by hand or
        // by a later version) counts as its nearest one.
        result.box = std::clamp(state.box, 1, boxes) + 1;
        result.box = std::min(result.box, boxes);
        result.due = today + intervalDays(result.box);
    }
    return result;
}

bool ReviewScheduler::isDue(const ReviewState &state, qint64 today)
{
    return !state.isNew() && state.due <= today;
}
