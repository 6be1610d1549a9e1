#include "history/memoryfit.h"

#include "history/dual.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>

namespace {

constexpr int count = MemoryModel::parameterCount;
using Parameters = MemoryModel::Parameters;
using Card = MemoryFit::Card;

// Keeps the logarithms of the loss finite when a prediction reaches 0 or 1.
constexpr double closest = 1e-6;
constexpr int bins = 20;
// The parameters of grades this program never gives (the initial stabilities after a first
// "hard" and a first "easy", the factors of "hard" and "easy"): no answer tells anything of them,
// and they stay as they start.
constexpr int unused[] = {1, 3, 15, 16};
constexpr bool isUsed(int parameter)
{
    for (int i : unused)
        if (i == parameter)
            return false;
    return true;
}
// The derivatives are carried for the other parameters only, in this order of slots.
constexpr int used = count - int(sizeof unused / sizeof unused[0]);
using Number = Dual<used>;
constexpr std::array<int, count> slots = [] {
    std::array<int, count> slot{};
    int next = 0;
    for (int i = 0; i < count; ++i)
        slot[size_t(i)] = isUsed(i) ? next++ : -1;
    return slot;
}();
// Adam's usual constants.
constexpr double beta1 = 0.9;
constexpr double beta2 = 0.999;
constexpr double epsilon = 1e-8;
constexpr double pi = 3.14159265358979323846;
// Fewer reviews than this in a batch take less time than starting a thread.
constexpr int threadedReviews = 128;
// A fixed seed for the order of the cards: the same answers give the same fit every time.
constexpr std::uint64_t shuffleSeed = 2023;

int gradeOf(int grade)
{
    return std::clamp(grade, int(MemoryModel::Again), int(MemoryModel::Easy));
}

bool isRight(int grade)
{
    return gradeOf(grade) > MemoryModel::Again;
}

// Runs a card's answers through the model up to (not including) answer `end`, and hands each
// predicted review with its predicted recall to visit. An answer whose day lies before the last
// one counts as given on the same day.
template <typename T, typename Visit>
void walk(const MemoryModel::Weights<T> &w, const Card &card, size_t end, Visit &&visit)
{
    end = std::min(end, card.size());
    if (end == 0)
        return;
    MemoryModel::StateOf<T> state = MemoryModel::firstOf(w, gradeOf(card[0].grade));
    qint64 last = card[0].day;
    for (size_t i = 1; i < end; ++i) {
        const MemoryFit::Review &review = card[i];
        const double elapsed = review.day > last ? double(review.day - last) : 0.0;
        if (elapsed > 0)
            visit(review, MemoryModel::recallOf(w, elapsed, state.stability));
        state = MemoryModel::nextOf(w, state, elapsed, gradeOf(review.grade));
        last = std::max(last, review.day);
    }
}

double lossOf(double recall, bool right)
{
    const double r = std::clamp(recall, closest, 1 - closest);
    return right ? -std::log(r) : -std::log(1 - r);
}

Number lossOf(const Number &recall, bool right)
{
    // A recall held at its limit no longer depends on the parameters, as any clamped value.
    Number r = recall;
    if (!(r.value() >= closest))
        r = Number(closest);
    else if (r.value() > 1 - closest)
        r = Number(1 - closest);
    return right ? -log(r) : -log(Number(1) - r);
}

// A small generator of its own, so that the order of the cards does not depend on the standard
// library's distributions (splitmix64).
class Shuffler
{
public:
    explicit Shuffler(std::uint64_t seed) : state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    template <typename Item> void shuffle(std::vector<Item> &items)
    {
        for (size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[size_t(next() % i)]);
    }

private:
    std::uint64_t state;
};

// What the fit needs of a card: its place, how many of its first answers carry the reviews it is
// fitted on, and how many reviews those are.
struct Piece
{
    size_t card;
    size_t end;
    int reviews;
};

// The sum of the losses of some cards, with its gradient.
Number lossOfCards(const std::vector<Card> &cards, const std::vector<Piece> &pieces,
                   const std::vector<size_t> &chosen, size_t from, size_t to,
                   const MemoryModel::Weights<Number> &w)
{
    Number total;
    for (size_t i = from; i < to; ++i) {
        const Piece &piece = pieces[chosen[i]];
        walk(w, cards[piece.card], piece.end,
             [&](const MemoryFit::Review &review, const Number &recall) {
                 total += lossOf(recall, isRight(review.grade));
             });
    }
    return total;
}

// The loss of a batch: the cards before `half` on this thread, the rest on another (when they are
// enough to be worth a thread). The halves are fixed by the cards alone and added in the same
// order, so the sum is the same however the threads run, and on one core as on many.
Number lossOfBatch(const std::vector<Card> &cards, const std::vector<Piece> &pieces,
                   const std::vector<size_t> &chosen, size_t half, int reviews,
                   const MemoryModel::Weights<Number> &w)
{
    Number second;
    std::thread helper;
    if (reviews >= threadedReviews) {
        try {
            helper = std::thread(
                [&] { second = lossOfCards(cards, pieces, chosen, half, chosen.size(), w); });
        } catch (const std::system_error &) {
        }
    }
    Number first = lossOfCards(cards, pieces, chosen, 0, half, w);
    if (helper.joinable())
        helper.join();
    else
        second = lossOfCards(cards, pieces, chosen, half, chosen.size(), w);
    return first += second;
}

bool finite(const Number &x)
{
    if (!std::isfinite(x.value()))
        return false;
    for (double d : x.gradient())
        if (!std::isfinite(d))
            return false;
    return true;
}

// Each card is fitted on its answers up to its last review before `split`, where the held-out
// reviews begin; the answers after that would only carry its state further. Cards without such a
// review are left out. reviews receives the number of reviews of all pieces.
std::vector<Piece> piecesOf(const std::vector<Card> &cards, const Parameters &w, qint64 split,
                            int &reviews)
{
    std::vector<Piece> pieces;
    for (size_t c = 0; c < cards.size(); ++c) {
        Piece piece{c, 0, 0};
        walk(w, cards[c], cards[c].size(), [&](const MemoryFit::Review &review, double) {
            if (review.order < split) {
                ++piece.reviews;
                piece.end = size_t(&review - cards[c].data()) + 1;
            }
        });
        if (piece.reviews > 0)
            pieces.push_back(piece);
        reviews += piece.reviews;
    }
    return pieces;
}

struct Batch
{
    std::vector<size_t> chosen;
    // Where the half of the reviews that a second thread takes begins.
    size_t half;
    int reviews;
};

// How many passes over the reviews the fit makes: settings.passes, or more for a small history
// so that it takes settings.minimumSteps steps. Passes beyond a thousand would only hold the
// batches in memory longer for nothing.
int passesOf(const MemoryFit::Settings &settings, int reviews, int batchSize)
{
    const qint64 perPass = (qint64(reviews) + batchSize - 1) / batchSize;
    const qint64 forSteps = (qint64(std::max(settings.minimumSteps, 0)) + perPass - 1) / perPass;
    return int(std::clamp<qint64>(std::max<qint64>(settings.passes, forSteps), 1, 1000));
}

// The batches of every pass, made beforehand so that the learning rate knows the number of steps.
// A batch is whole cards, about batchSize reviews, in an order shuffled anew each pass.
std::vector<Batch> batchesOf(const std::vector<Piece> &pieces, int batchSize, int passes)
{
    std::vector<Batch> batches;
    Shuffler shuffler(shuffleSeed);
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (int pass = 0; pass < passes; ++pass) {
        shuffler.shuffle(order);
        Batch batch{{}, 0, 0};
        for (size_t i = 0; i < order.size(); ++i) {
            batch.chosen.push_back(order[i]);
            batch.reviews += pieces[order[i]].reviews;
            if (batch.reviews >= batchSize || i + 1 == order.size()) {
                int half = 0;
                batch.half = 0;
                while (batch.half < batch.chosen.size() && 2 * half < batch.reviews)
                    half += pieces[batch.chosen[batch.half++]].reviews;
                batches.push_back(std::move(batch));
                batch = Batch{{}, 0, 0};
            }
        }
    }
    return batches;
}

// The loss of a batch's reviews under the parameters w, with its gradient by the used ones.
Number lossOfBatch(const std::vector<Card> &cards, const std::vector<Piece> &pieces,
                   const Batch &batch, const Parameters &w)
{
    MemoryModel::Weights<Number> weights;
    for (int i = 0; i < count; ++i)
        weights[size_t(i)] =
            isUsed(i) ? Number::seed(w[size_t(i)], slots[size_t(i)]) : Number(w[size_t(i)]);
    return lossOfBatch(cards, pieces, batch.chosen, batch.half, batch.reviews, weights);
}

// The gradient of a batch's loss with the pull towards the start added. The pull grows with the
// share of all reviews the batch holds, so that over a pass it weighs as much as `pull` times the
// squared distances, and counts the less, the more reviews there are. Unused parameters get 0.
Parameters gradientOf(const Number &loss, const Parameters &w, const Parameters &origin,
                      double pull, double share)
{
    Parameters gradient{};
    for (int i = 0; i < count; ++i) {
        if (!isUsed(i))
            continue;
        const size_t k = size_t(i);
        gradient[k] =
            loss.gradient()[size_t(slots[k])] +
            2 * pull * share * (w[k] - origin[k]) / (MemoryFit::spread[k] * MemoryFit::spread[k]);
    }
    return gradient;
}

// The learning rate of step `step` of `steps`: from `start` along half a cosine down to nothing.
double cosineRate(double start, size_t step, double steps)
{
    return start * 0.5 * (1 + std::cos(pi * double(step) / steps));
}

// Adam: a moving mean of each parameter's gradient and of its square, both corrected for their
// start at zero by the number of steps taken.
class Adam
{
public:
    // Moves the used parameters of w one step against gradient at the learning rate `rate`.
    void step(Parameters &w, const Parameters &gradient, double rate)
    {
        ++taken;
        for (int i = 0; i < count; ++i) {
            if (!isUsed(i))
                continue;
            const size_t k = size_t(i);
            moment[k] = beta1 * moment[k] + (1 - beta1) * gradient[k];
            square[k] = beta2 * square[k] + (1 - beta2) * gradient[k] * gradient[k];
            const double m = moment[k] / (1 - std::pow(beta1, taken));
            const double v = square[k] / (1 - std::pow(beta2, taken));
            w[k] -= rate * m / (std::sqrt(v) + epsilon);
        }
    }

private:
    Parameters moment{};
    Parameters square{};
    int taken = 0;
};

} // namespace

