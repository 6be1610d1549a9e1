#ifndef MEMORANT_ANSWERUNDO_H
#define MEMORANT_ANSWERUNDO_H

#include "drill/wordpass.h"
#include "history/answerhistory.h"

#include <QString>

#include <optional>

// The last answer of the running exercise, kept so that a slip (a key pressed by mistake, a
// typo) can be taken back while the exercise is open: the pass as it was before the answer and
// the exercise's mark for the word on screen. The history takes back its own part.
class AnswerUndo
{
public:
    // What an answer taken back leaves on screen.
    struct Taken
    {
        QString word;     // the word asked again
        bool wrongAnswer; // the exercise's mark for it, as before the answer
    };

    // Before the history records an answer to word, with pass and the exercise's mark as they
    // are then.
    void remember(const WordPass &pass, Word *word, bool wrongAnswer,
                  AnswerHistory::Exercise exercise);
    // Whether the last answer of exercise can be taken back.
    bool canTakeBack(AnswerHistory::Exercise exercise) const;
    // Takes back the last answer of exercise: from history, and pass goes back to where it was
    // before it. Nothing when there is none. One answer only: after it, nothing until the next.
    std::optional<Taken> takeBack(AnswerHistory::Exercise exercise, WordPass &pass,
                                  AnswerHistory &history);
    // An exercise starts or stops: its answers stay as they are.
    void forget() { last.reset(); }

private:
    struct Last
    {
        WordPass::Snapshot pass;
        QString word;
        bool wrongAnswer = false;
        AnswerHistory::Exercise exercise = AnswerHistory::Choice;
    };
    std::optional<Last> last;
};

#endif
