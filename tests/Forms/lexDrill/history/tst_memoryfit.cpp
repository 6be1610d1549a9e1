#include "history/memoryfit.h"
#include "history/memorymodel.h"
#include "simulatedlearner.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <map>

Q_DECLARE_METATYPE(MemoryFit::Card)
Q_DECLARE_METATYPE(MemoryModel::Parameters)

namespace {

constexpr qint64 never = std::numeric_limits<qint64>::max();
// Answers enough for a fit that finds its way in a few seconds under the sanitizers.
constexpr int answers = 3000;
// The histories fitted in full: long enough that the fit comes near the learner's own parameters.
// A fit takes about as many steps at this length as at the one above.
constexpr int longHistory = 10000;
// How near the held-out log loss of the fit comes to that of the learner's own parameters.
constexpr double nearTruth = 0.01;
constexpr quint64 seed = 7;
// A few steps only, for the checks that need a fit to run but not to go far: the sanitizers make
// every step slow.
constexpr MemoryFit::Settings quick{0.04, 512, 1, 4, 1.0};

using Cards = std::vector<MemoryFit::Card>;

MemoryFit::Review right(qint64 day, qint64 order)
{
    return {day, MemoryModel::Good, order};
}

MemoryFit::Review wrong(qint64 day, qint64 order)
{
    return {day, MemoryModel::Again, order};
}

bool same(const MemoryModel::Parameters &a, const MemoryModel::Parameters &b)
{
    for (int i = 0; i < MemoryModel::parameterCount; ++i)
        if (!(a[size_t(i)] == b[size_t(i)]))
            return false;
    return true;
}

QString outOfBounds(const MemoryModel::Parameters &w)
{
    for (int i = 0; i < MemoryModel::parameterCount; ++i) {
        const double value = w[size_t(i)];
        if (!std::isfinite(value) || value < MemoryModel::lowest[size_t(i)] ||
            value > MemoryModel::highest[size_t(i)])
            return QStringLiteral("w%1 = %2").arg(i).arg(value);
    }
    return QString();
}

// The first `count` answers of a simulated history.
Cards firstAnswers(const SimulatedLearner::History &history, size_t count)
{
    return SimulatedLearner::cardsOf(std::vector<SimulatedLearner::Answer>(
        history.answers.begin(),
        history.answers.begin() + std::ptrdiff_t(std::min(count, history.answers.size()))));
}

// The history of a learner and the fit from the defaults, made once for every row that needs
// them.
struct Fitted
{
    SimulatedLearner::History history;
    MemoryFit::Result result;
};

const Fitted &fittedFor(int profile)
{
    static std::map<int, Fitted> fits;
    const auto found = fits.find(profile);
    if (found != fits.end())
        return found->second;
    Fitted &fitted = fits[profile];
    fitted.history = SimulatedLearner(SimulatedLearner::profiles().at(size_t(profile)), seed)
                         .history(longHistory);
    fitted.result = MemoryFit::fit(fitted.history.cards, MemoryModel::defaults);
    return fitted;
}

} // namespace

class MemoryFitTest : public QObject
{
    Q_OBJECT

private slots:
    void predictedReviews_data();
    void predictedReviews();
    void heldOutSplit_data();
    void heldOutSplit();
    void measure_data();
    void measure();
    void fitBeatsDefaults_data();
    void fitBeatsDefaults();
    void fitNearTheTruth_data();
    void fitNearTheTruth();
    void staysWithinBounds_data();
    void staysWithinBounds();
    void minimumReviews_data();
    void minimumReviews();
    void badStart_data();
    void badStart();
    void stopRequest_data();
    void stopRequest();
    void emptyHistory_data();
    void emptyHistory();
    void gradesOutOfRange_data();
    void gradesOutOfRange();
    void oddAnswers_data();
    void oddAnswers();
    void sameResultEachRun();
};

