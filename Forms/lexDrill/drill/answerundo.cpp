#include "drill/answerundo.h"

#include "vocabulary/word.h"

void AnswerUndo::remember(const WordPass &pass, Word *word, bool wrongAnswer,
                          AnswerHistory::Exercise exercise)
{
    last = Last{pass.snapshot(word), word ? word->word : QString(), wrongAnswer, exercise};
}

bool AnswerUndo::canTakeBack(AnswerHistory::Exercise exercise) const
{
    return last && last->exercise == exercise;
}

std::optional<AnswerUndo::Taken> AnswerUndo::takeBack(AnswerHistory::Exercise exercise,
                                                      WordPass &pass, AnswerHistory &history)
{
    if (!canTakeBack(exercise))
        return std::nullopt;
    const Last taken = *last;
    last.reset();
    // An answer the history keeps (recorded while its states were read) stays answered: the
    // word is not asked twice for one answer.
    if (!history.takeBackLast())
        return std::nullopt;
    pass.restore(taken.pass);
    return Taken{taken.word, taken.wrongAnswer};
}
