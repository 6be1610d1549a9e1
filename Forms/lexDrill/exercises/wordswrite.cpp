#include "wordswrite.h"

#include "announcer.h"
#include "environment.h"
#include "exercisewidgets.h"
#include "quizstep.h"
#include "settingkeys.h"
#include "word.h"
#include "words.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>
#include <QVBoxLayout>

WordsWrite::WordsWrite(Environment **environment, ModuleTable **table, Words *words,
                       QWidget *parent)
    : Form(environment, table, parent), words(words)
{
    setWindowTitle(tr("Упражнение \"Написание слова\""));
    mainLayout = new QVBoxLayout;
    labelStatus = ExerciseWidgets::addStatusLine(mainLayout);
    lineEditWord = ExerciseWidgets::addWordLine(mainLayout);
    ExerciseWidgets::enlarge(lineEditWord);
    lineEditAnswer = new QLineEdit;
    lineEditAnswer->setAccessibleName(tr("Перевод"));
    lineEditAnswer->setAlignment(Qt::AlignHCenter);
    lineEditAnswer->setReadOnly(true);
    mainLayout->addWidget(lineEditAnswer);
    textBrowser = ExerciseWidgets::addMessageArea(mainLayout);
    progressBar = ExerciseWidgets::addProgressBar(mainLayout);
    buttonRestart = ExerciseWidgets::addRestartButton(mainLayout);
    announcer = new Announcer(mainLayout, this);

    connect(buttonRestart, &QPushButton::clicked, this, &WordsWrite::init);
    connect(lineEditAnswer, &QLineEdit::returnPressed, this, &WordsWrite::wordCheck);
}

WordsWrite::~WordsWrite()
{
    ExerciseWidgets::deleteUnplaced(mainLayout);
}

bool WordsWrite::init()
{
    if (!words->wordsInit())
        return false;
    active = true;
    lineEditAnswer->setReadOnly(false);
    progressBar->setValue(0);
    circleInit();
    emit started();
    showStatus(false, NearMiss::None);
    lineEditAnswer->setFocus(Qt::OtherFocusReason);
    return true;
}

void WordsWrite::circleInit()
{
    words->lexDrillInit();
    if (words->pass.circle().isEmpty()) {
        ExerciseWidgets::showEnd(textBrowser, words, announcer);
        active = false;
        lineEditAnswer->setReadOnly(true);
    }
    refreshWord();
}

void WordsWrite::refreshWord()
{
    enteredVariants.clear();
    lineEditAnswer->clear();
    const Word *word = words->currentWord();
    if (!word) {
        lineEditWord->clear();
        return;
    }
    lineEditWord->setText(word->word);
    announcer->say(word->word);
    words->wordSay(word->word);
    textBrowser->setPlainText(tr("Введите перевод слова"));
    words->wrongAnswer = false;
}

void WordsWrite::wordCheck()
{
    if (!active)
        return;
    Word *word = words->currentWord();
    if (!word) {
        lineEditWord->clear();
        lineEditAnswer->clear();
        return;
    }
    textBrowser->clear();

    // Read at every entry, so that a change in the settings counts at once.
    QuizStep::TypingRules rules;
    if (environment && environment->settings) {
        const QSettings &store = *environment->settings;
        rules.ignoreCase = SettingKeys::typingIgnoreCase.read(store);
        rules.yoAsYe = SettingKeys::typingYoAsYe.read(store);
        rules.trimSpaces = SettingKeys::typingTrimSpaces.read(store);
    }
    const QuizStep::Verdict verdict =
        QuizStep::judgeTyped(*word, lineEditAnswer->text(), enteredVariants, rules);
    if (!verdict.right)
        words->answerJudged(word, false, AnswerHistory::Typing);
    // Said before the next word that the last variant brings.
    announcer->say(verdict.done ? tr("Верно") : verdict.message);
    announcer->say(NearMiss::text(verdict.nearMiss));
    if (verdict.done) {
        // Every translation typed: the word is answered.
        words->answerJudged(word, true, AnswerHistory::Typing);
        if (words->wordDone(word, words->wrongAnswer))
            circleInit();
        else
            refreshWord();
    } else {
        textBrowser->setPlainText(verdict.message);
        // A right variant is taken: the field is ready for the next one.
        if (verdict.right && !verdict.repeat)
            lineEditAnswer->clear();
    }
    progressBar->setValue(words->progress());
    showStatus(verdict.right && !verdict.repeat, verdict.nearMiss);
    // The focus stays in the answer field: the trainer dialog leaves it there on Return.
}

void WordsWrite::reset()
{
    active = false;
    lineEditWord->clear();
    lineEditAnswer->clear();
    lineEditAnswer->setReadOnly(true);
    textBrowser->clear();
    progressBar->reset();
    labelStatus->setText(ExerciseStatus::waiting());
}

void WordsWrite::showStatus(bool right, NearMiss::Kind nearMiss)
{
    labelStatus->setText(QuizStep::status(ExerciseStatus::Typing, active && words->currentWord(),
                                          words->place(), right, false, nearMiss,
                                          words->takeNotice()));
}
