/*
 * Declares a Form subclass that takes a Words pointer when built and keeps its widgets, its
 * typed-variant list and its active flag as public members for the slots to work on.
 */
#ifndef MEMORANT_WORDSWRITE_H
#define MEMORANT_WORDSWRITE_H

#include "form.h"

#include <QList>
#include <QString>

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
    // Form's destructor is virtual, as the override keyword requires, so deleting through a Form
    // pointer reaches this one.
    ~WordsWrite() override;

    Words *words;
    QVBoxLayout *mainLayout;
    QLineEdit *lineEditWord;
    QLineEdit *lineEditAnswer;
    QTextBrowser *textBrowser;
    QProgressBar *progressBar;
    QList<QString> enteredVariants;
    QPushButton *buttonRestart;
    bool active = false;

Q_SIGNALS:
    void started();

public Q_SLOTS:
    // The only slot that returns a value: a flag of success.
    bool init();
    void circleInit();
    void refreshWord();
    void wordCheck();
    void reset();
};

#endif
