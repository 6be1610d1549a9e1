#include "exercises/wordswrite.h"

#include "drill/quizstep.h"
#include "environment.h"
#include "exercises/announcer.h"
#include "pronunciation.h"
#include "settingkeys.h"
#include "vocabulary/word.h"
#include "words.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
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
    // Never focused, so that the focus stays in the answer line. Its keys work while it is
    // enabled and its page is shown, at once (a button's own shortcut clicks a moment later):
    // Ctrl+Enter by Return and on the keypad.
    buttonOverrule = new QPushButton(tr("Я был прав"));
    buttonOverrule->setFocusPolicy(Qt::NoFocus);
    const QKeySequence overruleKey(Qt::CTRL | Qt::Key_Return);
    buttonOverrule->setToolTip(tr("Засчитать последний ответ как верный (%1)")
                                   .arg(overruleKey.toString(QKeySequence::NativeText)));
    buttonOverrule->setEnabled(false);
    for (const QKeySequence &keys : {overruleKey, QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, buttonOverrule);
        connect(shortcut, &QShortcut::activated, this, &WordsWrite::overrule);
    }
    addAnswerWidget(buttonOverrule);

    connect(lineEditAnswer, &QLineEdit::returnPressed, this, &WordsWrite::wordCheck);
    connect(buttonOverrule, &QPushButton::clicked, this, &WordsWrite::overrule);
}

QLineEdit *WordsWrite::answerLine() const
{
    return lineEditAnswer;
}

void WordsWrite::prepare()
{
    lineEditAnswer->setReadOnly(false);
}

void WordsWrite::setOverrulable(std::optional<Overrulable> verdict)
{
    overrulable = std::move(verdict);
    buttonOverrule->setEnabled(overrulable.has_value());
}

QuizStep::TypingRules WordsWrite::typingRules(const Word &word) const
{
    QuizStep::TypingRules rules;
    if (environment && environment->settings) {
        const QSettings &store = *environment->settings;
        rules.ignoreCase = SettingKeys::typingIgnoreCase.read(store);
        rules.yoAsYe = SettingKeys::typingYoAsYe.read(store);
        rules.trimSpaces = SettingKeys::typingTrimSpaces.read(store);
        rules.accents = SettingKeys::typingAccents.read(store);
        rules.articles = SettingKeys::typingArticles.read(store);
    }
    // The translations are on the other side of the dictionaries from the word shown.
    const Pronunciation::Side side = words->directionOf(word) == AnswerHistory::Forward
                                         ? Pronunciation::TranslationSide
                                         : Pronunciation::WordSide;
    rules.language = words->pronunciation->languageOf(word.translations().value(0), side);
    rules.phonemes = &Pronunciation::phonemes;
    return rules;
}

void WordsWrite::showWord(const Word &word)
{
    setOverrulable(std::nullopt);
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
    setOverrulable(std::nullopt);

    // Read at every entry, so that a change in the settings counts at once.
    const QString entry = lineEditAnswer->text();
    const QuizStep::Verdict verdict =
        QuizStep::judgeTyped(*word, entry, enteredVariants, typingRules(*word));
    if (!verdict.right) {
        // Only the first miss of the word's turn is recorded; a later one is overruled alone.
        const bool recorded = !words->wrongAnswer;
        judge(word, false);
        if (verdict.overrulable)
            setOverrulable(Overrulable{word->word, entry, verdict.answer, recorded});
    }
    // Said before the next word that the last variant brings.
    announcer->say(verdict.done ? tr("Верно") : verdict.message);
    announcer->say(verdict.note);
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
    showStatus(verdict.right && !verdict.repeat, false, verdict.nearMiss, verdict.note);
    // The focus stays in the answer field: the trainer dialog leaves it there on Return.
}

bool WordsWrite::overrule()
{
    Word *word = words->currentWord();
    if (!active || !overrulable || !word || word->word != overrulable->word)
        return false;
    const Overrulable taken = *overrulable;
    setOverrulable(std::nullopt);
    if (taken.recorded) {
        // The miss goes from the history, and the word's mark with it.
        const std::optional<AnswerUndo::Taken> undone = words->takeBackAnswer(historyKind);
        if (!undone) {
            words->notice = tr("Ответ уже записан, засчитать его нельзя");
            announcer->say(words->notice);
            showStatus();
            return false;
        }
        words->wrongAnswer = undone->wrongAnswer;
    }
    const QuizStep::Verdict verdict = QuizStep::overrule(*word, taken.answer, enteredVariants);
    words->notice = tr("Засчитано как верное: %1").arg(taken.entry);
    announcer->say(words->notice);
    if (verdict.done) {
        judge(word, true);
        nextWord(word, words->wrongAnswer);
    } else {
        textBrowser->setPlainText(verdict.message);
        lineEditAnswer->clear();
    }
    progressBar->setValue(words->progress());
    showStatus(true);
    return true;
}

void WordsWrite::clearAnswers()
{
    setOverrulable(std::nullopt);
    enteredVariants.clear();
    lineEditAnswer->clear();
    lineEditAnswer->setReadOnly(true);
}
