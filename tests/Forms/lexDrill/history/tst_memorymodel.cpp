/*
 * Checks the memory model's state updates, recall curve, intervals, parameter bounds and stability
 * boxes against fixed expected figures, using QtTest's data-driven slots. QtTest runs each `_data`
 * slot first to fill a table of named columns, then runs its paired slot once per row, fetching
 * those columns with QFETCH. The helpers replay a grade history through `next` and copy a vector
 * into a `Parameters` array. The gradients test runs the same templated formulas with dual numbers
 * and with plain doubles, and compares the carried derivatives with central differences.
 */
#include "history/dual.h"
#include "history/memorymodel.h"
#include "testmain.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <vector>

// Registering these vector types lets them serve as QTest column types; without it `addColumn` and
// `QFETCH` on them would not compile.
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// The grades and days of a review history: a grade and the days since the one before (the
// first's are ignored).
struct Step
{
    int grade;
    int days;
};

// Starts from a default-constructed State and passes each grade with its day count to `next` in
// order, so the first review also goes through `next` rather than `first`. `days` must be at least
// as long as `grades`, and an empty `grades` returns the default state unchanged.
MemoryModel::State replay(const MemoryModel &model, const std::vector<int> &grades,
                          const std::vector<int> &days)
{
    MemoryModel::State state;
    for (size_t i = 0; i < grades.size(); ++i)
        state = model.next(state, days[i], MemoryModel::Grade(grades[i]));
    return state;
}

// Copies only the first `parameters.size()` entries, so `values` must hold at least that many and
// any further entries are ignored.
MemoryModel::Parameters parametersOf(const std::vector<double> &values)
{
    MemoryModel::Parameters parameters{};
    for (size_t i = 0; i < parameters.size(); ++i)
        parameters[i] = values[i];
    return parameters;
}

} // namespace

// The memory model against the figures its authors publish with their own implementations, to
// the precision they give them.
class TestMemoryModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void memoryAfterReviews_data();
    void memoryAfterReviews();
    void recall_data();
    void recall();
    void intervals_data();
    void intervals();
    void formulas_data();
    void formulas();
    void gradients();
    void bounds_data();
    void bounds();
    void boxes_data();
    void boxes();
};

void TestMemoryModel::memoryAfterReviews_data()
{
    QTest::addColumn<std::vector<double>>("parameters"); // empty: the defaults
    QTest::addColumn<std::vector<int>>("grades");
    QTest::addColumn<std::vector<int>>("days");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("difficulty");

    // An empty vector makes `memoryAfterReviews` use the default-constructed model instead of
    // `parametersOf`.
    const std::vector<double> defaults;
    // An older parameter set of 19, with a decay of 0.5 and no same-day term.
    const std::vector<double> older{
        0.6845422,    1.6790825,  4.7349424, 10.042885,  7.4410233,   0.64219797, 1.071918,
        0.0025195254, 1.432437,   0.1544,    0.8692766,  2.0696752,   0.0953,     0.2975,
        2.4691248,    0.19542035, 3.201072,  0.18046261, 0.121442534, 0.0,        0.5};
    // Grades run 1 for again, 2 hard, 3 good and 4 easy, and each day count is the gap since the
    // review before it.
    QTest::addRow("again, good the same day, then good at 1, 3, 8, 21 days")
        << defaults << std::vector<int>{1, 3, 3, 3, 3, 3} << std::vector<int>{0, 0, 1, 3, 8, 21}
        << 53.62691 << 6.3574867;
    // Difficulty is 8.806304 after one day and after two, so the gap changes only the stability in
    // these again rows.
    QTest::addRow("again then again a day later")
        << defaults << std::vector<int>{1, 1} << std::vector<int>{0, 1} << 0.10088589 << 8.806304;
    QTest::addRow("hard then hard a day later")
        << defaults << std::vector<int>{2, 2} << std::vector<int>{0, 1} << 3.2494123 << 6.7404594;
    QTest::addRow("good then good a day later")
        << defaults << std::vector<int>{3, 3} << std::vector<int>{0, 1} << 7.3153 << 2.1112142;
    // Difficulty is 1.0 here, the same figure a single Easy gives in `formulas_data`.
    QTest::addRow("easy then easy a day later")
        << defaults << std::vector<int>{4, 4} << std::vector<int>{0, 1} << 18.014914 << 1.0;
    QTest::addRow("again then again two days later")
        << defaults << std::vector<int>{1, 1} << std::vector<int>{0, 2} << 0.112798266 << 8.806304;
    QTest::addRow("hard then hard two days later")
        << defaults << std::vector<int>{2, 2} << std::vector<int>{0, 2} << 4.4694576 << 6.7404594;
    // Long forgotten: the stability after the lapse would come out above the one before, and the
    // lapse's ceiling, what a second miss on the same day would leave, holds it down.
    QTest::addRow("again then again 400 days later")
        << defaults << std::vector<int>{1, 1} << std::vector<int>{0, 400} << 0.2017663 << 8.806304;
    // These older rows share their first four reviews and differ only in the grade at 21 days, so
    // they isolate how the last grade moves stability and difficulty.
    QTest::addRow("older parameters: again, good at 1, 3, 8, 21 days")
        << older << std::vector<int>{1, 3, 3, 3, 3} << std::vector<int>{0, 1, 3, 8, 21} << 31.722992
        << 7.382128;
    QTest::addRow("older parameters, then again at 21 days")
        << older << std::vector<int>{1, 3, 3, 3, 1} << std::vector<int>{0, 1, 3, 8, 21} << 2.9691455
        << 8.000659;
    QTest::addRow("older parameters, then hard at 21 days")
        << older << std::vector<int>{1, 3, 3, 3, 2} << std::vector<int>{0, 1, 3, 8, 21} << 17.091452
        << 7.6913934;
    QTest::addRow("older parameters, then easy at 21 days")
        << older << std::vector<int>{1, 3, 3, 3, 4} << std::vector<int>{0, 1, 3, 8, 21} << 71.7502
        << 7.0728626;
}