// The spread of each parameter between the learners whose reviews the model's authors fitted.
const MemoryModel::Parameters MemoryFit::spread{6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,
                                                0.12, 0.39, 0.18,  0.33,  0.3,  0.09, 0.16,
                                                0.57, 0.25, 1.03,  0.31,  0.32, 0.14, 0.27};

bool MemoryFit::Result::better() const
{
    return !stopped && heldOutReviews > 0 && std::isfinite(fittedLoss) &&
           std::isfinite(startLoss) && fittedLoss < startLoss;
}

int MemoryFit::predictedReviews(const std::vector<Card> &cards)
{
    int reviews = 0;
    for (const Card &card : cards) {
        qint64 last = card.empty() ? 0 : card[0].day;
        for (size_t i = 1; i < card.size(); ++i) {
            if (card[i].day > last)
                ++reviews;
            last = std::max(last, card[i].day);
        }
    }
    return reviews;
}

qint64 MemoryFit::heldOutFrom(const std::vector<Card> &cards)
{
    std::vector<qint64> orders;
    for (const Card &card : cards) {
        qint64 last = card.empty() ? 0 : card[0].day;
        for (size_t i = 1; i < card.size(); ++i) {
            if (card[i].day > last)
                orders.push_back(card[i].order);
            last = std::max(last, card[i].day);
        }
    }
    const size_t heldOut = orders.size() / 5;
    if (heldOut == 0)
        return std::numeric_limits<qint64>::max();
    const auto split = orders.begin() + std::ptrdiff_t(orders.size() - heldOut);
    std::nth_element(orders.begin(), split, orders.end());
    return *split;
}

