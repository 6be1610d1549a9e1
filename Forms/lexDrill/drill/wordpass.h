#ifndef MEMORANT_WORDPASS_H
#define MEMORANT_WORDPASS_H

#include "history/answerhistory.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>

#include <utility>
#include <vector>

class Word;

// The words an exercise asks and the passes over them, without widgets: which words of a table
// are chosen (how many, in which order, in which direction), the circle of the running pass and
// where the learner is in it. The vocabulary reads its settings tab and hands the choices here as
// values; the tables stay the vocabulary's, the pass points into them.
class WordPass
{
    // Its texts are the vocabulary's, as they always were.
    Q_DECLARE_TR_FUNCTIONS(Words)

public:
    // The order the words are chosen and asked in, numbered as the settings store it.
    enum Order {
        Random = 0,   // by the trainer's generator
        InOrder = 1,  // as the dictionaries list them
        Reversed = 2, // the last listed first
        DueFirst =
            3, // due for review first, then new words mixed, then the rest (fillOrderDueFirst())
    };

    // Where the word on screen is in the running pass.
    struct Place
    {
        int number = 0;   // from 1
        int passSize = 0; // words in the pass
        int pass = 0;     // from 1
    };

    // The pass as it was before an answer, to go back to when the answer is taken back.
    struct Snapshot
    {
        Word *word = nullptr; // the word answered
        int repeatsLeft = 0;
        bool missed = false;
        // The whole circle only when the answer ends the pass, after which another is built;
        // otherwise the word at the position, which the answer may take out of the circle.
        QHash<int, Word *> circle;
        bool wholeCircle = false;
        Word *atWord = nullptr;
        const QHash<int, Word *> *circleTable = nullptr;
        int at = 0;
        int last = -1;
        int passCount = 0;
    };

    // The directions words are asked in, numbered as the settings store them.
    enum Ways {
        ForwardOnly = 0, // the forward table's words
        BackOnly = 1,    // the back table's words
        BothWays = 2,    // both tables' words in one pass, none of a pair both ways on a day
    };

    // The vocabulary's tables, both directions with their indexes by word; they must outlive the
    // pass. The current table is the forward one until setDirection().
    WordPass(QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
             QHash<int, Word *> &back, QHash<QString, int> &backByName);

    // The direction of the current table, the one words are chosen from.
    AnswerHistory::Direction direction() const;
    // Makes the table of direction the current one, its selection as it is.
    void setDirection(AnswerHistory::Direction direction);
    QHash<int, Word *> &table() const { return *current; }
    // Whether select(), build() and statistics() take the words of both tables at once; the
    // current table is left as it is for when they take it alone again.
    bool bothWays() const { return both; }
    void setBothWays(bool on) { both = on; }
    // The direction a word of either table is asked in: that of the table it is in.
    AnswerHistory::Direction directionOf(const Word *word) const;
    // The table a word is in, the one its wrong answers come from.
    const QHash<int, Word *> &tableOf(const Word *word) const;

    // Chooses size words of the current table, those that come first in order (0: all of them,
    // fewer than 0: none); history gives the memory states for DueFirst and is not read for
    // the others.
    void select(int size, Order order, const AnswerHistory &history);
    // Chooses exactly the words answered wrong today in the history, any time and in any exercise:
    // those of the current table in its direction, or of both tables in theirs when both are
    // taken. Returns how many are chosen; with none the choice is left as it was.
    int selectMissed(const AnswerHistory &history);
    // Makes the table of direction the current one and chooses in it the translations of the
    // words chosen in the other; returns how many words are chosen now.
    int changeDirection(AnswerHistory::Direction direction);
    // An exercise starts: every chosen word of both tables is asked once, none has been missed,
    // no pass is built yet.
    void start();
    // Builds the next pass: the circle of the current table's words still to be asked, in order.
    void build(Order order, const AnswerHistory &history);
    // The word at position is done: answered after a mistake it needs two more right answers,
    // otherwise one less (and leaves the circle at none). Moves on to the next position; true
    // when the pass is over and a new one must be built.
    bool wordDone(Word *word, bool missedNow);
    // How many words of the table of direction are due for review today (or before), from the
    // memory states the history holds in memory; 0 until they are read. Never waits.
    int dueCount(const AnswerHistory &history, AnswerHistory::Direction direction) const;
    // The translations of word in the table of direction, joined by "; "; empty when the tables
    // do not have it.
    QString translationsOf(const QString &word, AnswerHistory::Direction direction) const;
    // The same for the chosen direction, or both tables' together when both are chosen.
    int dueCount(const AnswerHistory &history) const;
    // Whether word of direction is due today in history, whose states must be read.
    static bool isDue(const AnswerHistory &history, const QString &word,
                      AnswerHistory::Direction direction);
    // The pass now, before word at its position is answered.
    Snapshot snapshot(Word *word) const;
    // Goes back to the pass of snapshot: the same word at the same position of the same pass,
    // with the repeats it had left.
    void restore(const Snapshot &snapshot);
    // Forgets the circle, before the tables it points into are emptied.
    void clearCircle() { circleWords.clear(); }

