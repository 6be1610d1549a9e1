#ifndef MEMORANT_TESTS_ANSWERDRIVER_H
#define MEMORANT_TESTS_ANSWERDRIVER_H

class LexDrill;

// Answers the word on screen in whichever exercise of a trainer dialog runs, as a user would: a
// click on an answer button, the reveal and the verdict in the recall exercise, an entry and
// Return in the typing exercise.
class AnswerDriver
{
public:
    explicit AnswerDriver(LexDrill *dialog);

    // True while one of the exercises runs and takes answers.
    bool running() const;
    // Gives a right or a wrong answer to the running exercise; nothing when none runs. The recall
    // exercise has no wrong answers: there "wrong" is the user's own "Надо повторить".
    void answer(bool right);

private:
    LexDrill *dialog;
};

#endif