void MemoryFitTest::predictedReviews_data()
{
    QTest::addColumn<MemoryFit::Card>("card");
    QTest::addColumn<int>("predicted");

    QTest::addRow("no answer") << MemoryFit::Card{} << 0;
    QTest::addRow("first answer only") << MemoryFit::Card{right(10, 1)} << 0;
    QTest::addRow("next day") << MemoryFit::Card{right(10, 1), right(11, 2)} << 1;
    QTest::addRow("same day after a miss")
        << MemoryFit::Card{wrong(10, 1), right(10, 2), wrong(13, 3), right(13, 4)} << 1;
    QTest::addRow("three days") << MemoryFit::Card{right(1, 1), wrong(3, 2), right(4, 3),
                                                   right(9, 4)}
                                << 3;
    QTest::addRow("day before the last")
        << MemoryFit::Card{right(10, 1), right(8, 2), right(9, 3)} << 0;
}

void MemoryFitTest::predictedReviews()
{
    QFETCH(MemoryFit::Card, card);
    QFETCH(int, predicted);
    const Cards cards{card};
    QCOMPARE(MemoryFit::predictedReviews(cards), predicted);
    QCOMPARE(MemoryFit::evaluate(cards, MemoryModel::defaults, 0, never).count, predicted);
}

void MemoryFitTest::heldOutSplit_data()
{
    QTest::addColumn<int>("reviews");
    QTest::addColumn<int>("heldOut");

    QTest::addRow("none") << 0 << 0;
    QTest::addRow("four") << 4 << 0;
    QTest::addRow("five") << 5 << 1;
    QTest::addRow("ten") << 10 << 2;
    QTest::addRow("fourteen") << 14 << 2;
    QTest::addRow("hundred and three") << 103 << 20;
}

void MemoryFitTest::heldOutSplit()
{
    QFETCH(int, reviews);
    QFETCH(int, heldOut);
    // Three cards whose reviews interleave: order n is the n-th answer of the whole history, and
    // the cards' first answers (orders 1 to 3) are never predicted.
    Cards cards(3);
    for (int c = 0; c < 3; ++c)
        cards[size_t(c)].push_back(right(100, c + 1));
    for (int n = 0; n < reviews; ++n)
        cards[size_t(n % 3)].push_back(right(101 + n, 4 + n));

    const qint64 from = MemoryFit::heldOutFrom(cards);
    QCOMPARE(MemoryFit::evaluate(cards, MemoryModel::defaults, from, never).count, heldOut);
    QCOMPARE(MemoryFit::evaluate(cards, MemoryModel::defaults, 0, from).count, reviews - heldOut);
    if (heldOut > 0)
        QCOMPARE(from, qint64(4 + reviews - heldOut));
    else
        QCOMPARE(from, never);

    const MemoryFit::Result result = MemoryFit::fit(cards, MemoryModel::defaults);
    QCOMPARE(result.heldOutReviews, heldOut);
    QCOMPARE(result.fitReviews, reviews - heldOut);
}

void MemoryFitTest::measure_data()
{
    QTest::addColumn<QList<double>>("recalls");
    QTest::addColumn<QList<bool>>("rights");
    QTest::addColumn<double>("logLoss");
    QTest::addColumn<double>("rmse");

    const double ln2 = std::log(2.0);
    QTest::addRow("nothing") << QList<double>{} << QList<bool>{} << 0.0 << 0.0;
    QTest::addRow("half, one of two")
        << QList<double>{0.5, 0.5} << QList<bool>{true, false} << ln2 << 0.0;
    QTest::addRow("half, both right")
        << QList<double>{0.5, 0.5} << QList<bool>{true, true} << ln2 << 0.5;
    // Nine of ten right at 90 %: the bin comes true exactly.
    QList<double> ninety(10, 0.9);
    QList<bool> nine(10, true);
    nine[3] = false;
    QTest::addRow("ninety, nine of ten")
        << ninety << nine << -(9 * std::log(0.9) + std::log(0.1)) / 10 << 0.0;
    // Two bins, the one a quarter off twice as full as the one a tenth off: each weighs by its
    // size, sqrt((2 · 0.25² + 0.1²) / 3).
    QTest::addRow("two bins") << QList<double>{0.25, 0.25, 0.9} << QList<bool>{false, false, true}
                              << -(2 * std::log(0.75) + std::log(0.9)) / 3
                              << std::sqrt((2 * 0.0625 + 0.01) / 3);
    // 0.52 and 0.54 share the bin from 0.50 to 0.55: mean 0.53 against one right of two.
    QTest::addRow("one bin, two predictions")
        << QList<double>{0.52, 0.54} << QList<bool>{true, false}
        << -(std::log(0.52) + std::log(0.46)) / 2 << 0.03;
    QTest::addRow("no number left out")
        << QList<double>{qQNaN(), 0.5} << QList<bool>{true, true} << ln2 << 0.5;
    // Certain and wrong costs much, but not an infinite loss.
    QTest::addRow("certain and wrong")
        << QList<double>{1.0, 0.0} << QList<bool>{false, true} << -std::log(1e-6) << 1.0;
}

