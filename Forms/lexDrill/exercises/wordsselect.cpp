#include "wordsselect.h"

#include "announcer.h"
#include "answerbutton.h"
#include "exercisewidgets.h"
#include "quizstep.h"
#include "word.h"
#include "words.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
constexpr int answerCount = QuizStep::choiceCount;
} // namespace

WordsSelect::WordsSelect(Environment **environment, ModuleTable **table, Words *words,
                         QWidget *parent)
    : Form(environment, table, parent), words(words)
{
    setWindowTitle(tr("Упражнение \"Выбор слова\""));
    mainLayout = new QVBoxLayout;
    labelStatus = ExerciseWidgets::addStatusLine(mainLayout);
    lineEditWord = ExerciseWidgets::addWordLine(mainLayout);
    ExerciseWidgets::enlarge(lineEditWord);
    for (int key = 0; key < answerCount; ++key) {
        captions << QString();
        buttonWords.insert(key, new AnswerButton(key + 1));
        mainLayout->addWidget(buttonWords.value(key));
    }
    textBrowser = ExerciseWidgets::addMessageArea(mainLayout);
    textBrowser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    progressBar = ExerciseWidgets::addProgressBar(mainLayout);
    buttonRestart = ExerciseWidgets::addRestartButton(mainLayout);
    announcer = new Announcer(mainLayout, this);

    connect(buttonRestart, &QPushButton::clicked, this, &WordsSelect::init);
    connect(buttonWords.value(0), &QPushButton::clicked, this, &WordsSelect::buttonWord1Clicked);
    connect(buttonWords.value(1), &QPushButton::clicked, this, &WordsSelect::buttonWord2Clicked);
    connect(buttonWords.value(2), &QPushButton::clicked, this, &WordsSelect::buttonWord3Clicked);
    connect(buttonWords.value(3), &QPushButton::clicked, this, &WordsSelect::buttonWord4Clicked);
    connect(buttonWords.value(4), &QPushButton::clicked, this, &WordsSelect::buttonWord5Clicked);
    connect(this, &WordsSelect::buttonWords2Pushed, this, &WordsSelect::wordCheck);
}

WordsSelect::~WordsSelect()
{
    ExerciseWidgets::deleteUnplaced(mainLayout);
}

void WordsSelect::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1 && text.at(0) >= QLatin1Char('1') && text.at(0) <= QLatin1Char('5'))
        emit buttonWords2Pushed(text.at(0).digitValue() - 1);
    event->accept();
}

bool WordsSelect::init()
{
    if (!words->wordsInit())
        return false;
    active = true;
    progressBar->setValue(0);
    circleInit();
    emit started();
    showStatus(false);
    return true;
}

void WordsSelect::circleInit()
{
    words->lexDrillInit();
    if (words->pass.circle().isEmpty()) {
        lineEditWord->clear();
        clearCaptions();
        ExerciseWidgets::showEnd(textBrowser, words, announcer);
        active = false;
    }
    refreshWord();
}

void WordsSelect::refreshWord()
{
    const Word *word = words->currentWord();
    if (!word) {
        lineEditWord->clear();
        return;
    }
    lineEditWord->setText(word->word);
    words->wordSay(word->word);
    // Wrong answers from the same side as the right one, whatever the settings tab shows now.
    const QuizStep::Choice choice = QuizStep::drawChoice(*word, words->passWords());
    clearCaptions();
    rightIndex = choice.rightIndex;
    for (int key = 0; key < answerCount; ++key)
        setCaption(key, choice.captions.at(key));
    textBrowser->setPlainText(tr("Выберите перевод слова"));
    QStringList answers;
    for (int key = 0; key < answerCount; ++key)
        if (!captions.at(key).isEmpty())
            answers << QStringLiteral("%1: %2").arg(key + 1).arg(captions.at(key));
    announcer->say(tr("%1. Ответы: %2").arg(word->word, answers.join(QStringLiteral("; "))));
    words->wrongAnswer = false;
}

void WordsSelect::wordCheck(int buttonWords2ClickedIndex)
{
    Word *word = words->currentWord();
    if (!active || !word)
        return;
    textBrowser->clear();
    if (buttonWords2ClickedIndex == rightIndex) {
        // Said before the next word.
        announcer->say(tr("Верно"));
        words->answerJudged(word, true, AnswerHistory::Choice);
        if (words->wordDone(word, words->wrongAnswer))
            circleInit();
        else
            refreshWord();
        showStatus(true);
    } else {
        words->answerJudged(word, false, AnswerHistory::Choice);
        textBrowser->setPlainText(tr("Неверно"));
        announcer->say(tr("Неверно. Правильно: %1, клавиша %2")
                           .arg(captions.value(rightIndex))
                           .arg(rightIndex + 1));
        // The learner sees the right answer and presses it to go on.
        static_cast<AnswerButton *>(buttonWords.value(rightIndex))
            ->setMark(AnswerButton::RightMark);
        if (auto *pressed =
                static_cast<AnswerButton *>(buttonWords.value(buttonWords2ClickedIndex)))
            pressed->setMark(AnswerButton::WrongMark);
        showStatus(false);
    }
    progressBar->setValue(words->progress());
}

void WordsSelect::buttonWord1Clicked()
{
    emit buttonWords2Pushed(0);
}

void WordsSelect::buttonWord2Clicked()
{
    emit buttonWords2Pushed(1);
}

void WordsSelect::buttonWord3Clicked()
{
    emit buttonWords2Pushed(2);
}

void WordsSelect::buttonWord4Clicked()
{
    emit buttonWords2Pushed(3);
}

void WordsSelect::buttonWord5Clicked()
{
    emit buttonWords2Pushed(4);
}

void WordsSelect::reset()
{
    active = false;
    lineEditWord->clear();
    clearCaptions();
    textBrowser->clear();
    progressBar->reset();
    labelStatus->setText(ExerciseStatus::waiting());
}

void WordsSelect::setCaption(int key, const QString &text)
{
    captions[key] = text;
    static_cast<AnswerButton *>(buttonWords.value(key))->setCaption(text);
}

void WordsSelect::clearCaptions()
{
    for (int key = 0; key < answerCount; ++key) {
        setCaption(key, QString());
        static_cast<AnswerButton *>(buttonWords.value(key))->setMark(AnswerButton::NoMark);
    }
}

void WordsSelect::showStatus(bool right)
{
    labelStatus->setText(QuizStep::status(ExerciseStatus::Choice, active && words->currentWord(),
                                          words->place(), right, false, NearMiss::None,
                                          words->takeNotice()));
}
