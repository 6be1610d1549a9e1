/*
 * Holds the model's parameter tables and the parts that are not templates. These keep parameters
 * and stored states within range, turn a grade into a first or next state, and turn a stability
 * into an interval or a statistics box. Every model built from parameters passes them through
 * bound first, so first, next and interval run on bounded weights. first and next evaluate the
 * templated formulas at double and copy the result back into a State.
 */
#include "history/memorymodel.h"

#include <algorithm>
#include <cmath>

// Taken by the default constructor, and by bound for any parameter that is no number.
const MemoryModel::Parameters MemoryModel::defaults{
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

// The bounds within which the parameters are fitted, as the model's authors set them.
const MemoryModel::Parameters MemoryModel::lowest{0.001, 0.001, 0.001, 0.001, 1.0,   0.001, 0.001,
                                                  0.001, 0.0,   0.0,   0.001, 0.001, 0.001, 0.001,
                                                  0.0,   0.0,   1.0,   0.0,   0.0,   0.0,   0.1};
const MemoryModel::Parameters MemoryModel::highest{100.0, 100.0, 100.0, 100.0, 10.0, 4.0,  4.0,
                                                   0.75,  4.5,   0.8,   3.5,   5.0,  0.25, 0.9,
                                                   4.0,   1.0,   6.0,   2.0,   2.0,  0.8,  0.8};

MemoryModel::MemoryModel(const Parameters &parameters) : w(parameters)
{
    // After this every formula may rely on w lying between lowest and highest; in particular w[20]
    // is at least 0.1, so interval never divides by zero.
    bound(w);
}

bool MemoryModel::bound(Parameters &parameters)
{
    bool kept = true;
    for (int i = 0; i < parameterCount; ++i) {
        double &value = parameters[size_t(i)];
        // A NaN or infinity cannot be clamped to a meaningful value, so it takes the default; a
        // finite value outside its bounds moves to the nearer bound.
        const double fixed = std::isfinite(value)
                                 ? std::clamp(value, lowest[size_t(i)], highest[size_t(i)])
                                 : defaults[size_t(i)];
        if (fixed != value) {
            value = fixed;
            kept = false;
        }
    }
    return kept;
}

bool MemoryModel::repair(State &state)
{
    // A state never reviewed, with both fields zero, needs nothing; a new state with a nonzero
    // difficulty falls through and is reset to zeros below.
    if (state.isNew() && state.stability == 0 && state.difficulty == 0)
        return true;
    if (!(state.stability > 0) || !std::isfinite(state.stability)) {
        state = State();
        return false;
    }
    State fixed = state;
    fixed.stability = std::clamp(state.stability, minimumStability, maximumStability);
    // A difficulty that is no number takes the middle of the range, (1 + 10) / 2 = 5.5.
    fixed.difficulty = std::isfinite(state.difficulty)
                           ? std::clamp(state.difficulty, minimumDifficulty, maximumDifficulty)
                           : (minimumDifficulty + maximumDifficulty) / 2;
    const bool kept = fixed == state;
    state = fixed;
    return kept;
}

MemoryModel::State MemoryModel::first(Grade grade) const
{
    const StateOf<double> state = firstOf(w, grade);
    return {state.stability, state.difficulty};
}

MemoryModel::State MemoryModel::next(const State &state, qint64 elapsedDays, Grade grade) const
{
    // A state without memory is a first review whatever elapsedDays says.
    if (state.isNew())
        return first(grade);
    const StateOf<double> moved = nextOf(w, StateOf<double>{state.stability, state.difficulty},
                                         double(std::max<qint64>(elapsedDays, 0)), grade);
    return {moved.stability, moved.difficulty};
}

int MemoryModel::interval(double stability, double retention) const
{
    // Written as !(x > 0) so that NaN is caught too.
    if (!(stability > 0))
        return 1;
    if (!(retention > 0))
        return maximumInterval;
    const double decay = w[20];
    const double factor = std::pow(0.9, -1 / decay) - 1;
    // Whatever the decay, retention 0.9 makes the bracket equal factor, so days equals stability:
    // stability 10 gives 10 days. A retention above 1 gives negative days, which the floor below
    // turns into 1.
    const double days = stability / factor * (std::pow(retention, -1 / decay) - 1);
    // The negated test also sends NaN and infinity to maximumInterval.
    if (!(days < maximumInterval))
        return maximumInterval;
    return std::max(1, int(std::lround(days)));
}

int MemoryModel::boxOf(double stability)
{
    if (!(stability > 0))
        return 0;
    int box = 1;
    // Stability 5: 5 ≥ 2 gives box 2, 5 ≥ 4 gives box 3, 5 < 8 stops, so box 3; from 16 on the cap
    // of 5 ends the loop.
    for (double bound = 2; box < 5 && stability >= bound; bound *= 2)
        ++box;
    return box;
}