void TestMemoryModel::memoryAfterReviews()
{
    QFETCH(std::vector<double>, parameters);
    QFETCH(std::vector<int>, grades);
    QFETCH(std::vector<int>, days);
    QFETCH(double, stability);
    QFETCH(double, difficulty);
    // An empty parameter column selects the default constructor, and any other row builds the
    // model from its listed values.
    const MemoryModel model =
        parameters.empty() ? MemoryModel() : MemoryModel(parametersOf(parameters));
    const MemoryModel::State state = replay(model, grades, days);
    // The published figures are single-precision, to four places.
    QVERIFY2(std::abs(state.stability - stability) < 1e-4,
             qPrintable(QString::number(state.stability, 'g', 10)));
    QVERIFY2(std::abs(state.difficulty - difficulty) < 1e-4,
             qPrintable(QString::number(state.difficulty, 'g', 10)));
}

void TestMemoryModel::recall_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("recall");

    // At zero days recall is exactly 1 whatever the stability.
    QTest::addRow("at once") << 0.0 << 1.0 << 1.0;
    QTest::addRow("one day, stability 2") << 1.0 << 2.0 << 0.9403443;
    QTest::addRow("two days, stability 3") << 2.0 << 3.0 << 0.9253786;
    QTest::addRow("three days, stability 4") << 3.0 << 4.0 << 0.9185229;
    // When the days elapsed equal the stability, recall is exactly 0.9, so stability is the gap at
    // which recall falls to 90 %.
    QTest::addRow("its stability") << 4.0 << 4.0 << 0.9;
    QTest::addRow("five days, stability 2") << 5.0 << 2.0 << 0.8261359;
    QTest::addRow("two days, stability 1") << 2.0 << 1.0 << 0.84588465;
    QTest::addRow("three days, stability 1") << 3.0 << 1.0 << 0.8093881;
}

void TestMemoryModel::recall()
{
    QFETCH(double, days);
    QFETCH(double, stability);
    QFETCH(double, recall);
    // The expected recalls are given to seven digits, hence the 1e-5 tolerance.
    QVERIFY(std::abs(MemoryModel().recall(days, stability) - recall) < 1e-5);
}

