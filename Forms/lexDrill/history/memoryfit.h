#ifndef MEMORANT_MEMORYFIT_H
#define MEMORANT_MEMORYFIT_H

#include "history/memorymodel.h"

#include <QtGlobal>

#include <functional>
#include <vector>

// Fits the memory model's parameters to one learner's answers, by maximum likelihood: the
// parameters that make the predicted recall R of every review agree best with whether the answer
// was right (the mean binary cross-entropy, or log loss).
//
// The answers of one word in one direction make a card. Its first answer gives the initial state
// and a further answer on the same day moves the state a little; neither is predicted, since the
// model says nothing of recall within a day. Every answer on a later day is a review whose
// outcome the model predicts from the days elapsed since the card's last answer.
//
// The latest fifth of the reviews (by the order the answers were given in) is kept aside: the
// fit sees only the earlier ones, and the held-out fifth tells whether the fitted parameters
// predict answers they never saw better than the starting ones did.
class MemoryFit
{
public:
    struct Review
    {
        qint64 day;
        int grade;
        // The answer's place in the whole history (its id): the split by time goes by it.
        qint64 order;
    };
    // The answers of one word in one direction, oldest first.
    using Card = std::vector<Review>;

    struct Result
    {
        MemoryModel::Parameters parameters;
        // Log loss and RMSE by bins on the held-out reviews, of the fitted parameters and of the
        // starting ones.
        double fittedLoss = 0;
        double startLoss = 0;
        double fittedRmse = 0;
        double startRmse = 0;
        int fitReviews = 0;
        int heldOutReviews = 0;
        bool stopped = false;
        bool better() const;
    };

    struct Metrics
    {
        // The mean binary cross-entropy of the predictions against the outcomes.
        double logLoss = 0;
        // RMSE by bins of predicted recall (see measure()).
        double rmse = 0;
        int count = 0;
    };
    struct Prediction
    {
        double recall;
        bool right;
    };

    // Reviews needed before the parameters are fitted at all. The model's own optimiser asked for
    // 1000 reviews at first and for 400 later on. With fewer, the held-out fifth (under 80
    // reviews) is too small to tell a better fit from luck, and a few hundred reviews say little
    // about seventeen parameters; the pull towards the start keeps a fit on 400 from straying.
    static constexpr int minimumReviews = 400;

    // How the optimiser goes. The defaults are those with which the model's authors fit it: Adam
    // with a learning rate of 0.04 annealed along a cosine to nothing, batches of about 512
    // reviews, five passes over the reviews, and a pull towards the starting parameters of weight
    // 1, each parameter's distance measured in its spread between learners.
    struct Settings
    {
        double learningRate;
        int batchSize;
        int passes;
        // A small history makes few batches: it gets more passes, up to this many steps in all, so
        // that its parameters can still go as far as the pull lets them. Beyond a hundred steps
        // the simulated learners' fits gained nothing more.
        int minimumSteps;
        double pull;
    };
    static constexpr Settings defaultSettings{0.04, 512, 5, 100, 1.0};
    // How far the parameters lie apart between learners, the scale of the pull on each.
    static const MemoryModel::Parameters spread;

    static int predictedReviews(const std::vector<Card> &cards);
    // The fitted parameters, within their bounds. A stop request ends the fit between two steps
    // and gives back the starting parameters (bounded). Fewer than minimumReviews reviews leave
    // the starting parameters too, and better() false.
    static Result fit(const std::vector<Card> &cards, const MemoryModel::Parameters &start,
                      const std::function<bool()> &stopRequested = {});
    static Result fit(const std::vector<Card> &cards, const MemoryModel::Parameters &start,
                      const Settings &settings, const std::function<bool()> &stopRequested = {});
    // The loss over the predicted reviews whose order lies in [fromOrder, toOrder).
    static Metrics evaluate(const std::vector<Card> &cards,
                            const MemoryModel::Parameters &parameters, qint64 fromOrder,
                            qint64 toOrder);
    // The order from which the latest fifth of the predicted reviews begins; with fewer than five
    // reviews nothing is held out, and the order lies past every answer.
    static qint64 heldOutFrom(const std::vector<Card> &cards);
    // Log loss and RMSE by bins of any predictions (those of the fixed boxes, say). RMSE by bins:
    // the predictions fall into 20 bins of equal width by predicted recall, and
    // RMSE = sqrt(Σ n_b (mean predicted_b − mean observed_b)² / N) over the bins b of n_b
    // predictions each, N in all. Predictions that are no number are left out.
    static Metrics measure(const std::vector<Prediction> &predictions);
};

#endif
