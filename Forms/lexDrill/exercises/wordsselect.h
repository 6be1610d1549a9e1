#ifndef MEMORANT_WORDSSELECT_H
#define MEMORANT_WORDSSELECT_H

#include "exercises/answerbutton.h"
#include "exercises/exercise.h"

#include <QHash>
#include <QStringList>

// The choice exercise: a word and five translations, one of them right.
class WordsSelect : public Exercise
{
    Q_OBJECT

public:
    WordsSelect(Environment **environment, ModuleTable **table, Words *words,
                QWidget *parent = nullptr);

    // The digits 1 to 5 choose the answer buttons; every other key is swallowed.
    void answerKey(QKeyEvent *event) override;

    // Which show the right and the wrong answer after a wrong press.
    QHash<int, AnswerButton *> buttonWords;
    // The texts on the answer buttons as the dictionary has them; a button's own text has every
    // "&" doubled, so that it is shown and not taken for a shortcut mark.
    QStringList captions;
    int rightIndex = 0;

public Q_SLOTS:
    void wordCheck(int buttonWords2ClickedIndex);

protected:
    void showWord(const Word &word) override;
    // Also takes the marks of a wrong press off the buttons.
    void clearAnswers() override;

private:
    void setCaption(int key, const QString &text);
};

#endif
