#include "history/reviewscheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

ReviewScheduler::ReviewScheduler(const MemoryModel &model, double retention)
    : memoryModel(model), desired(boundedRetention(retention))
{
}

ReviewState ReviewScheduler::next(const ReviewState &state, bool right, qint64 day) const
{
    const MemoryModel::Grade grade = right ? MemoryModel::Good : MemoryModel::Again;
    ReviewState result = state;
    MemoryModel::State memory = state.memory();
    if (state.isNew() || memory.isNew())
        memory = memoryModel.first(grade);
    else
        memory = memoryModel.next(memory, std::max<qint64>(day - state.last, 0), grade);
    result.stability = memory.stability;
    result.difficulty = memory.difficulty;
    // A clock set back leaves the last day where it was.
    result.last = state.isNew() ? day : std::max(state.last, day);
    result.box = MemoryModel::boxOf(memory.stability);
    result.due = dueDay(result);
    if (!right && result.misses < std::numeric_limits<int>::max())
        ++result.misses;
    return result;
}

qint64 ReviewScheduler::dueDay(const ReviewState &state) const
{
    return state.last + memoryModel.interval(state.stability, desired);
}

double ReviewScheduler::recall(const ReviewState &state, qint64 day) const
{
    if (state.isNew() || state.memory().isNew())
        return 0;
    return memoryModel.recall(double(std::max<qint64>(day - state.last, 0)), state.stability);
}

bool ReviewScheduler::repair(ReviewState &state, qint64 today) const
{
    // Two centuries: no learner's last answer lies further back.
    constexpr qint64 maximumPast = qint64(MemoryModel::maximumInterval) * 2;
    if (state.isNew())
        return true;
    MemoryModel::State memory = state.memory();
    bool kept = MemoryModel::repair(memory) && state.misses >= 0;
    state.stability = memory.stability;
    state.difficulty = memory.difficulty;
    state.misses = std::max(state.misses, 0);
    if (memory.isNew()) {
        // Beyond mending: the memory its box stands for, a word that comes back after the box's
        // interval of 1 to 16 days, as the boxes had it.
        const double days = double(1 << (std::clamp(state.box, 1, 5) - 1));
        state.stability = days;
        state.difficulty = 5;
        state.last = std::clamp(state.due, today - maximumPast, today + maximumPast) - qint64(days);
        kept = false;
    }
    // A last day ahead of today is a clock that was wrong; one before any calendar, damage.
    const qint64 earliest = today - maximumPast;
    if (state.last > today || state.last < earliest) {
        state.last = std::clamp(state.last, earliest, today);
        kept = false;
    }
    // A due day is never before the day after the last answer, nor beyond the longest interval.
    if (state.due <= state.last || state.due > state.last + MemoryModel::maximumInterval) {
        state.due = dueDay(state);
        kept = false;
    }
    // The box follows from the stability; one that does not is only out of date.
    state.box = MemoryModel::boxOf(state.stability);
    return kept;
}

bool ReviewScheduler::isDue(const ReviewState &state, qint64 today)
{
    return !state.isNew() && state.due <= today;
}

bool ReviewScheduler::isScheduled(const ReviewState &state, qint64 day)
{
    return !state.isNew() && state.last < day && state.due <= day;
}

double ReviewScheduler::boundedRetention(double retention)
{
    return std::isfinite(retention)
               ? std::clamp(retention, MemoryModel::lowestRetention, MemoryModel::highestRetention)
               : MemoryModel::defaultRetention;
}