MemoryFit::Metrics MemoryFit::measure(const std::vector<Prediction> &predictions)
{
    // RMSE by bins: the predictions fall into 20 bins of equal width by predicted recall, and
    // each bin compares its mean prediction with the share of right answers in it, weighted by
    // its size: sqrt(Σ n_b (mean predicted_b − mean observed_b)² / N). Single answers are 0 or 1
    // and never equal a prediction; a bin shows whether predictions of, say, 85 % come true
    // 85 % of the time.
    Metrics metrics;
    double loss = 0;
    double predicted[bins] = {};
    double observed[bins] = {};
    int sizes[bins] = {};
    for (const Prediction &prediction : predictions) {
        if (!std::isfinite(prediction.recall))
            continue;
        const double recall = std::clamp(prediction.recall, 0.0, 1.0);
        loss += lossOf(recall, prediction.right);
        const int bin = std::min(bins - 1, int(recall * bins));
        predicted[bin] += recall;
        observed[bin] += prediction.right ? 1 : 0;
        ++sizes[bin];
        ++metrics.count;
    }
    if (metrics.count == 0)
        return metrics;
    double squares = 0;
    for (int bin = 0; bin < bins; ++bin) {
        if (sizes[bin] == 0)
            continue;
        const double gap = (predicted[bin] - observed[bin]) / sizes[bin];
        squares += sizes[bin] * gap * gap;
    }
    metrics.logLoss = loss / metrics.count;
    metrics.rmse = std::sqrt(squares / metrics.count);
    return metrics;
}

