/*
 * Choice exercise. For each word, QuizStep::drawChoice supplies answerCount captions and the index
 * of the right one. The captions go both on numbered AnswerButtons and into the captions list, and
 * the word is spoken with every non-empty answer. A click or a digit key goes to wordCheck. The
 * right index judges the word right and moves on. Any other index judges it wrong, shows every
 * translation and marks the right and pressed buttons, leaving the word current until the right
 * one is pressed. clearAnswers blanks the captions and the marks.
 */
#include "exercises/wordsselect.h"

#include "drill/quizstep.h"
#include "exercises/announcer.h"
#include "exercises/answerbutton.h"
#include "vocabulary/word.h"
#include "words.h"

#include <QKeyEvent>
#include <QProgressBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Tied to QuizStep::choiceCount, so the buttons match the captions that drawChoice fills.
constexpr int answerCount = QuizStep::choiceCount;
} // namespace

WordsSelect::WordsSelect(Environment **environment, ModuleTable **table, Words *words,
                         QWidget *parent)
    : Exercise(environment, table, words, AnswerHistory::Choice, ExerciseStatus::Choice, parent)
{
    setWindowTitle(tr("Упражнение \"Выбор слова\""));
    tabTitle = tr("Выбрать");
    buttonStart->setText(tr(" Выбрать "));
    buttonStart->setToolTip(tr("Начать упражнение \"Выбрать\""));
    for (int key = 0; key < answerCount; ++key) {
        // Filled in advance so that setCaption can assign by index.
        captions << QString();
        // Each button gets key+1, matching the digit that answerKey maps to it.
        buttonWords.insert(key, new AnswerButton(key + 1));
        addAnswerWidget(buttonWords.value(key));
        connect(buttonWords.value(key), &QPushButton::clicked, this,
                [this, key] { wordCheck(key); });
    }
    textBrowser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
}

void WordsSelect::answerKey(QKeyEvent *event)
{
    const QString text = event->text();
    // Only a single character from '1' to '5' counts; '3' calls wordCheck(2).
    if (text.size() == 1 && text.at(0) >= QLatin1Char('1') && text.at(0) <= QLatin1Char('5'))
        wordCheck(text.at(0).digitValue() - 1);
    event->accept();
}

void WordsSelect::showWord(const Word &word)
{
    words->wordSay(word.word, words->directionOf(word));
    // Wrong answers from the same side as the right one, whatever the settings tab shows now.
    const QuizStep::Choice choice = QuizStep::drawChoice(word, words->tableOf(word));
    // Clears the marks of a previous wrong press before the new captions go on.
    clearAnswers();
    rightIndex = choice.rightIndex;
    for (int key = 0; key < answerCount; ++key)
        setCaption(key, choice.captions.at(key));
    textBrowser->setPlainText(tr("Выберите перевод слова"));
    QStringList answers;
    for (int key = 0; key < answerCount; ++key)
        if (!captions.at(key).isEmpty())
            answers << QStringLiteral("%1: %2").arg(key + 1).arg(captions.at(key));
    announcer->say(tr("%1. Ответы: %2").arg(word.word, answers.join(QStringLiteral("; "))));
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
        judge(word, true);
        // Passes words->wrongAnswer rather than false, so nextWord receives whatever flag an
        // earlier wrong press on this word may have left.
        nextWord(word, words->wrongAnswer);
        showStatus(true);
    } else {
        // nextWord is not called, so the word stays current and the next press is checked against
        // the same rightIndex.
        judge(word, false);
        // Every translation of the word, not only the caption on the right button, as plain
        // text; what is spoken stays short.
        textBrowser->setPlainText(tr("Неверно\nПравильно - %1").arg(word->getWords()));
        announcer->say(tr("Неверно. Правильно: %1, клавиша %2")
                           .arg(captions.value(rightIndex))
                           .arg(rightIndex + 1));
        // The learner sees the right answer and presses it to go on.
        buttonWords.value(rightIndex)->setMark(AnswerButton::RightMark);
        // value() yields null for an index not in the hash, which the check skips.
        if (AnswerButton *pressed = buttonWords.value(buttonWords2ClickedIndex))
            pressed->setMark(AnswerButton::WrongMark);
        showStatus();
    }
    progressBar->setValue(words->progress());
}

// Keeps the captions list and the button in step; the spoken answers and the wrong-answer message
// read the list.
void WordsSelect::setCaption(int key, const QString &text)
{
    captions[key] = text;
    buttonWords.value(key)->setCaption(text);
}

void WordsSelect::clearAnswers()
{
    for (int key = 0; key < answerCount; ++key) {
        setCaption(key, QString());
        // NoMark clears both the right and the wrong mark.
        buttonWords.value(key)->setMark(AnswerButton::NoMark);
    }
}
