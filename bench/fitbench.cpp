// How well the memory model fitted to a learner's own answers predicts the answers that follow,
// beside the default parameters and the fixed review boxes the trainer used before, and how long
// the fit takes. The learners are simulated, each with true parameters of its own; every figure
// is taken on the latest fifth of the reviews, which the fit never sees.
//   fitbench [runs]
#include "history/memoryfit.h"
#include "simulatedlearner.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The fixed boxes replayed on the same answers: boxes 1 to 5 with intervals of 1, 2, 4, 8 and 16
// days; a right answer at the first attempt of the day moves a word up a box (a new word to the
// second), a wrong one back to the first, and any other answer leaves it. Such a word was
// expected to be recalled at 90 % when due, so its recall t days after the last answer is
// taken as 0.9^(t / interval).
std::vector<MemoryFit::Prediction> boxPredictions(const SimulatedLearner::History &history,
                                                  qint64 fromOrder)
{
    struct Word
    {
        int box = 0;
        qint64 last = 0;
    };
    std::vector<Word> words;
    std::vector<MemoryFit::Prediction> predictions;
    for (size_t i = 0; i < history.answers.size(); ++i) {
        const SimulatedLearner::Answer &answer = history.answers[i];
        if (size_t(answer.word) >= words.size())
            words.resize(size_t(answer.word) + 1);
        Word &word = words[size_t(answer.word)];
        const bool first = word.box == 0 || answer.day > word.last;
        if (word.box > 0 && answer.day > word.last && qint64(i) + 1 >= fromOrder) {
            const double interval = double(1 << (word.box - 1));
            predictions.push_back(
                {std::pow(0.9, double(answer.day - word.last) / interval), answer.right});
        }
        if (!answer.right)
            word.box = 1;
        else if (word.box == 0)
            word.box = 2;
        else if (first)
            word.box = std::min(5, word.box + 1);
        word.last = answer.day;
    }
    return predictions;
}

void figure(const char *label, double value, const char *goal = "")
{
    std::printf("  %-24s %9.4f%s\n", label, value, goal);
}

void duration(const char *label, double milliseconds, const char *goal = "")
{
    std::printf("  %-24s %6.1f ms%s\n", label, milliseconds, goal);
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const int sizes[] = {1000, 10000, 100000};
    const char *better = "   goal: fitted < defaults and < boxes";
    const char *quick = "   goal: < 10 s at 100 000 answers on 2 cores";
    std::printf(
        "Memory fit on simulated learners: log loss and RMSE by bins on the latest fifth of "
        "the reviews, which the fit never sees\n");
    for (const SimulatedLearner::Profile &profile : SimulatedLearner::profiles()) {
        for (int size : sizes) {
            const SimulatedLearner::History history =
                SimulatedLearner(profile, 20240501).history(size);
            const qint64 from = MemoryFit::heldOutFrom(history.cards);
            const MemoryFit::Metrics defaults = MemoryFit::evaluate(
                history.cards, MemoryModel::defaults, from, std::numeric_limits<qint64>::max());
            const MemoryFit::Metrics boxes = MemoryFit::measure(boxPredictions(history, from));

            std::vector<double> times;
            MemoryFit::Result result;
            const int repeats = size >= 100000 ? runs : 1;
            for (int run = 0; run < repeats; ++run) {
                QElapsedTimer clock;
                clock.start();
                result = MemoryFit::fit(history.cards, MemoryModel::defaults);
                times.push_back(clock.nsecsElapsed() / 1e6);
            }
            std::printf("%s, %d answers (%d reviews fitted on, %d held out)\n",
                        qPrintable(profile.name), size, result.fitReviews, result.heldOutReviews);
            figure("log loss, defaults", defaults.logLoss);
            figure("log loss, fitted", result.fittedLoss, better);
            figure("log loss, boxes", boxes.logLoss);
            figure("RMSE by bins, defaults", defaults.rmse);
            figure("RMSE by bins, fitted", result.fittedRmse, better);
            figure("RMSE by bins, boxes", boxes.rmse);
            if (repeats > 1) {
                char label[64];
                std::snprintf(label, sizeof label, "fit time (median of %d)", repeats);
                duration(label, median(times), quick);
            } else {
                duration("fit time", times.front());
            }
            std::fflush(stdout);
        }
    }
    return 0;
}
