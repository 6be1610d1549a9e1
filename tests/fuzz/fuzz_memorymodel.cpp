// The memory model on any parameters, stored states, grades and gaps: whatever a damaged history
// holds, the model never gives a stability, difficulty, recall or interval out of range, and the
// formulas with derivatives give the same values as without.
#include "history/dual.h"
#include "history/reviewscheduler.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

class Input
{
public:
    Input(const uint8_t *data, size_t size) : data(data), size(size) {}
    bool atEnd() const { return offset >= size; }
    uint8_t byte() { return offset < size ? data[offset++] : 0; }
    double number()
    {
        double value = 0;
        unsigned char bytes[sizeof value] = {};
        for (unsigned char &b : bytes)
            b = byte();
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    qint64 integer()
    {
        qint64 value = 0;
        for (int i = 0; i < 8; ++i)
            value = value << 8 | byte();
        return value;
    }

private:
    const uint8_t *data;
    size_t size;
    size_t offset = 0;
};

bool inRange(const MemoryModel::State &state)
{
    return state.stability >= MemoryModel::minimumStability &&
           state.stability <= MemoryModel::maximumStability && state.difficulty >= 1 &&
           state.difficulty <= 10;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input input(data, size);
    MemoryModel::Parameters parameters;
    // The first byte tells which parameters are read from the input, the rest are the defaults.
    const uint8_t given = input.byte();
    for (int i = 0; i < MemoryModel::parameterCount; ++i)
        parameters[size_t(i)] =
            given & (1 << (i % 8)) ? input.number() : MemoryModel::defaults[size_t(i)];
    const MemoryModel model(parameters);
    MemoryModel::Parameters bounded = model.parameters();
    if (!MemoryModel::bound(bounded))
        abort();
    const double retention = input.byte() / 255.0;
    const ReviewScheduler scheduler(model, retention);
    if (!(scheduler.retention() >= MemoryModel::lowestRetention &&
          scheduler.retention() <= MemoryModel::highestRetention))
        abort();

    // A stored state, mended as the history mends it.
    const qint64 today = 2461000;
    ReviewState state;
    state.box = int(input.byte()) - 20;
    state.stability = input.number();
    state.difficulty = input.number();
    state.last = today + (input.integer() % 100000000);
    state.due = today + (input.integer() % 100000000);
    state.misses = int(input.integer() % 1000);
    scheduler.repair(state, today);
    if (!state.isNew() &&
        (!inRange(state.memory()) || state.last > today || state.due <= state.last ||
         state.due > state.last + MemoryModel::maximumInterval))
        abort();
    if (!scheduler.repair(state, today))
        abort(); // mended once, it stays

    // Answers on the days that follow, each a grade and a gap of 0 to 63 days.
    using D = Dual<MemoryModel::parameterCount>;
    MemoryModel::Weights<D> weights;
    for (int i = 0; i < MemoryModel::parameterCount; ++i)
        weights[size_t(i)] = D::seed(bounded[size_t(i)], i);
    MemoryModel::State plain;
    MemoryModel::StateOf<D> dual{D(0), D(0)};
    qint64 day = today;
    for (int n = 0; n < 64 && !input.atEnd(); ++n) {
        const uint8_t step = input.byte();
        const int grade = 1 + step % 4;
        const int gap = step >> 2;
        day += gap;
        state = scheduler.next(state, grade >= 3, day);
        if (!inRange(state.memory()) || state.due <= day ||
            state.due > day + MemoryModel::maximumInterval || state.box < 1 || state.box > 5)
            abort();
        const double recall = scheduler.recall(state, day + gap);
        if (!(recall >= 0 && recall <= 1))
            abort();
        if (n == 0) {
            plain = model.first(MemoryModel::Grade(grade));
            dual = MemoryModel::firstOf(weights, grade);
        } else {
            plain = model.next(plain, gap, MemoryModel::Grade(grade));
            dual = MemoryModel::nextOf(weights, dual, gap, grade);
        }
        if (!inRange(plain))
            abort();
        const auto near = [](double a, double b) {
            return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
        };
        if (!near(dual.stability.value(), plain.stability) ||
            !near(dual.difficulty.value(), plain.difficulty))
            abort();
        for (const double d : dual.stability.gradient())
            if (!std::isfinite(d))
                abort();
        const int interval = model.interval(plain.stability, retention);
        if (interval < 1 || interval > MemoryModel::maximumInterval)
            abort();
    }
    return 0;
}
