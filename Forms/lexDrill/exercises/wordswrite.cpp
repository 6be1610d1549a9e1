#include "wordswrite.h"

#include "exercisestatus.h"
#include "exercisewidgets.h"
#include "word.h"
#include "words.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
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
    lineEditAnswer->setAlignment(Qt::AlignHCenter);
    lineEditAnswer->setReadOnly(true);
    mainLayout->addWidget(lineEditAnswer);
    textBrowser = ExerciseWidgets::addMessageArea(mainLayout);
    progressBar = ExerciseWidgets::addProgressBar(mainLayout);
    buttonRestart = ExerciseWidgets::addRestartButton(mainLayout);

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
    if (words->circle.isEmpty()) {
        ExerciseWidgets::showEnd(textBrowser, words);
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

    const QString entry = lineEditAnswer->text();
    const bool right = word->translationKey(entry) >= 0;
    const bool repeat = right && enteredVariants.contains(entry);
    if (right && !repeat)
        enteredVariants.append(entry);

    QString list;
    for (const QString &variant : std::as_const(enteredVariants))
        list += variant + QStringLiteral("; ");
    if (!list.isEmpty())
        list += QLatin1Char('\n');

    NearMiss::Kind nearMiss = NearMiss::None;
    if (!right) {
        words->wrongAnswer = true;
        QStringList missing;
        for (const QString &translation : std::as_const(word->translations)) {
            if (!enteredVariants.contains(translation))
                missing << translation;
        }
        const QString hint = missing.value(0);
        textBrowser->setPlainText(list + tr("Неверно\nПравильно - ") + hint);
        nearMiss = NearMiss::compare(entry, missing);
    } else if (enteredVariants.size() >= word->translations.size()) {
        if (words->wordDone(word, words->wrongAnswer, AnswerHistory::Typing))
            circleInit();
        else
            refreshWord();
    } else if (repeat) {
        textBrowser->setPlainText(list +
                                  tr("Спасибо, но такой вариант перевода уже был введен.\n"
                                     "Для этого слова имеется еще вариант перевода, введите его"));
    } else {
        textBrowser->setPlainText(
            list + tr("Правильно, но для этого слова имеется еще вариант перевода, введите его"));
        lineEditAnswer->clear();
    }
    progressBar->setValue(words->progress());
    showStatus(right && !repeat, nearMiss);
    // The Return that brought us here goes on to the trainer dialog, which moves the focus on
    // from the page to the answer field.
    if (QWidget *page = mainLayout->parentWidget())
        page->setFocus(Qt::OtherFocusReason);
}

void WordsWrite::reset()
{
    active = false;
    lineEditWord->clear();
    lineEditAnswer->clear();
    lineEditAnswer->setReadOnly(true);
    textBrowser->clear();
    progressBar->reset();
    labelStatus->clear();
}

void WordsWrite::showStatus(bool right, NearMiss::Kind nearMiss)
{
    ExerciseStatus::State state;
    state.page = ExerciseStatus::Typing;
    state.running = active && words->currentWord();
    state.number = words->position + 1;
    state.passSize = words->lastPosition + 1;
    state.pass = words->passNumber;
    state.right = right;
    state.nearMiss = nearMiss;
    labelStatus->setText(ExerciseStatus::text(state));
}