void MemoryFitTest::measure()
{
    QFETCH(QList<double>, recalls);
    QFETCH(QList<bool>, rights);
    QFETCH(double, logLoss);
    QFETCH(double, rmse);
    std::vector<MemoryFit::Prediction> predictions;
    for (int i = 0; i < recalls.size(); ++i)
        predictions.push_back({recalls[i], rights[i]});
    const MemoryFit::Metrics metrics = MemoryFit::measure(predictions);
    QCOMPARE(metrics.count, int(std::count_if(recalls.begin(), recalls.end(),
                                              [](double r) { return std::isfinite(r); })));
    QVERIFY2(std::abs(metrics.logLoss - logLoss) < 1e-9,
             qPrintable(QString::number(metrics.logLoss)));
    QVERIFY2(std::abs(metrics.rmse - rmse) < 1e-9, qPrintable(QString::number(metrics.rmse)));
}

void MemoryFitTest::fitBeatsDefaults_data()
{
    QTest::addColumn<int>("profile");
    // The parameter in which the learner differs most from the defaults, in units of its spread
    // between learners.
    QTest::addColumn<int>("parameter");

    QTest::addRow("fast forgetter, first good") << 0 << 2;
    QTest::addRow("fast forgetter, growth") << 0 << 8;
    QTest::addRow("slow forgetter, first good") << 1 << 2;
    QTest::addRow("slow forgetter, growth") << 1 << 8;
    QTest::addRow("steep decay, decay") << 2 << 20;
}

void MemoryFitTest::fitBeatsDefaults()
{
    QFETCH(int, profile);
    QFETCH(int, parameter);
    const SimulatedLearner::Profile learner = SimulatedLearner::profiles().at(size_t(profile));
    const Fitted &fitted = fittedFor(profile);
    QVERIFY(MemoryFit::predictedReviews(fitted.history.cards) >= MemoryFit::minimumReviews);

    const MemoryFit::Result &result = fitted.result;
    QVERIFY(!result.stopped);
    QVERIFY2(
        result.better(),
        qPrintable(QStringLiteral("%1 against %2").arg(result.fittedLoss).arg(result.startLoss)));
    // The losses are those of the held-out reviews.
    const qint64 from = MemoryFit::heldOutFrom(fitted.history.cards);
    QCOMPARE(result.fittedLoss,
             MemoryFit::evaluate(fitted.history.cards, result.parameters, from, never).logLoss);
    QCOMPARE(result.startLoss,
             MemoryFit::evaluate(fitted.history.cards, MemoryModel::defaults, from, never).logLoss);
    QVERIFY2(outOfBounds(result.parameters).isEmpty(), qPrintable(outOfBounds(result.parameters)));

    const size_t k = size_t(parameter);
    const double truth = learner.truth[k];
    QVERIFY2(std::abs(result.parameters[k] - truth) < std::abs(MemoryModel::defaults[k] - truth),
             qPrintable(QStringLiteral("w%1: fitted %2, true %3, default %4")
                            .arg(parameter)
                            .arg(result.parameters[k])
                            .arg(truth)
                            .arg(MemoryModel::defaults[k])));
}

void MemoryFitTest::fitNearTheTruth_data()
{
    QTest::addColumn<int>("profile");

    for (int profile = 0; profile < int(SimulatedLearner::profiles().size()); ++profile)
        QTest::addRow("%s", qPrintable(SimulatedLearner::profiles().at(size_t(profile)).name))
            << profile;
}

