#ifndef MEMORANT_WORDSWRITE_H
#define MEMORANT_WORDSWRITE_H

#include "drill/quizstep.h"
#include "exercises/exercise.h"

#include <QList>
#include <QString>

#include <optional>

// The typing exercise: every translation of the word has to be typed, graded as a teacher would
// (AnswerGrader, with the learner's choices of the settings). After a wrong verdict the learner
// may overrule it: "Я был прав" (Ctrl+Enter) takes the wrong answer back and counts the entry
// as the translation it was judged against.
class WordsWrite : public Exercise
{
    Q_OBJECT

public:
    WordsWrite(Environment **environment, ModuleTable **table, Words *words,
               QWidget *parent = nullptr);

    QLineEdit *answerLine() const override;

    // The grading of an entry typed now for word, as the settings have it.
    QuizStep::TypingRules typingRules(const Word &word) const;

    QLineEdit *lineEditAnswer;
    QList<QString> enteredVariants;
    // "Я был прав": enabled after a wrong verdict that may be overruled.
    QPushButton *buttonOverrule;

public Q_SLOTS:
    void wordCheck();
    // Counts the entry of the last wrong verdict as right, as the button and Ctrl+Enter do; the
    // status line says so. False when there is none to overrule.
    bool overrule();

protected:
    // The answer line takes entries.
    void prepare() override;
    void showWord(const Word &word) override;
    // The answer line takes no entries until the next start.
    void clearAnswers() override;

private:
    // The last wrong verdict, while it may be overruled.
    struct Overrulable
    {
        QString word;   // the word asked
        QString entry;  // as typed
        QString answer; // the translation it was judged against
        bool recorded;  // the history took it as the word's miss
    };
    std::optional<Overrulable> overrulable;
    void setOverrulable(std::optional<Overrulable> verdict);
};

#endif
