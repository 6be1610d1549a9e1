#include "wordsremember.h"

#include "announcer.h"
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

WordsRemember::WordsRemember(Environment **environment, ModuleTable **table, Words *words,
                             QWidget *parent)
    : Form(environment, table, parent), words(words)
{
    setWindowTitle(tr("Упражнение \"Вспомнить слово\""));
    mainLayout = new QVBoxLayout;
    labelStatus = ExerciseWidgets::addStatusLine(mainLayout);
    lineEditWord = ExerciseWidgets::addWordLine(mainLayout);
    ExerciseWidgets::enlarge(lineEditWord);
    lineEditTranslation = ExerciseWidgets::addWordLine(mainLayout, tr("Перевод"));
    buttonWords.insert(0, new QPushButton);
    buttonWords.value(0)->setToolTip(
        tr("Кнопка \"Посмотреть/Далее\"\nСоответсвует клавише \"Enter\""));
    buttonWords.insert(1, new QPushButton);
    buttonWords.value(1)->setToolTip(
        tr("Кнопка \"Посмотреть/Надо повторить\"\nСоответсвует клавише \"Пробел\""));
    buttonWords.value(0)->setAccessibleDescription(tr("клавиша Enter"));
    buttonWords.value(1)->setAccessibleDescription(tr("клавиша Пробел"));
    for (QPushButton *button : {buttonWords.value(0), buttonWords.value(1)}) {
        button->setFocusPolicy(Qt::NoFocus);
        mainLayout->addWidget(button);
    }
    textBrowser = ExerciseWidgets::addMessageArea(mainLayout);
    textBrowser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    progressBar = ExerciseWidgets::addProgressBar(mainLayout);
    buttonRestart = ExerciseWidgets::addRestartButton(mainLayout);
    announcer = new Announcer(mainLayout, this);

    setCaptions(QString(), QString());

    connect(buttonRestart, &QPushButton::clicked, this, &WordsRemember::init);
    connect(buttonWords.value(0), &QPushButton::clicked, this, &WordsRemember::buttonWord1Clicked);
    connect(buttonWords.value(1), &QPushButton::clicked, this, &WordsRemember::buttonWord2Clicked);
    connect(this, &WordsRemember::buttonWords2Pushed, this, &WordsRemember::wordCheck);
}

WordsRemember::~WordsRemember()
{
    ExerciseWidgets::deleteUnplaced(mainLayout);
}

void WordsRemember::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit buttonWords2Pushed(0);
        break;
    case Qt::Key_Space:
        emit buttonWords2Pushed(1);
        break;
    default:
        break;
    }
    event->accept();
}

bool WordsRemember::init()
{
    if (!words->wordsInit())
        return false;
    active = true;
    progressBar->setValue(0);
    textBrowser->clear();
    circleInit();
    emit started();
    showStatus();
    return true;
}

void WordsRemember::circleInit()
{
    words->lexDrillInit();
    if (words->pass.circle().isEmpty()) {
        lineEditWord->clear();
        lineEditTranslation->clear();
        setCaptions(QString(), QString());
        ExerciseWidgets::showEnd(textBrowser, words, announcer);
        active = false;
    }
    refreshWord();
}

void WordsRemember::refreshWord()
{
    lineEditTranslation->clear();
    const Word *word = words->currentWord();
    if (!word) {
        lineEditWord->clear();
        return;
    }
    stage = 1;
    lineEditWord->setText(word->word);
    announcer->say(word->word);
    words->wordSay(word->word);
    setCaptions(tr("Посмотреть"), tr("Посмотреть"));
    words->wrongAnswer = false;
}

void WordsRemember::wordCheck(int buttonWords2ClickedIndex)
{
    Word *word = words->currentWord();
    if (!active || !word)
        return;
    textBrowser->clear();
    if (stage == 1) {
        lineEditTranslation->setText(word->getWords());
        announcer->say(tr("Перевод: %1").arg(word->getWords()));
        setCaptions(tr("Далее"), tr("Надо повторить"));
        words->wordSay(word->translations().value(0));
        stage = 2;
    } else {
        // "Надо повторить" takes the place of a wrong answer; the reveal before is none.
        const bool known = buttonWords2ClickedIndex != 1;
        words->answerJudged(word, known, AnswerHistory::Recall);
        if (words->wordDone(word, !known))
            circleInit();
        else
            refreshWord();
    }
    progressBar->setValue(words->progress());
    showStatus();
}

void WordsRemember::buttonWord1Clicked()
{
    emit buttonWords2Pushed(0);
}

void WordsRemember::buttonWord2Clicked()
{
    emit buttonWords2Pushed(1);
}

void WordsRemember::reset()
{
    active = false;
    lineEditWord->clear();
    lineEditTranslation->clear();
    setCaptions(QString(), QString());
    textBrowser->clear();
    progressBar->reset();
    labelStatus->setText(ExerciseStatus::waiting());
}

void WordsRemember::showStatus()
{
    labelStatus->setText(QuizStep::status(ExerciseStatus::Recall, active && words->currentWord(),
                                          words->place(), false, stage == 2, NearMiss::None,
                                          words->takeNotice()));
}

void WordsRemember::setCaptions(const QString &first, const QString &second)
{
    const QString captions[] = {first, second};
    // Where both would say "Посмотреть" (and before the start and after the end, where they have
    // no caption), a screen reader tells them apart by their keys.
    const QString shown[] = {tr("Посмотреть (Enter)"), tr("Посмотреть (Пробел)")};
    for (int i = 0; i < 2; ++i) {
        QPushButton *button = buttonWords.value(i);
        button->setText(captions[i]);
        button->setAccessibleName(captions[i].isEmpty() || first == second ? shown[i] : QString());
    }
}
