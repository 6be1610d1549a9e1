#ifndef MEMORANT_MEMORYMODEL_H
#define MEMORANT_MEMORYMODEL_H

#include <QtGlobal>

#include <array>
#include <cmath>

// How well a learner still knows a word: the FSRS model, version 6.
//
// A word's memory has a stability S (the days after which recall falls to 90 %) and a difficulty
// D from 1 to 10. Recall t days after the last review is R(t, S) = (1 + F·t/S)^(−w20), with
// F = 0.9^(−1/w20) − 1. Each review moves S and D by the grade given: a success lengthens S the
// more, the lower R had fallen and the easier the word; a lapse shortens it; a second review on
// the same day moves it only a little. Twenty-one parameters w0…w20 shape it all; the defaults are
// those the model's authors published, fitted to many learners' reviews.
//
// The formulas are templates, so that the fitting of the parameters can run them on numbers that
// carry their derivatives (Dual) as well as on doubles.
class MemoryModel
{
public:
    static constexpr int parameterCount = 21;
    using Parameters = std::array<double, parameterCount>;
    enum Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

    static constexpr double minimumStability = 0.001;
    static constexpr double maximumStability = 36500;
    static constexpr double minimumDifficulty = 1;
    static constexpr double maximumDifficulty = 10;
    static constexpr int maximumInterval = 36500;
    // The range of the desired retention, the settings' per-cent range divided by 100 (a
    // static_assert beside the trainer's reading of the setting holds them together).
    static constexpr double lowestRetention = 0.70;
    static constexpr double highestRetention = 0.99;
    static constexpr double defaultRetention = 0.90;

    // Stability 0: never reviewed.
    struct State
    {
        double stability = 0;
        double difficulty = 0;
        bool isNew() const { return !(stability > 0); }
        bool operator==(const State &other) const
        {
            return stability == other.stability && difficulty == other.difficulty;
        }
    };

    static const Parameters defaults;
    static const Parameters lowest;
    static const Parameters highest;

    MemoryModel() : w(defaults) {}
    // Parameters out of their bounds are clamped, ones that are no number take the default.
    explicit MemoryModel(const Parameters &parameters);
    const Parameters &parameters() const { return w; }

    // Brings parameters within their bounds; false when any had to change.
    static bool bound(Parameters &parameters);
    // A stored state brought within range: false when it had to change. A stability that is no
    // positive number cannot be mended and leaves the state new.
    static bool repair(State &state);

    State first(Grade grade) const;
    // The state after a review elapsedDays after the last one; 0 means the same day.
    State next(const State &state, qint64 elapsedDays, Grade grade) const;
    // The predicted recall elapsedDays after the last review.
    double recall(double elapsedDays, double stability) const
    {
        return recallOf(w, elapsedDays, stability);
    }
    // Whole days until the predicted recall falls to retention, from 1 to maximumInterval.
    int interval(double stability, double retention) const;

    // The five boxes of the statistics, by stability: below 2 days, 2 to 4, 4 to 8, 8 to 16, and
    // 16 or more; at 90 % retention a word comes back after about its stability, so box b holds
    // the words that come back after 2^(b−1) days or so, as the fixed boxes did.
    static int boxOf(double stability);

    // The formulas, for double and Dual alike.
    template <typename T> using Weights = std::array<T, parameterCount>;
    template <typename T> struct StateOf
    {
        T stability;
        T difficulty;
    };

    template <typename T> static T recallOf(const Weights<T> &w, double elapsed, const T &stability)
    {
        using std::exp;
        using std::log;
        const T decay = w[20];
        const T factor = exp(T(-std::log(0.9)) / decay) - T(1);
        return exp(-decay * log(T(1) + factor * T(elapsed) / stability));
    }
    template <typename T> static StateOf<T> firstOf(const Weights<T> &w, int grade)
    {
        return {atLeast(w[grade - 1], minimumStability),
                within(initialDifficulty(w, grade), minimumDifficulty, maximumDifficulty)};
    }
    template <typename T>
    static StateOf<T> nextOf(const Weights<T> &w, const StateOf<T> &state, double elapsed,
                             int grade)
    {
        T stability;
        if (elapsed <= 0) {
            stability = sameDay(w, state.stability, grade);
        } else {
            const T recall = recallOf(w, elapsed, state.stability);
            stability = grade == Again ? afterLapse(w, state, recall)
                                       : afterSuccess(w, state, recall, grade);
        }
        return {within(stability, minimumStability, maximumStability),
                nextDifficulty(w, state.difficulty, grade)};
    }

private:
    template <typename T> static T initialDifficulty(const Weights<T> &w, int grade)
    {
        using std::exp;
        return w[4] - exp(w[5] * T(grade - 1)) + T(1);
    }
    template <typename T>
    static T nextDifficulty(const Weights<T> &w, const T &difficulty, int grade)
    {
        // A step by the grade, damped near the top, then a pull back towards the difficulty of a
        // first "easy".
        const T step = -w[6] * T(grade - 3);
        const T moved = difficulty + step * (T(10) - difficulty) / T(9);
        const T reverted = w[7] * initialDifficulty(w, Easy) + (T(1) - w[7]) * moved;
        return within(reverted, minimumDifficulty, maximumDifficulty);
    }
    template <typename T>
    static T afterSuccess(const Weights<T> &w, const StateOf<T> &state, const T &recall, int grade)
    {
        using std::exp;
        using std::log;
        const T hard = grade == Hard ? w[15] : T(1);
        const T easy = grade == Easy ? w[16] : T(1);
        const T growth = exp(w[8]) * (T(11) - state.difficulty) *
                         exp(-w[9] * log(state.stability)) * (exp((T(1) - recall) * w[10]) - T(1));
        return state.stability * (T(1) + growth * hard * easy);
    }
    template <typename T>
    static T afterLapse(const Weights<T> &w, const StateOf<T> &state, const T &recall)
    {
        using std::exp;
        using std::log;
        const T lapsed = w[11] * exp(-w[12] * log(state.difficulty)) *
                         (exp(w[13] * log(state.stability + T(1))) - T(1)) *
                         exp((T(1) - recall) * w[14]);
        // Never above what a second review on the same day would leave.
        const T ceiling = state.stability / exp(w[17] * w[18]);
        return lapsed < ceiling ? lapsed : ceiling;
    }
    template <typename T> static T sameDay(const Weights<T> &w, const T &stability, int grade)
    {
        using std::exp;
        using std::log;
        T factor = exp(w[17] * (T(grade - 3) + w[18])) * exp(-w[19] * log(stability));
        // Only a miss lowers it: the factor is floored at 1 for Hard, Good and Easy, as FSRS-6
        // does now.
        if (grade >= Hard && factor < T(1))
            factor = T(1);
        return stability * factor;
    }
    // Clamping: a value held at a bound no longer depends on the parameters.
    template <typename T> static T atLeast(const T &x, double lowest)
    {
        return x < T(lowest) ? T(lowest) : x;
    }
    template <typename T> static T within(const T &x, double lowest, double highest)
    {
        if (x < T(lowest))
            return T(lowest);
        return x > T(highest) ? T(highest) : x;
    }

    Parameters w;
};

#endif
