#ifndef MEMORANT_WORDSSELECT_H
#define MEMORANT_WORDSSELECT_H

#include "form.h"

#include <QHash>
#include <QStringList>

class Announcer;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;
class Words;

// The choice exercise: a word and five translations, one of them right.
class WordsSelect : public Form
{
    Q_OBJECT

public:
    WordsSelect(Environment **environment, ModuleTable **table, Words *words,
                QWidget *parent = nullptr);
    ~WordsSelect() override;

    // The digits 1 to 5 choose the answer buttons; every other key is swallowed.
    void keyPressEvent(QKeyEvent *event) override;

    Words *words;
    QVBoxLayout *mainLayout;
    // Where the learner is, the verdict and the keys (ExerciseStatus); empty while idle.
    QLabel *labelStatus;
    QLineEdit *lineEditWord;
    // AnswerButtons, which show the right and the wrong answer after a wrong press.
    QHash<int, QPushButton *> buttonWords;
    // The texts on the answer buttons as the dictionary has them; a button's own text has every
    // "&" doubled, so that it is shown and not taken for a shortcut mark.
    QStringList captions;
    int rightIndex = 0;
    QTextBrowser *textBrowser;
    QProgressBar *progressBar;
    QPushButton *buttonRestart;
    // Says the word with the answers to choose from, and the verdicts.
    Announcer *announcer;
    bool active = false;

Q_SIGNALS:
    void started();
    void buttonWords2Pushed(int buttonWords2ClickedIndex);

public Q_SLOTS:
    bool init();
    void circleInit();
    void refreshWord();
    void wordCheck(int buttonWords2ClickedIndex);
    void buttonWord1Clicked();
    void buttonWord2Clicked();
    void buttonWord3Clicked();
    void buttonWord4Clicked();
    void buttonWord5Clicked();
    void reset();

private:
    void setCaption(int key, const QString &text);
    // Also takes the marks of a wrong press off the buttons.
    void clearCaptions();
    void showStatus(bool right);
};

#endif
