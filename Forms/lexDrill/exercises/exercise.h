#ifndef MEMORANT_EXERCISE_H
#define MEMORANT_EXERCISE_H

#include "drill/exercisestatus.h"
#include "drill/nearmiss.h"
#include "form.h"
#include "history/answerhistory.h"

#include <QString>

class Announcer;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;
class Word;
class Words;

// What every exercise has and does alike. Its page: the line of where the learner is, the word
// asked, the exercise's own answers, the messages, the progress of the pass and a restart. Its
// pass: init starts one, circleInit begins each round of it, refreshWord shows the next word, and
// reset leaves the page waiting for a start. The trainer puts the page on a tab of its own and the
// start button on the settings tab; the exercise object itself is never shown.
class Exercise : public Form
{
    Q_OBJECT

public:
    ~Exercise() override;

    // Not begun since the last reset: the exercise has never shown a word or an end.
    bool waiting() const;
    // At its end, with words still due today: startNext() takes the next of them.
    bool hasNext() const;
    // Whether the Return or Enter the trainer sees now was typed in the answer line as an answer,
    // the last of the exercise perhaps: it never starts the next words as well. Reading it
    // forgets it.
    bool takeAnswerEnter();
    // A key pressed in the trainer while the exercise's tab is shown, once the trainer has seen
    // it. Nothing by default: the typing exercise takes its keys in its answer line.
    virtual void answerKey(QKeyEvent *event);
    // The line the learner types answers into, if the exercise has one. It has the focus at each
    // start and when its tab comes back, and a key in the trainer leaves nothing selected in it.
    virtual QLineEdit *answerLine() const;

    Words *words;
    // Under which exercise the answers are kept in the history.
    const AnswerHistory::Exercise historyKind;
    // Which keys the status line names.
    const ExerciseStatus::Page statusPage;
    // The title of the exercise's tab.
    QString tabTitle;
    // Starts the exercise from the settings tab; the exercise's until the trainer places it.
    QPushButton *buttonStart;
    QVBoxLayout *mainLayout;
    // Where the learner is, the verdict and the keys (ExerciseStatus); waiting while idle.
    QLabel *labelStatus;
    QLineEdit *lineEditWord;
    QTextBrowser *textBrowser;
    QProgressBar *progressBar;
    QPushButton *buttonRestart;
    // Beside the restart: the next words due, shown at an end that leaves some.
    QPushButton *buttonNext;
    // Takes back the last answer, as Ctrl+Z does.
    QPushButton *buttonUndo;
    // Says the word, the verdicts and the end, as the exercise has them.
    Announcer *announcer;
    bool active = false;

Q_SIGNALS:
    void started();

public Q_SLOTS:
    // Starts a pass over the words chosen on the settings tab; false when none could be chosen.
    bool init();
    // Starts again from the first word; in the due-first order over the words chosen again, so
    // that the words still due come first.
    bool restart();
    // Starts a pass over the next words due, as many as the tab says.
    bool startNext();
    void circleInit();
    void refreshWord();
    void reset();
    // Takes back the last answer of the running exercise, a slip, and asks its word again where
    // it was in the pass, the end of a pass undone too; the status line says which word, or that
    // there is nothing to take back. True when an answer was taken back.
    bool undoAnswer();

protected:
    Exercise(Environment **environment, ModuleTable **table, Words *words,
             AnswerHistory::Exercise historyKind, ExerciseStatus::Page statusPage, QWidget *parent);

    // Places widget among the answers: below the word and the answers placed before it, above
    // the messages.
    void addAnswerWidget(QWidget *widget);
    // Readies the page for a pass, before its first word; nothing by default.
    virtual void prepare();
    // Shows and says word, whose line is set already, with what the learner answers it by.
    virtual void showWord(const Word &word) = 0;
    // Empties the answers, as before a start and after the end.
    virtual void clearAnswers() = 0;
    // Keeps the learner's answer to word in the history.
    void judge(Word *word, bool right);
    // Goes on from word, just answered, to the next word, or after the last to the next round of
    // the pass or its end. missed: word counts as not known in this pass.
    void nextWord(Word *word, bool missed);
    void showStatus(bool right = false, bool revealed = false,
                    NearMiss::Kind nearMiss = NearMiss::None, const QString &note = QString());
    // Notes an Enter typed in the answer line while the exercise runs; one with Control held is
    // no answer (it overrules a verdict where an exercise has that), so the line never takes it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool answerEnter = false;
};

#endif