void TestMemoryModel::intervals_data()
{
    QTest::addColumn<double>("stability");
    QTest::addColumn<double>("retention");
    QTest::addColumn<int>("days");

    // Stability 1 at retentions 0.1 to 1.0; the longest interval is a century.
    const int expected[] = {36500, 34793, 2508, 387, 90, 27, 9, 3, 1, 1};
    // Retention is i/10 for i from 1 to 10, paired with `expected[i - 1]`; for example i = 9 gives
    // 0.9 and 1 day, matching recall 0.9 at days equal to stability 1. Retention 1.0 still gives 1
    // day, the shortest interval.
    for (int i = 1; i <= 10; ++i)
        QTest::addRow("stability 1, retention %d/10", i) << 1.0 << i / 10.0 << expected[i - 1];
    // A stability of 121.01552 at 90 % comes out as 121 whole days.
    QTest::addRow("at 90 %% the stability") << 121.01552 << 0.9 << 121;
    // Zero or NaN stability falls to the one-day minimum, while zero or NaN retention and infinite
    // stability go to the 36500-day ceiling.
    QTest::addRow("no stability") << 0.0 << 0.9 << 1;
    QTest::addRow("stability not a number") << std::numeric_limits<double>::quiet_NaN() << 0.9 << 1;
    QTest::addRow("retention 0") << 5.0 << 0.0 << 36500;
    QTest::addRow("retention not a number")
        << 5.0 << std::numeric_limits<double>::quiet_NaN() << 36500;
    QTest::addRow("infinite stability") << std::numeric_limits<double>::infinity() << 0.9 << 36500;
}

void TestMemoryModel::intervals()
{
    QFETCH(double, stability);
    QFETCH(double, retention);
    QFETCH(int, days);
    // The interval is an int, so the comparison is exact.
    QCOMPARE(MemoryModel().interval(stability, retention), days);
}

void TestMemoryModel::formulas_data()
{
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("initialStability");
    QTest::addColumn<double>("initialDifficulty");
    QTest::addColumn<double>("sameDay"); // from stability 5

    // A same-day miss lowers the stability from 5 to 1.596818.
    QTest::addRow("again") << 1 << 0.212 << 6.4133 << 1.596818;
    // The same-day factor is floored at 1 for Hard, Good and Easy, as FSRS-6 does now: only a
    // miss lowers the stability within a day. (Earlier releases floored it for Good and Easy only,
    // and a Hard here gave 2.7470093.)
    QTest::addRow("hard") << 2 << 1.2931 << 5.11217071 << 5.0;
    QTest::addRow("good") << 3 << 2.3065 << 2.11810397 << 5.0;
    // A same-day Easy raises the stability from 5 to 8.12961.
    QTest::addRow("easy") << 4 << 8.2956 << 1.0 << 8.12961;
}

// The first review and a second one on the same day, by grade.
void TestMemoryModel::formulas()
{
    QFETCH(int, grade);
    QFETCH(double, initialStability);
    QFETCH(double, initialDifficulty);
    QFETCH(double, sameDay);
    const MemoryModel model;
    const MemoryModel::State first = model.first(MemoryModel::Grade(grade));
    // First-review figures are checked to 1e-6, same-day figures to 1e-4.
    QVERIFY(std::abs(first.stability - initialStability) < 1e-6);
    QVERIFY(std::abs(first.difficulty - initialDifficulty) < 1e-6);
    // The state is built with both fields at 5 and zero days elapsed, which is the same-day case.
    const MemoryModel::State again = model.next({5.0, 5.0}, 0, MemoryModel::Grade(grade));
    QVERIFY2(std::abs(again.stability - sameDay) < 1e-4,
             qPrintable(QString::number(again.stability, 'g', 10)));
}