// The learner's own parameters are the best that any fit could find: on the held-out answers the
// fit comes within nearTruth of the log loss they give, and at least three quarters of the way
// there from the defaults, so that a fit which learns nothing of the learner fails here.
void MemoryFitTest::fitNearTheTruth()
{
    QFETCH(int, profile);
    const SimulatedLearner::Profile learner = SimulatedLearner::profiles().at(size_t(profile));
    const Fitted &fitted = fittedFor(profile);
    const qint64 from = MemoryFit::heldOutFrom(fitted.history.cards);
    const double truthLoss =
        MemoryFit::evaluate(fitted.history.cards, learner.truth, from, never).logLoss;
    const QString losses = QStringLiteral("fitted %1, defaults %2, true parameters %3")
                               .arg(fitted.result.fittedLoss)
                               .arg(fitted.result.startLoss)
                               .arg(truthLoss);
    QVERIFY2(fitted.result.fittedLoss < truthLoss + nearTruth, qPrintable(losses));
    // The defaults of the steep decay come within the bar already (0.0075 off): there the fit must
    // close most of the way from them to the truth, as it does for the others.
    QVERIFY2(fitted.result.fittedLoss - truthLoss < (fitted.result.startLoss - truthLoss) / 4,
             qPrintable(losses));
}

void MemoryFitTest::staysWithinBounds_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<MemoryModel::Parameters>("start");

    QTest::addRow("fast forgetter from the lowest") << 0 << MemoryModel::lowest;
    QTest::addRow("slow forgetter from the highest") << 1 << MemoryModel::highest;
    QTest::addRow("steep decay from the lowest") << 2 << MemoryModel::lowest;
}

void MemoryFitTest::staysWithinBounds()
{
    QFETCH(int, profile);
    QFETCH(MemoryModel::Parameters, start);
    const SimulatedLearner::History history =
        SimulatedLearner(SimulatedLearner::profiles().at(size_t(profile)), seed)
            .history(answers / 2);
    const MemoryFit::Result result = MemoryFit::fit(history.cards, start, quick);
    QVERIFY2(outOfBounds(result.parameters).isEmpty(), qPrintable(outOfBounds(result.parameters)));
    QVERIFY(!same(result.parameters, start));
    // Hard and Easy never occur: their parameters stay where they began.
    for (int i : {1, 3, 15, 16})
        QCOMPARE(result.parameters[size_t(i)], start[size_t(i)]);
}

void MemoryFitTest::minimumReviews_data()
{
    QTest::addColumn<int>("reviews");
    QTest::addColumn<bool>("fitted");

    QTest::addRow("a handful") << 20 << false;
    QTest::addRow("one short") << MemoryFit::minimumReviews - 1 << false;
    QTest::addRow("just enough") << MemoryFit::minimumReviews << true;
}

void MemoryFitTest::minimumReviews()
{
    QFETCH(int, reviews);
    QFETCH(bool, fitted);
    const SimulatedLearner::History history =
        SimulatedLearner(SimulatedLearner::fastForgetter(), seed).history(answers);
    // The shortest beginning of the history with that many reviews.
    size_t count = 0;
    for (size_t step = history.answers.size(); step > 0; step /= 2)
        while (count + step <= history.answers.size() &&
               MemoryFit::predictedReviews(firstAnswers(history, count + step)) < reviews)
            count += step;
    ++count;
    const Cards cards = firstAnswers(history, count);
    QCOMPARE(MemoryFit::predictedReviews(cards), reviews);

    const MemoryFit::Result result = MemoryFit::fit(cards, MemoryModel::defaults, quick);
    QCOMPARE(!same(result.parameters, MemoryModel::defaults), fitted);
    QCOMPARE(result.fitReviews + result.heldOutReviews, reviews);
    if (!fitted) {
        QVERIFY(!result.better());
        QCOMPARE(result.fittedLoss, result.startLoss);
        QCOMPARE(result.fittedRmse, result.startRmse);
    }
}

void MemoryFitTest::badStart_data()
{
    QTest::addColumn<int>("parameter");
    QTest::addColumn<double>("value");

    QTest::addRow("w0 no number") << 0 << qQNaN();
    QTest::addRow("w20 infinite") << 20 << qInf();
    QTest::addRow("w2 below its bound") << 2 << -5.0;
    QTest::addRow("w4 far above its bound") << 4 << 1e300;
}

