/*
 * Builds the page every exercise shares and drives its pass through Words. init checks that words
 * could be chosen, lets the subclass ready its widgets, and has circleInit build a round. That
 * round shows either the current word or the end. After each answer, nextWord asks Words whether
 * the pass is over: if so, a new round is built; if not, the next word is shown. undoAnswer
 * restores the pass through Words and reopens an ended exercise. The event filter on the answer
 * line tells an Enter typed as an answer from one with Control held, and leaves Undo to the
 * trainer's shortcut.
 */
#include "exercises/exercise.h"

#include "drill/quizstep.h"
#include "exercises/announcer.h"
#include "exercises/exercisewidgets.h"
#include "vocabulary/word.h"
#include "words.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <utility>

Exercise::Exercise(Environment **environment, ModuleTable **table, Words *words,
                   AnswerHistory::Exercise historyKind, ExerciseStatus::Page statusPage,
                   QWidget *parent)
    : Form(environment, table, parent), words(words), historyKind(historyKind),
      statusPage(statusPage), buttonStart(new QPushButton)
{
    mainLayout = new QVBoxLayout;
    labelStatus = ExerciseWidgets::addStatusLine(mainLayout);
    lineEditWord = ExerciseWidgets::wordLine();
    ExerciseWidgets::enlarge(lineEditWord);
    mainLayout->addWidget(lineEditWord);
    textBrowser = ExerciseWidgets::addMessageArea(mainLayout);
    progressBar = ExerciseWidgets::addProgressBar(mainLayout);
    auto *ends = new QHBoxLayout;
    mainLayout->addLayout(ends);
    buttonRestart = ExerciseWidgets::addRestartButton(ends);
    buttonNext = ExerciseWidgets::addNextButton(ends);
    buttonUndo = ExerciseWidgets::addUndoButton(ends);
    // The announcer finds its page through mainLayout once the layout is placed; until then this
    // exercise owns it.
    announcer = new Announcer(mainLayout, this);

    connect(buttonRestart, &QPushButton::clicked, this, &Exercise::restart);
    connect(buttonNext, &QPushButton::clicked, this, &Exercise::startNext);
    connect(buttonUndo, &QPushButton::clicked, this, &Exercise::undoAnswer);
}

Exercise::~Exercise()
{
    ExerciseWidgets::deleteUnplaced(mainLayout);
    // Deleted here only while no parent has taken it; once the trainer places it, its parent
    // deletes it.
    if (!buttonStart->parent())
        delete buttonStart;
}

void Exercise::addAnswerWidget(QWidget *widget)
{
    // Inserting at the messages' index puts the widget right above them and below any answer
    // widgets added earlier.
    mainLayout->insertWidget(mainLayout->indexOf(textBrowser), widget);
}

bool Exercise::waiting() const
{
    return !active && textBrowser->document()->isEmpty() && lineEditWord->text().isEmpty();
}

bool Exercise::hasNext() const
{
    return !active && !buttonNext->isHidden();
}

bool Exercise::takeAnswerEnter()
{
    // Clears the flag as it reads it, so one Enter is reported once.
    return std::exchange(answerEnter, false);
}

bool Exercise::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == answerLine()) {
        const auto *press = static_cast<QKeyEvent *>(event);
        const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
        if (enter && (press->modifiers() & Qt::ControlModifier)) {
            // Control with Enter is swallowed, so the line never sees it, and it is not counted as
            // an answer.
            answerEnter = false;
            return true;
        }
        // Any other key in the line clears the flag; Enter sets it only while the exercise runs.
        answerEnter = active && enter;
    }
    // Undo in the answer line takes back the answer, not the typing: the trainer's shortcut
    // takes the key.
    if (event->type() == QEvent::ShortcutOverride && watched == answerLine() &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo)) {
        // Ignoring the override tells Qt the line does not want the key, so the trainer's Undo
        // shortcut fires instead of the line's own undo.
        event->ignore();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void Exercise::answerKey(QKeyEvent *) {}

QLineEdit *Exercise::answerLine() const
{
    return nullptr;
}

void Exercise::prepare() {}

bool Exercise::restart()
{
    words->chooseAgain();
    return init();
}

bool Exercise::startNext()
{
    // The choice is left alone when no next words can be chosen, and init is not called.
    return words->chooseNext() && init();
}

bool Exercise::init()
{
    // With nothing chosen the page stays as it was and the start reports false.
    if (!words->wordsInit())
        return false;
    buttonNext->hide();
    active = true;
    progressBar->setValue(0);
    // An answer from an earlier pass must not be taken back into this one.
    words->undo.forget();
    prepare();
    // Installed once however often it starts.
    if (QLineEdit *line = answerLine())
        line->installEventFilter(this);
    circleInit();
    emit started();
    showStatus();
    if (QLineEdit *line = answerLine())
        line->setFocus(Qt::OtherFocusReason);
    return true;
}

void Exercise::circleInit()
{
    words->lexDrillInit();
    // An empty circle means the pass has ended: the answers are cleared, and Next shows only when
    // showEnd reports words still due.
    if (words->pass.circle().isEmpty()) {
        lineEditWord->clear();
        clearAnswers();
        active = false;
        buttonNext->setVisible(ExerciseWidgets::showEnd(textBrowser, words, announcer) > 0);
    }
    // Runs even at the end; with no current word it only empties the line.
    refreshWord();
}

void Exercise::refreshWord()
{
    const Word *word = words->currentWord();
    if (!word) {
        lineEditWord->clear();
        return;
    }
    lineEditWord->setText(word->word);
    showWord(*word);
    words->wrongAnswer = false;
}

void Exercise::reset()
{
    // Only an undo kept under this exercise is forgotten, so another exercise's last answer can
    // still be taken back.
    if (words->undo.canTakeBack(historyKind))
        words->undo.forget();
    active = false;
    lineEditWord->clear();
    clearAnswers();
    textBrowser->clear();
    buttonNext->hide();
    progressBar->reset();
    labelStatus->setText(ExerciseStatus::waiting());
}

bool Exercise::undoAnswer()
{
    const std::optional<AnswerUndo::Taken> taken = words->takeBackAnswer(historyKind);
    if (!taken) {
        words->notice = ExerciseStatus::nothingToUndo();
        showStatus();
        return false;
    }
    // The end undone: the exercise goes on at the last word of its pass.
    active = true;
    buttonNext->hide();
    textBrowser->clear();
    refreshWord();
    // Set after refreshWord, which clears the flag, so the restored word keeps the mistake it had.
    words->wrongAnswer = taken->wrongAnswer;
    progressBar->setValue(words->progress());
    words->notice = ExerciseStatus::undone(taken->word);
    showStatus();
    if (QLineEdit *line = answerLine())
        line->setFocus(Qt::OtherFocusReason);
    return true;
}

void Exercise::judge(Word *word, bool right)
{
    words->answerJudged(word, right, historyKind);
}

void Exercise::nextWord(Word *word, bool missed)
{
    // True from wordDone means the round is over, so circleInit builds the next round or shows the
    // end.
    if (words->wordDone(word, missed))
        circleInit();
    else
        refreshWord();
}

void Exercise::showStatus(bool right, bool revealed, NearMiss::Kind nearMiss, const QString &note)
{
    // A word counts as shown only while the exercise runs and has a current word.
    labelStatus->setText(QuizStep::status(statusPage, active && words->currentWord(),
                                          words->place(), right, revealed, nearMiss,
                                          words->takeNotice(), note));
}
