#ifndef MEMORANT_WORDSWRITE_H
#define MEMORANT_WORDSWRITE_H

#include "form.h"
#include "nearmiss.h"

#include <QList>
#include <QString>

class Announcer;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;
class Words;

// The typing exercise: every translation of the word has to be typed.
class WordsWrite : public Form
{
    Q_OBJECT

public:
    WordsWrite(Environment **environment, ModuleTable **table, Words *words,
               QWidget *parent = nullptr);
    ~WordsWrite() override;

    Words *words;
    QVBoxLayout *mainLayout;
    // Where the learner is, the verdict, how a wrong entry nearly matched, and the key
    // (ExerciseStatus); empty while idle.
    QLabel *labelStatus;
    QLineEdit *lineEditWord;
    QLineEdit *lineEditAnswer;
    QTextBrowser *textBrowser;
    QProgressBar *progressBar;
    QList<QString> enteredVariants;
    QPushButton *buttonRestart;
    // Says the word, the verdicts with the right answer, and how an entry nearly matched.
    Announcer *announcer;
    bool active = false;

Q_SIGNALS:
    void started();

public Q_SLOTS:
    bool init();
    void circleInit();
    void refreshWord();
    void wordCheck();
    void reset();

private:
    void showStatus(bool right, NearMiss::Kind nearMiss);
};

#endif
