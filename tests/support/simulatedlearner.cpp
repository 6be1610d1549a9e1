/*
 * Generates a reproducible drill history for a learner whose memory follows a MemoryModel with the
 * profile's parameters. Each word tracks two states. The true state decides, through seeded draws,
 * whether an answer is right. The state under default parameters schedules when the word is due.
 * history loops day by day until the requested number of answers is reached, and cardsOf groups
 * those answers into one card per word.
 */
#include "simulatedlearner.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace {

// The chance that a day goes by without practice.
constexpr double restDay = 0.1;
// The chance that a word missed today comes back once more the same day.
constexpr double sameDayAgain = 0.5;
// The target recall passed to scheduler.interval when each word's next due day is set.
constexpr double retention = 0.9;

// The defaults are copied and only the listed indices are overwritten. If an index is listed
// twice, the later value wins.
MemoryModel::Parameters changed(std::initializer_list<std::pair<int, double>> changes)
{
    MemoryModel::Parameters w = MemoryModel::defaults;
    for (const auto &[index, value] : changes)
        w[size_t(index)] = value;
    return w;
}

// Uniform in [0, 1) from the generator's bits alone: the standard library's distributions may
// differ from one library to the next, the generator's sequence may not.
class Chance
{
public:
    explicit Chance(quint64 seed) : generator(seed) {}
    // Keeps the top 53 bits of each 64-bit draw and scales them to [0, 1). The sequence therefore
    // depends only on the seed.
    double next() { return double(generator() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::mt19937_64 generator;
};

// truth is under the profile's parameters, and scheduled is under the defaults. last and due are
// day numbers.
struct Word
{
    MemoryModel::State truth;
    MemoryModel::State scheduled;
    qint64 last = 0;
    qint64 due = 0;
};

} // namespace

SimulatedLearner::Profile SimulatedLearner::fastForgetter()
{
    return {QStringLiteral("fast forgetter"),
            changed({{0, 0.08}, {2, 0.6}, {4, 7.5}, {8, 1.3}, {10, 0.6}, {11, 1.0}, {20, 0.25}}),
            0.3};
}

SimulatedLearner::Profile SimulatedLearner::slowForgetter()
{
    return {QStringLiteral("slow forgetter"),
            changed({{0, 0.8}, {2, 7.0}, {4, 5.0}, {8, 2.4}, {9, 0.12}, {11, 2.2}, {20, 0.12}}),
            0.6};
}

SimulatedLearner::Profile SimulatedLearner::steepDecay()
{
    return {QStringLiteral("steep decay"), changed({{0, 0.3}, {2, 1.5}, {8, 1.5}, {20, 0.7}}),
            0.45};
}

std::vector<SimulatedLearner::Profile> SimulatedLearner::profiles()
{
    return {fastForgetter(), slowForgetter(), steepDecay()};
}

SimulatedLearner::SimulatedLearner(const Profile &profile, quint64 seed)
    : profile(profile), seed(seed)
{
}

SimulatedLearner::History SimulatedLearner::history(int answers) const
{
    const MemoryModel truth(profile.truth);
    const MemoryModel scheduler;
    Chance chance(seed);
    // A longer history brings more new words a day, so that every length spans some months.
    const int newPerDay = std::clamp(answers / 250, 4, 40);
    History history;
    std::vector<Word> words;
    const auto answer = [&](int index, qint64 today, bool right) {
        Word &word = words[size_t(index)];
        // A word's first answer counts as having no elapsed time.
        const qint64 elapsed = word.truth.isNew() ? 0 : today - word.last;
        const MemoryModel::Grade grade = right ? MemoryModel::Good : MemoryModel::Again;
        word.truth = truth.next(word.truth, elapsed, grade);
        word.scheduled = scheduler.next(word.scheduled, elapsed, grade);
        word.last = today;
        word.due = today + scheduler.interval(word.scheduled.stability, retention);
        history.answers.push_back({index, today, right});
    };
    // full is checked before every answer, so the history stops at exactly the requested count,
    // even in the middle of a day.
    const auto full = [&] { return int(history.answers.size()) >= answers; };

    for (qint64 today = firstDay; !full(); ++today) {
        // A rest day still uses one draw. Its due words wait and come back overdue on the next
        // practice day.
        if (chance.next() < restDay)
            continue;
        std::vector<int> due;
        for (size_t i = 0; i < words.size(); ++i)
            if (words[i].due <= today)
                due.push_back(int(i));
        // Sorting by due day puts the most overdue words first. Words with equal due days keep
        // their creation order.
        std::stable_sort(due.begin(), due.end(),
                         [&](int a, int b) { return words[size_t(a)].due < words[size_t(b)].due; });
        std::vector<int> missed;
        for (int index : due) {
            if (full())
                break;
            const Word &word = words[size_t(index)];
            const double recall = truth.recall(double(today - word.last), word.truth.stability);
            const bool right = chance.next() < recall;
            answer(index, today, right);
            if (!right)
                missed.push_back(index);
        }
        for (int i = 0; i < newPerDay && !full(); ++i) {
            // A new word starts with due and last at 0, but that is overwritten by its first
            // answer straight away.
            words.push_back(Word());
            const int index = int(words.size()) - 1;
            const bool right = chance.next() < profile.firstRight;
            answer(index, today, right);
            if (!right)
                missed.push_back(index);
        }
        for (int index : missed) {
            if (full())
                break;
            // Each missed word gets this second chance independently, half the time.
            if (chance.next() >= sameDayAgain)
                continue;
            // Within the day the model's recall is whole: drawn all the same.
            const double recall = truth.recall(0, words[size_t(index)].truth.stability);
            answer(index, today, chance.next() < recall);
        }
    }
    history.cards = cardsOf(history.answers);
    return history;
}

std::vector<MemoryFit::Card> SimulatedLearner::cardsOf(const std::vector<Answer> &answers)
{
    std::vector<MemoryFit::Card> cards;
    for (size_t i = 0; i < answers.size(); ++i) {
        const Answer &answer = answers[i];
        // Answers with a negative word index are skipped, though they still count toward the
        // orders of later answers.
        if (answer.word < 0)
            continue;
        if (size_t(answer.word) >= cards.size())
            cards.resize(size_t(answer.word) + 1);
        // The order is the answer's position plus one. For answers to words 1 then 0, card 0 gets
        // order 2 and card 1 gets order 1.
        cards[size_t(answer.word)].push_back(
            {answer.day, answer.right ? MemoryModel::Good : MemoryModel::Again, qint64(i) + 1});
    }
    return cards;
}
