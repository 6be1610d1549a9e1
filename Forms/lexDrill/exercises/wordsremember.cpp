/*
 * Recall exercise. A word is shown and spoken, and stage is set to 1. The first press of either
 * button, or Enter or Space, reveals and speaks the translations and sets stage to 2. The next
 * press records the learner's own verdict: the first button counts as known, the second as needing
 * repetition. Both go to judge and nextWord. setCaptions keeps the button texts and the
 * screen-reader names in step with the stage.
 */
#include "exercises/wordsremember.h"

#include "exercises/announcer.h"
#include "exercises/exercisewidgets.h"
#include "vocabulary/word.h"
#include "words.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>

WordsRemember::WordsRemember(Environment **environment, ModuleTable **table, Words *words,
                             QWidget *parent)
    : Exercise(environment, table, words, AnswerHistory::Recall, ExerciseStatus::Recall, parent)
{
    setWindowTitle(tr("Упражнение \"Вспомнить слово\""));
    tabTitle = tr("Вспомнить");
    buttonStart->setText(tr(" Вспомнить "));
    buttonStart->setToolTip(tr("Начать упражнение \"Вспомнить\""));
    // The translation display comes from wordLine: read-only, never focused, and named "Перевод"
    // for screen readers.
    lineEditTranslation = ExerciseWidgets::wordLine(tr("Перевод"));
    addAnswerWidget(lineEditTranslation);
    // Two plain buttons keyed 0 and 1; the key is the index that wordCheck receives.
    buttonWords.insert(0, new QPushButton);
    buttonWords.value(0)->setToolTip(
        tr("Кнопка \"Посмотреть/Далее\"\nСоответсвует клавише \"Enter\""));
    buttonWords.insert(1, new QPushButton);
    buttonWords.value(1)->setToolTip(
        tr("Кнопка \"Посмотреть/Надо повторить\"\nСоответсвует клавише \"Пробел\""));
    buttonWords.value(0)->setAccessibleDescription(tr("клавиша Enter"));
    buttonWords.value(1)->setAccessibleDescription(tr("клавиша Пробел"));
    for (int key = 0; key < 2; ++key) {
        // NoFocus keeps a focused button from reacting to Enter or Space as well as answerKey.
        buttonWords.value(key)->setFocusPolicy(Qt::NoFocus);
        addAnswerWidget(buttonWords.value(key));
        connect(buttonWords.value(key), &QPushButton::clicked, this,
                [this, key] { wordCheck(key); });
    }
    // The vertical size hint of the message area is ignored, so it takes whatever height the other
    // widgets leave.
    textBrowser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // Empty captions before the start; setCaptions then gives both buttons their key-based
    // accessible names.
    setCaptions(QString(), QString());
}

void WordsRemember::answerKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        wordCheck(0);
        break;
    case Qt::Key_Space:
        wordCheck(1);
        break;
    default:
        break;
    }
    event->accept();
}

void WordsRemember::prepare()
{
    textBrowser->clear();
}

void WordsRemember::showWord(const Word &word)
{
    lineEditTranslation->clear();
    // Stage 1 means the translations are still hidden.
    stage = 1;
    announcer->say(word.word);
    words->wordSay(word.word, words->directionOf(word));
    // Both buttons say "Посмотреть" here, because either one reveals.
    setCaptions(tr("Посмотреть"), tr("Посмотреть"));
}

void WordsRemember::wordCheck(int buttonWords2ClickedIndex)
{
    Word *word = words->currentWord();
    // Ignored while inactive or without a current word, for example a click after the end.
    if (!active || !word)
        return;
    textBrowser->clear();
    if (stage == 1) {
        lineEditTranslation->setText(word->getWords());
        announcer->say(tr("Перевод: %1").arg(word->getWords()));
        setCaptions(tr("Далее"), tr("Надо повторить"));
        // Only the first translation goes to wordSay, while the line and the announcement carry
        // getWords().
        words->wordSay(word->translations().value(0), words->directionOf(*word));
        stage = 2;
    } else {
        // "Надо повторить" takes the place of a wrong answer; the reveal before is none.
        const bool known = buttonWords2ClickedIndex != 1;
        // At stage 2, Space gives known false: the word is judged wrong and nextWord is told to
        // repeat it.
        judge(word, known);
        nextWord(word, !known);
    }
    progressBar->setValue(words->progress());
    // Progress and status are refreshed after either step; stage is read after the step, so a
    // reveal passes true.
    showStatus(false, stage == 2);
}

void WordsRemember::clearAnswers()
{
    lineEditTranslation->clear();
    setCaptions(QString(), QString());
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
        // The accessible name is set only when a caption is empty or both captions are equal. For
        // "Далее"/"Надо повторить" it is cleared, and the screen reader reads the visible text.
        button->setAccessibleName(captions[i].isEmpty() || first == second ? shown[i] : QString());
    }
}
