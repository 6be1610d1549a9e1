#ifndef MEMORANT_WORDSREMEMBER_H
#define MEMORANT_WORDSREMEMBER_H

#include "exercises/exercise.h"

#include <QHash>

// The recall exercise: a word, then its translations on request, then the user's own verdict.
class WordsRemember : public Exercise
{
    Q_OBJECT

public:
    WordsRemember(Environment **environment, ModuleTable **table, Words *words,
                  QWidget *parent = nullptr);

    // Enter is the first button, Space the second; every other key is swallowed. The trainer
    // dialog hands its keys to this while the recall tab is shown.
    void answerKey(QKeyEvent *event) override;

    int stage = 1;
    QLineEdit *lineEditTranslation;
    QHash<int, QPushButton *> buttonWords;

public Q_SLOTS:
    void wordCheck(int buttonWords2ClickedIndex);

protected:
    // The messages of the pass before go.
    void prepare() override;
    void showWord(const Word &word) override;
    void clearAnswers() override;

private:
    // The captions of the two buttons, left and right.
    void setCaptions(const QString &first, const QString &second);
};

#endif