void MemoryFitTest::badStart()
{
    QFETCH(int, parameter);
    QFETCH(double, value);
    const SimulatedLearner::History history =
        SimulatedLearner(SimulatedLearner::steepDecay(), seed).history(answers / 2);
    MemoryModel::Parameters start = MemoryModel::defaults;
    start[size_t(parameter)] = value;
    MemoryModel::Parameters bounded = start;
    QVERIFY(!MemoryModel::bound(bounded));

    const MemoryFit::Result result = MemoryFit::fit(history.cards, start, quick);
    QVERIFY2(outOfBounds(result.parameters).isEmpty(), qPrintable(outOfBounds(result.parameters)));
    QVERIFY(!same(result.parameters, bounded));
    QVERIFY(std::isfinite(result.startLoss));
    QVERIFY(std::isfinite(result.fittedLoss));
    QVERIFY(std::isfinite(result.startRmse));
    QVERIFY(std::isfinite(result.fittedRmse));
    // As though it had started from the bounded parameters.
    const MemoryFit::Result fromBounded = MemoryFit::fit(history.cards, bounded, quick);
    QVERIFY(same(result.parameters, fromBounded.parameters));
    QCOMPARE(result.startLoss, fromBounded.startLoss);

    // Stopped at once, it gives the bounded start back.
    const MemoryFit::Result stopped = MemoryFit::fit(history.cards, start, [] { return true; });
    QVERIFY(stopped.stopped);
    QVERIFY(same(stopped.parameters, bounded));
}

void MemoryFitTest::stopRequest_data()
{
    QTest::addColumn<int>("polls");
    QTest::addColumn<bool>("stopped");

    QTest::addRow("at once") << 0 << true;
    QTest::addRow("after a step") << 2 << true;
    QTest::addRow("never") << -1 << false;
}

void MemoryFitTest::stopRequest()
{
    QFETCH(int, polls);
    QFETCH(bool, stopped);
    const SimulatedLearner::History history =
        SimulatedLearner(SimulatedLearner::fastForgetter(), seed).history(answers / 2);
    MemoryModel::Parameters start = MemoryModel::defaults;
    start[20] = 0.3;
    int asked = 0;
    const MemoryFit::Result result = MemoryFit::fit(history.cards, start, quick, [&] {
        ++asked;
        return polls >= 0 && asked > polls;
    });
    QCOMPARE(result.stopped, stopped);
    QCOMPARE(same(result.parameters, start), stopped);
    if (stopped) {
        QVERIFY(!result.better());
        QCOMPARE(result.fittedLoss, result.startLoss);
        QCOMPARE(asked, polls + 1);
    } else {
        // Polled before every step, and more than the steps the other rows let happen.
        QVERIFY(asked > quick.minimumSteps);
    }
}

void MemoryFitTest::emptyHistory_data()
{
    QTest::addColumn<int>("cards");

    QTest::addRow("no card") << 0;
    QTest::addRow("empty cards") << 5;
}

void MemoryFitTest::emptyHistory()
{
    QFETCH(int, cards);
    const Cards history(static_cast<size_t>(cards));
    QCOMPARE(MemoryFit::predictedReviews(history), 0);
    QCOMPARE(MemoryFit::heldOutFrom(history), never);
    const MemoryFit::Metrics metrics =
        MemoryFit::evaluate(history, MemoryModel::defaults, 0, never);
    QCOMPARE(metrics.count, 0);
    QCOMPARE(metrics.logLoss, 0.0);
    QCOMPARE(metrics.rmse, 0.0);

    const MemoryFit::Result result = MemoryFit::fit(history, MemoryModel::defaults);
    QVERIFY(!result.better());
    QVERIFY(!result.stopped);
    QVERIFY(same(result.parameters, MemoryModel::defaults));
    QCOMPARE(result.fitReviews, 0);
    QCOMPARE(result.heldOutReviews, 0);
}

void MemoryFitTest::gradesOutOfRange_data()
{
    QTest::addColumn<int>("grade");
    QTest::addColumn<int>("counted");

    QTest::addRow("zero") << 0 << int(MemoryModel::Again);
    QTest::addRow("negative") << -3 << int(MemoryModel::Again);
    QTest::addRow("five") << 5 << int(MemoryModel::Easy);
    QTest::addRow("huge") << std::numeric_limits<int>::max() << int(MemoryModel::Easy);
}

