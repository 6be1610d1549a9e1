#ifndef MEMORANT_WORDSWRITE_H
#define MEMORANT_WORDSWRITE_H

#include "exercises/exercise.h"

#include <QList>
#include <QString>

// The typing exercise: every translation of the word has to be typed.
class WordsWrite : public Exercise
{
    Q_OBJECT

public:
    WordsWrite(Environment **environment, ModuleTable **table, Words *words,
               QWidget *parent = nullptr);

    QLineEdit *answerLine() const override;

    QLineEdit *lineEditAnswer;
    QList<QString> enteredVariants;

public Q_SLOTS:
    void wordCheck();

protected:
    // The answer line takes entries.
    void prepare() override;
    void showWord(const Word &word) override;
    // The answer line takes no entries until the next start.
    void clearAnswers() override;
};

#endif