// The derivatives that the fitting follows are those of the formulas: each parameter's against
// a small step of it.
void TestMemoryModel::gradients()
{
    using D = Dual<MemoryModel::parameterCount>;
    // The first step's day count is never read, because `firstOf` takes only the grade.
    const std::vector<Step> steps{{1, 0}, {3, 0}, {3, 1}, {1, 3}, {3, 2}, {3, 8}};
    // The generic lambda runs unchanged on dual weights and on plain `Parameters`, with `T` taken
    // from the element type.
    const auto run = [&steps](const auto &w) {
        using T = std::decay_t<decltype(w[0])>;
        MemoryModel::StateOf<T> state = MemoryModel::firstOf(w, steps[0].grade);
        for (size_t i = 1; i < steps.size(); ++i)
            state = MemoryModel::nextOf(w, state, steps[i].days, steps[i].grade);
        // Summing recall at 5 days and difficulty gives one scalar that depends on both state
        // fields, so a single gradient covers both.
        return MemoryModel::recallOf(w, 5.0, state.stability) + state.difficulty;
    };
    MemoryModel::Weights<D> dual;
    for (int i = 0; i < MemoryModel::parameterCount; ++i)
        dual[size_t(i)] = D::seed(MemoryModel::defaults[size_t(i)], i);
    const D result = run(dual);
    // The dual run must give the same value as the plain run to 1e-12, before any derivative is
    // compared.
    QVERIFY(std::abs(result.value() - run(MemoryModel::defaults)) < 1e-12);
    for (int i = 0; i < MemoryModel::parameterCount; ++i) {
        // A central difference with step 1e-6 has error on the order of the step squared, well
        // inside the 1e-5 tolerance.
        const double h = 1e-6;
        // Both copies start from the defaults on every pass, so only parameter i differs between
        // them.
        MemoryModel::Parameters up = MemoryModel::defaults, down = MemoryModel::defaults;
        up[size_t(i)] += h;
        down[size_t(i)] -= h;
        const double numeric = (run(up) - run(down)) / (2 * h);
        QVERIFY2(std::abs(result.gradient()[size_t(i)] - numeric) < 1e-5,
                 qPrintable(QStringLiteral("w%1: %2 against %3")
                                .arg(i)
                                .arg(result.gradient()[size_t(i)])
                                .arg(numeric)));
    }
}

void TestMemoryModel::bounds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("bounded");

    // Each row gives a parameter index, the value put there, and what `bound` must leave. For
    // example, 0 at w0 rises to 0.001, 1000 at w2 falls to 100, and 0.25 at w7 stays.
    QTest::addRow("w0 of 0") << 0 << 0.0 << 0.001;
    QTest::addRow("w2 of 1000") << 2 << 1000.0 << 100.0;
    QTest::addRow("w4 of -1000") << 4 << -1000.0 << 1.0;
    QTest::addRow("w7 of 0.25") << 7 << 0.25 << 0.25;
    QTest::addRow("w9 of -0.1") << 9 << -0.1 << 0.0;
    QTest::addRow("w20 of 0") << 20 << 0.0 << 0.1;
    // NaN and infinity are not clamped like finite values: NaN at w20 becomes 0.1542, unlike the
    // 0.1 that 0 becomes.
    QTest::addRow("w20 not a number") << 20 << std::numeric_limits<double>::quiet_NaN() << 0.1542;
    QTest::addRow("w8 infinite") << 8 << std::numeric_limits<double>::infinity() << 1.8722;
}

// Parameters from a file are brought within the bounds a fit keeps to; the defaults are within.
void TestMemoryModel::bounds()
{
    QFETCH(int, index);
    QFETCH(double, value);
    QFETCH(double, bounded);
    MemoryModel::Parameters parameters = MemoryModel::defaults;
    // `bound` returns true when it left everything as it was, which the defaults must satisfy.
    QVERIFY(MemoryModel::bound(parameters));
    parameters[size_t(index)] = value;
    // The return is true only when the value was already within bounds; a NaN never equals its
    // replacement, so it yields false.
    QCOMPARE(MemoryModel::bound(parameters), value == bounded);
    QCOMPARE(parameters[size_t(index)], bounded);
    // A model built from bounded parameters reports them back unchanged.
    QCOMPARE(MemoryModel(parameters).parameters(), parameters);
}

void TestMemoryModel::boxes_data()
{
    QTest::addColumn<double>("stability");
    QTest::addColumn<int>("box");

    // Zero and NaN stability give box 0. From 2 days each doubling moves up one box: 2 gives 2, 4
    // gives 3, 8 gives 4, and 16 or more stays at 5.
    QTest::addRow("none") << 0.0 << 0;
    QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::addRow("a first miss") << 0.212 << 1;
    QTest::addRow("just under two days") << 1.999 << 1;
    QTest::addRow("two days") << 2.0 << 2;
    QTest::addRow("a first right") << 2.3065 << 2;
    QTest::addRow("four days") << 4.0 << 3;
    QTest::addRow("eight days") << 8.0 << 4;
    QTest::addRow("sixteen days") << 16.0 << 5;
    QTest::addRow("a century") << 36500.0 << 5;
}

void TestMemoryModel::boxes()
{
    QFETCH(double, stability);
    QFETCH(int, box);
    QCOMPARE(MemoryModel::boxOf(stability), box);
}

MEMORANT_TEST_MAIN(TestMemoryModel)
#include "tst_memorymodel.moc"