void MemoryFitTest::gradesOutOfRange()
{
    QFETCH(int, grade);
    QFETCH(int, counted);
    // The odd grade first, in a review and on the same day.
    const auto card = [](int g) {
        return MemoryFit::Card{{1, g, 1}, right(3, 2), {6, g, 3}, {6, g, 4}, wrong(9, 5)};
    };
    const MemoryFit::Metrics odd =
        MemoryFit::evaluate({card(grade)}, MemoryModel::defaults, 0, never);
    const MemoryFit::Metrics even =
        MemoryFit::evaluate({card(counted)}, MemoryModel::defaults, 0, never);
    QCOMPARE(odd.count, 3);
    QCOMPARE(odd.count, even.count);
    QCOMPARE(odd.logLoss, even.logLoss);
    QCOMPARE(odd.rmse, even.rmse);
}

void MemoryFitTest::oddAnswers_data()
{
    QTest::addColumn<MemoryFit::Card>("odd");

    QTest::addRow("grades out of range")
        << MemoryFit::Card{{1, 0, 0}, {2, 7, 0}, {5, -3, 0}, {9, 99, 0}};
    QTest::addRow("ten thousand years apart")
        << MemoryFit::Card{right(1, 0), wrong(3650001, 0), right(7300001, 0), right(7300002, 0)};
    QTest::addRow("days running backwards")
        << MemoryFit::Card{right(500, 0), wrong(400, 0), right(300, 0), right(501, 0)};
    QTest::addRow("far past and future")
        << MemoryFit::Card{right(std::numeric_limits<qint64>::min() / 4, 0),
                           right(std::numeric_limits<qint64>::max() / 4, 0)};
}

void MemoryFitTest::oddAnswers()
{
    QFETCH(MemoryFit::Card, odd);
    // Many odd cards among a real history, all early, so that they are fitted on.
    SimulatedLearner::History history =
        SimulatedLearner(SimulatedLearner::slowForgetter(), seed).history(answers / 2);
    qint64 order = -100000;
    for (int copy = 0; copy < 200; ++copy) {
        MemoryFit::Card card = odd;
        for (MemoryFit::Review &review : card)
            review.order = order++;
        history.cards.push_back(card);
    }
    const MemoryFit::Result result = MemoryFit::fit(history.cards, MemoryModel::defaults, quick);
    QVERIFY2(outOfBounds(result.parameters).isEmpty(), qPrintable(outOfBounds(result.parameters)));
    QVERIFY(!same(result.parameters, MemoryModel::defaults));
    // A grade out of range counts as the nearest one, but the parameters of Hard and Easy are
    // never fitted, whatever the grades.
    for (int i : {1, 3, 15, 16})
        QCOMPARE(result.parameters[size_t(i)], MemoryModel::defaults[size_t(i)]);
    QVERIFY(std::isfinite(result.fittedLoss));
    QVERIFY(std::isfinite(result.fittedRmse));
    const MemoryFit::Metrics metrics =
        MemoryFit::evaluate(history.cards, result.parameters, -100000, 0);
    QVERIFY(std::isfinite(metrics.logLoss));
    QVERIFY(std::isfinite(metrics.rmse));
}

void MemoryFitTest::sameResultEachRun()
{
    const SimulatedLearner::History history =
        SimulatedLearner(SimulatedLearner::slowForgetter(), seed).history(answers);
    const SimulatedLearner::History again =
        SimulatedLearner(SimulatedLearner::slowForgetter(), seed).history(answers);
    QCOMPARE(again.answers.size(), history.answers.size());
    for (size_t i = 0; i < history.answers.size(); ++i) {
        QCOMPARE(again.answers[i].word, history.answers[i].word);
        QCOMPARE(again.answers[i].day, history.answers[i].day);
        QCOMPARE(again.answers[i].right, history.answers[i].right);
    }
    const MemoryFit::Result first = MemoryFit::fit(history.cards, MemoryModel::defaults, quick);
    QVERIFY(!same(first.parameters, MemoryModel::defaults));
    for (int run = 0; run < 2; ++run) {
        const MemoryFit::Result next = MemoryFit::fit(again.cards, MemoryModel::defaults, quick);
        QVERIFY(same(next.parameters, first.parameters));
        QCOMPARE(next.fittedLoss, first.fittedLoss);
    }
}

QTEST_APPLESS_MAIN(MemoryFitTest)
#include "tst_memoryfit.moc"