MemoryFit::Metrics MemoryFit::evaluate(const std::vector<Card> &cards,
                                       const MemoryModel::Parameters &parameters, qint64 fromOrder,
                                       qint64 toOrder)
{
    Parameters w = parameters;
    MemoryModel::bound(w);
    std::vector<Prediction> predictions;
    for (const Card &card : cards)
        walk(w, card, card.size(), [&](const Review &review, double recall) {
            if (review.order >= fromOrder && review.order < toOrder)
                predictions.push_back({recall, isRight(review.grade)});
        });
    return measure(predictions);
}

MemoryFit::Result MemoryFit::fit(const std::vector<Card> &cards,
                                 const MemoryModel::Parameters &start,
                                 const std::function<bool()> &stopRequested)
{
    return fit(cards, start, defaultSettings, stopRequested);
}

MemoryFit::Result MemoryFit::fit(const std::vector<Card> &cards,
                                 const MemoryModel::Parameters &start, const Settings &settings,
                                 const std::function<bool()> &stopRequested)
{
    const double learningRate =
        std::isfinite(settings.learningRate) ? std::max(settings.learningRate, 0.0) : 0.0;
    const double pull = std::isfinite(settings.pull) ? std::max(settings.pull, 0.0) : 0.0;
    const int batchSize = std::max(settings.batchSize, 1);
    const auto stop = [&] { return stopRequested && stopRequested(); };
    Parameters origin = start;
    MemoryModel::bound(origin);

    const qint64 split = heldOutFrom(cards);
    const qint64 end = std::numeric_limits<qint64>::max();
    const Metrics before = evaluate(cards, origin, split, end);
    Result result;
    result.parameters = origin;
    result.startLoss = result.fittedLoss = before.logLoss;
    result.startRmse = result.fittedRmse = before.rmse;
    result.heldOutReviews = before.count;

    const std::vector<Piece> pieces = piecesOf(cards, origin, split, result.fitReviews);
    if (stop()) {
        result.stopped = true;
        return result;
    }
    if (predictedReviews(cards) < minimumReviews || result.fitReviews == 0)
        return result;

    const std::vector<Batch> batches =
        batchesOf(pieces, batchSize, passesOf(settings, result.fitReviews, batchSize));
    Parameters w = origin;
    Adam adam;
    const double steps = double(batches.size());
    for (size_t step = 0; step < batches.size(); ++step) {
        if (stop()) {
            result.stopped = true;
            return result;
        }
        const Batch &batch = batches[step];
        const Number loss = lossOfBatch(cards, pieces, batch, w);
        const double rate = cosineRate(learningRate, step, steps);
        // A step whose loss is no number would carry the parameters off: it is skipped.
        if (!finite(loss))
            continue;
        const double share = double(batch.reviews) / result.fitReviews;
        adam.step(w, gradientOf(loss, w, origin, pull, share), rate);
        MemoryModel::bound(w);
    }

    const Metrics after = evaluate(cards, w, split, end);
    if (!std::isfinite(after.logLoss))
        return result;
    result.parameters = w;
    result.fittedLoss = after.logLoss;
    result.fittedRmse = after.rmse;
    return result;
}