    // How many words are chosen, and of those of the running pass's direction answered today how
    // many were right at their first answer of the day in any exercise (history tells), as the
    // learner reads it: the share the statistics show for the day.
    QString statistics(const AnswerHistory &history) const;
    // The share of the chosen words already learned, 0 to 100.
    int progress() const { return progressOf(learnCount(), circleWords.size()); }
    // That share with learnCount words chosen and left of them in the circle.
    static int progressOf(int learnCount, qsizetype left);
    // The word at position in the circle, the one on screen; null while the circle is empty.
    Word *currentWord() const;
    Place place() const { return {position() + 1, lastPosition() + 1, passNumber()}; }
    // The direction of the running pass: the table its circle was built from, which a change of
    // direction leaves as it is until the next pass.
    AnswerHistory::Direction passDirection() const;
    // The table the running pass was built from (the current one before the first pass).
    const QHash<int, Word *> &passWords() const { return passCount > 0 ? *circleTable : *current; }

    // The words of the running pass by position; a done word's position stays empty.
    const QHash<int, Word *> &circle() const { return circleWords; }
    // The size last chosen, as select() was given it (all of the table for 0).
    int learnCount() const { return chosenCount; }
    int position() const { return at; }
    int lastPosition() const { return last; }
    // Passes built since the exercise started, the running one included.
    int passNumber() const { return passCount; }

private:
    // Fills order with a (sort key, word key) pair for every word, sorted; or, with wanted set,
    // only so far that its first wanted pairs are those that come first, in any order.
    void fillOrder(Order sort, const AnswerHistory &history, qsizetype wanted = -1);
    // Words due for review first (most overdue first), then new words in the order the trainer's
    // generator gives them (one draw per new word, by key), then the rest by the nearest due day.
    void fillOrderDueFirst(const AnswerHistory &history);
    // Both tables at once: each entry numbers a word of the forward table by its key, one of the
    // back table by the forward table's size plus its key.
    Word *entryWord(int entry) const;
    // Fills order with a (sort key, entry) pair for every word of both tables, sorted: the
    // tables' words in turn, at random or, due first, ranked together.
    void fillOrderBoth(Order sort, const AnswerHistory &history);
    // select() of both tables: in order, skipping a word one of whose translations is asked the
    // other way today, since the learner has answered it that way or it is chosen so now.
    void selectBoth(int size, Order sort, const AnswerHistory &history);
    // build() of both tables: the circle holds the words of both still to be asked, in order.
    void buildBoth(Order sort, const AnswerHistory &history);

    QHash<int, Word *> &forward;
    QHash<QString, int> &forwardByName;
    QHash<int, Word *> &back;
    QHash<QString, int> &backByName;
    QHash<int, Word *> *current = &forward;
    QHash<int, Word *> *circleTable = &forward;
    // Scratch for ordering: (sort key, word key), walked by ascending sort key; of equal sort
    // keys the pair added last comes first.
    std::vector<std::pair<int, int>> order;
    QHash<int, Word *> circleWords;
    int chosenCount = 0;
    int at = 0;
    int last = -1;
    int passCount = 0;
    bool both = false;
};

#endif
