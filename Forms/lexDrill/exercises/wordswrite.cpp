#include "exercises/wordswrite.h"

#include "drill/quizstep.h"
#include "environment.h"
#include "exercises/announcer.h"
#include "settingkeys.h"
#include "vocabulary/word.h"
#include "words.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTextBrowser>

WordsWrite::WordsWrite(Environment **environment, ModuleTable **table, Words *words,
                       QWidget *parent)
    : Exercise(environment, table, words, AnswerHistory::Typing, ExerciseStatus::Typing, parent)
{
    setWindowTitle(tr("Упражнение \"Написание слова\""));
    tabTitle = tr("Написать");
    buttonStart->setText(tr(" Написать "));
    buttonStart->setToolTip(tr("Начать упражнение \"Написать\""));
    lineEditAnswer = new QLineEdit;
    lineEditAnswer->setAccessibleName(tr("Перевод"));
    lineEditAnswer->setAlignment(Qt::AlignHCenter);
    lineEditAnswer->setReadOnly(true);
    addAnswerWidget(lineEditAnswer);

    connect(lineEditAnswer, &QLineEdit::returnPressed, this, &WordsWrite::wordCheck);
}

QLineEdit *WordsWrite::answerLine() const
{
    return lineEditAnswer;
}

void WordsWrite::prepare()
{
    lineEditAnswer->setReadOnly(false);
}

void WordsWrite::showWord(const Word &word)
{
    enteredVariants.clear();
    lineEditAnswer->clear();
    announcer->say(word.word);
    words->wordSay(word.word, words->directionOf(word));
    textBrowser->setPlainText(tr("Введите перевод слова"));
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
        judge(word, false);
    // Said before the next word that the last variant brings.
    announcer->say(verdict.done ? tr("Верно") : verdict.message);
    announcer->say(NearMiss::text(verdict.nearMiss));
    if (verdict.done) {
        // Every translation typed: the word is answered.
        judge(word, true);
        nextWord(word, words->wrongAnswer);
    } else {
        textBrowser->setPlainText(verdict.message);
        // A right variant is taken: the field is ready for the next one.
        if (verdict.right && !verdict.repeat)
            lineEditAnswer->clear();
    }
    progressBar->setValue(words->progress());
    showStatus(verdict.right && !verdict.repeat, false, verdict.nearMiss);
    // The focus stays in the answer field: the trainer dialog leaves it there on Return.
}

void WordsWrite::clearAnswers()
{
    enteredVariants.clear();
    lineEditAnswer->clear();
    lineEditAnswer->setReadOnly(true);
}
