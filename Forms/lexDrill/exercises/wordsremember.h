#ifndef MEMORANT_WORDSREMEMBER_H
#define MEMORANT_WORDSREMEMBER_H

#include "form.h"

#include <QHash>

class Announcer;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;
class Words;

// The recall exercise: a word, then its translations on request, then the user's own verdict.
class WordsRemember : public Form
{
    Q_OBJECT

public:
    WordsRemember(Environment **environment, ModuleTable **table, Words *words,
                  QWidget *parent = nullptr);
    ~WordsRemember() override;

    // Enter is the first button, Space the second; every other key is swallowed. The trainer
    // dialog hands its keys to this while the recall tab is shown.
    void keyPressEvent(QKeyEvent *event) override;

    Words *words;
    QVBoxLayout *mainLayout;
    int stage = 1;
    // Where the learner is and the keys of the stage (ExerciseStatus); empty while idle.
    QLabel *labelStatus;
    QLineEdit *lineEditWord;
    QLineEdit *lineEditTranslation;
    QHash<int, QPushButton *> buttonWords;
    QTextBrowser *textBrowser;
    QProgressBar *progressBar;
    QPushButton *buttonRestart;
    // Says the word and, when they are shown, its translations.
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
    void reset();

private:
    void showStatus();
    // The captions of the two buttons, left and right.
    void setCaptions(const QString &first, const QString &second);
};

#endif
