#ifndef MEMORANT_TESTS_SIMULATEDLEARNER_H
#define MEMORANT_TESTS_SIMULATEDLEARNER_H

#include "history/memoryfit.h"
#include "history/memorymodel.h"

#include <QString>

#include <vector>

// A learner made up for the tests and the benchmarks of the memory fit: one whose memory follows
// the memory model with parameters of its own (the truth the fit should find), drilled day after
// day as the trainer drills. Each day it answers the words due, most overdue first, then a few
// new ones, then once more some of the words it missed that day; the words come back when the
// model with the default parameters expects 90 % recall, and whether an answer is right is drawn
// from the recall of the true parameters. Now and then a day goes by without practice, so that
// some words come back late. The same seed gives the same history.
class SimulatedLearner
{
public:
    struct Profile
    {
        QString name;
        MemoryModel::Parameters truth;
        // The chance that the very first answer to a new word is right.
        double firstRight;
    };
    // Forgets fast: low initial stabilities, slow growth, words that feel hard.
    static Profile fastForgetter();
    // Keeps words long: high initial stabilities, fast growth.
    static Profile slowForgetter();
    // Recall that falls steeply once the stability has passed (a large w20).
    static Profile steepDecay();
    static std::vector<Profile> profiles();

    struct Answer
    {
        int word;
        qint64 day;
        bool right;
    };
    struct History
    {
        // In the order given; the order of an answer (MemoryFit::Review::order) is its index + 1.
        std::vector<Answer> answers;
        // One card a word, its answers graded Good (right) or Again (wrong).
        std::vector<MemoryFit::Card> cards;
    };

    SimulatedLearner(const Profile &profile, quint64 seed);
    // Exactly `answers` answers.
    History history(int answers) const;
    static std::vector<MemoryFit::Card> cardsOf(const std::vector<Answer> &answers);

    // The first day of every history.
    static constexpr qint64 firstDay = 2460000;

private:
    Profile profile;
    quint64 seed;
};

#endif
