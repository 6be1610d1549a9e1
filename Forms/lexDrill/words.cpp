#include "words.h"

#include "environment.h"
#include "folderdialog.h"
#include "folderreader.h"
#include "form.h"
#include "messagebox.h"
#include "pronunciation.h"
#include "settingkeys.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/word.h"
#include "wordsview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSettings>

#include <algorithm>
#include <utility>

int Words::progressDelayMs = 500;
int Words::eventIntervalMs = 40;

Words::Words(Form *dialog, Environment **environment, AnswerHistory *history, QObject *parent)
    : QObject(parent), dialog(dialog), environment(*environment),
      pronunciation(new Pronunciation(this->environment, this)), history(history)
{
    view = new WordsView(&dialog->environment, &dialog->moduleTable, dialog);
    connectControls();
    connect(this, qOverload<QString, QHash<int, Word *> *, bool>(&Words::wordsShow), view,
            &WordsView::wordsShow);
    connect(history, &AnswerHistory::problem, this, &Words::historyProblem);
    connect(history, &AnswerHistory::reviewsLoaded, this, &Words::reviewsLoaded);
    connect(history, &AnswerHistory::dueDaysMoved, this, [this] {
        if (historyOpened)
            reviewsLoaded();
    });
    if (QSettings *settings = this->environment ? this->environment->settings : nullptr) {
        restoreChoices(*settings);
        pass.setDirection(radioBack->isChecked() ? AnswerHistory::Back : AnswerHistory::Forward);
        pass.setBothWays(radioBoth->isChecked());
    }
    connect(pronunciation, &Pronunciation::noOutput, this,
            [this] { notice = tr("Звук недоступен: нет устройства вывода"); });
}

Words::~Words()
{
    clearTables();
}

void Words::connectControls()
{
    connect(buttonDir, &QPushButton::clicked, this, &Words::loadWords);
    connect(buttonForwardShow, &QPushButton::clicked, this, &Words::wordsForwardShow);
    connect(buttonBackShow, &QPushButton::clicked, this, &Words::wordsBackShow);
    connect(buttonLearnShow, &QPushButton::clicked, this, qOverload<>(&Words::wordsShow));
    connect(lineEditKolvo, &QLineEdit::editingFinished, this, &Words::wordsKolvoCheck);
    connect(buttonRefresh, &QPushButton::clicked, this, &Words::lexDrillSelect);
    connect(radioForward, &QRadioButton::clicked, this, &Words::wordsDirectTranslChange);
    connect(radioBack, &QRadioButton::clicked, this, &Words::wordsDirectTranslChange);
    connect(radioBoth, &QRadioButton::clicked, this, &Words::wordsDirectTranslChange);
    // The due words are chosen from the whole table as soon as that order is chosen.
    connect(radioSortDue, &QRadioButton::clicked, this, [this] {
        if (!loading && pass.passNumber() == 0)
            lexDrillSelect();
    });
    // What the learner chooses, and only that, is kept for the next start.
    for (QRadioButton *radio : directionButtons() + orderButtons())
        connect(radio, &QRadioButton::clicked, this, [this] {
            if (QSettings *settings = environment ? environment->settings : nullptr)
                saveChoices(*settings);
        });
    // The size as typed: what the program puts in the field (the words there are) is no choice.
    connect(lineEditKolvo, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (QSettings *settings = environment ? environment->settings : nullptr)
            SettingKeys::exerciseSize.write(*settings, text.trimmed());
    });
}

void Words::clearTables()
{
    // The circle points into the tables.
    pass.clearCircle();
    qDeleteAll(wordsForward);
    wordsForward.clear();
    qDeleteAll(wordsBack);
    wordsBack.clear();
    wordsForwardByName.clear();
    wordsBackByName.clear();
    origins.clear();
}

int Words::wordAdd(QHash<int, Word *> &words, QHash<QString, int> &wordsByName, QString str1,
                   QString str2)
{
    return DictionaryLoader::wordAdd(words, wordsByName, str1, str2);
}

bool Words::loadWords()
{
    if (loading)
        return false;
    QSettings *settings = environment ? environment->settings : nullptr;
    QString start;
    if (settings)
        start = SettingKeys::dictDir.read(*settings);
    // No folder chosen yet: the sample dictionaries that come with the program.
    if (start.trimmed().isEmpty() && environment)
        start = environment->mainDir + QStringLiteral("dictionaries");
    const QString folder = FolderDialog::choose(dialog, tr("Выберите папку со словарями"), start);
    if (folder.trimmed().isEmpty())
        return false;
    return loadFolder(folder);
}

bool Words::loadFolder(const QString &folder)
{
    // The load lets the event loop turn; what it delivers must not start a second load that
    // would empty the tables under this one.
    if (loading)
        return false;
    FolderReader reader(dialog, progressDelayMs, eventIntervalMs);
    int dictsCount;
    {
        const QScopedValueRollback<bool> busy(loading, true);
        dictsCount = readFolder(folder, reader);
    }
    // Stopped by the user, or the folder changed under the walk: the words of the folder before
    // are all still there, and the box says why when the user did not stop it.
    if (dictsCount < 0) {
        reader.report(folder);
        return false;
    }
    lineEditDictsCount->setText(QString::number(dictsCount));
    showCounts();
    // Only now that the trainer takes input again: the words read are in place, and the box
    // tells what was left unread.
    reader.report(folder);
    emit reloaded();
    return true;
}

void Words::showCounts()
{
    lineEditForwardCount->setText(QString::number(wordsForward.size()));
    lineEditBackCount->setText(QString::number(wordsBack.size()));
    wordsKolvoCheck();
}

void Words::tablesChanged()
{
    showCounts();
    emit reloaded();
}

int Words::readFolder(const QString &folder, FolderReader &reader)
{
    // The words are read into tables of their own, so that a load the user stops leaves the
    // tables of the folder before as they were.
    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
    WordOrigins loadedOrigins;
    const int dictsCount =
        reader.read(folder, forward, forwardByName, back, backByName, &loadedOrigins);
    if (dictsCount < 0)
        return dictsCount;
    lineEditDir->setText(folder);
    if (QSettings *settings = environment ? environment->settings : nullptr)
        SettingKeys::dictDir.write(*settings, folder);
    clearTables();
    wordsForward.swap(forward);
    wordsForwardByName.swap(forwardByName);
    wordsBack.swap(back);
    wordsBackByName.swap(backByName);
    origins = std::move(loadedOrigins);
    return dictsCount;
}

void Words::showDueCount()
{
    const AnswerHistory &states = *answerHistory();
    dueToday = states.isLoaded() && !loading ? pass.dueCount(states) : -1;
    showDueText();
}

void Words::showDueText()
{
    if (dueToday < 0)
        labelDueToday->clear();
    else
        labelDueToday->setText(tr("К повторению сегодня: %1").arg(dueToday));
}

int Words::stillDue()
{
    // Every answer keeps the count the tab shows; the words are counted again only when it is not
    // known, for a count over a million words at the end of every pass would slow each pass.
    if (dueToday < 0)
        showDueCount();
    return loading ? 0 : std::max(dueToday, 0);
}

bool Words::chooseNext()
{
    if (loading)
        return false;
    if (historyOpened)
        applyDesiredRetention();
    pass.select(lineEditKolvo->text().toInt(), WordPass::DueFirst, *answerHistory());
    return true;
}

bool Words::chooseMissed()
{
    if (loading)
        return false;
    MessageBox box(dialog);
    if (wordsForward.isEmpty()) {
        box.showInformation(tr("Выберите папку со словарями"));
        return false;
    }
    if (pass.selectMissed(*answerHistory()) == 0) {
        box.showInformation(tr("Сегодня ошибок нет"));
        return false;
    }
    return true;
}

void Words::chooseAgain()
{
    if (!loading && chosenOrder() == WordPass::DueFirst)
        lexDrillSelect();
}

void Words::lexDrillSelect()
{
    showDueCount();
    if (const std::optional<WordPass::Order> order = passOrder())
        pass.select(lineEditKolvo->text().toInt(), *order, statesFor(*order));
}

std::optional<WordPass::Order> Words::passOrder()
{
    const std::optional<WordPass::Order> order = chosenOrder();
    if (!order) {
        MessageBox box(dialog);
        box.showError(tr("Не предусмотренное программой сортировка слов\n"
                         "Обратитесь к разработчику"));
    }
    return order;
}

const AnswerHistory &Words::statesFor(WordPass::Order order)
{
    // Only the order by the memory states opens the history, and both directions at once, which
    // skip the words asked the other way today.
    return order == WordPass::DueFirst || pass.bothWays() ? *answerHistory() : *history;
}

void Words::wordsKolvoCheck()
{
    int available = 0;
    if (radioForward->isChecked())
        available = lineEditForwardCount->text().toInt();
    else if (radioBack->isChecked())
        available = lineEditBackCount->text().toInt();
    else if (radioBoth->isChecked())
        available = lineEditForwardCount->text().toInt() + lineEditBackCount->text().toInt();
    int count = lineEditKolvo->text().toInt();
    if (count > available)
        count = available;
    if (count != 0)
        lineEditKolvo->setText(QString::number(count));
    else
        lineEditKolvo->clear();
    lexDrillSelect();
}

void Words::wordsDirectTranslChange()
{
    const std::optional<WordPass::Ways> chosen = chosenDirection();
    if (!chosen) {
        MessageBox box(dialog);
        box.showError(tr("Не предусмотренное программой направление перевода\n"
                         "Обратитесь к разработчику"));
        return;
    }
    // To or from both directions the words are chosen anew, as many as the field says and
    // the tables hold.
    if (*chosen == WordPass::BothWays || pass.bothWays()) {
        pass.setBothWays(*chosen == WordPass::BothWays);
        if (!pass.bothWays())
            pass.setDirection(AnswerHistory::Direction(*chosen));
        wordsKolvoCheck();
        return;
    }
    lineEditKolvo->setText(
        QString::number(pass.changeDirection(AnswerHistory::Direction(*chosen))));
    showDueCount();
}

bool Words::wordsInit()
{
    // The tables are half-built while a load runs.
    if (loading)
        return false;
    if (wordsForward.isEmpty()) {
        MessageBox box(dialog);
        box.showInformation(tr("Выберите папку со словарями"));
        if (!loadWords())
            return false;
    }
    pass.start();
    answerHistory();
    return true;
}

void Words::lexDrillInit()
{
    if (const std::optional<WordPass::Order> order = passOrder())
        pass.build(*order, statesFor(*order));
}

QString Words::wordsStat()
{
    return pass.statistics(*history);
}

AnswerHistory *Words::answerHistory()
{
    if (!historyOpened)
        openHistory(AnswerHistory::defaultPath(environment ? environment->userName : QString()));
    return history;
}

void Words::openHistory(const QString &path)
{
    historyOpened = true;
    applyDesiredRetention();
    history->open(path);
}

void Words::applyDesiredRetention()
{
    // The settings' range in per cent is the model's: the history brings any value within it.
    static_assert(SettingKeys::desiredRetentionLowest / 100.0 == MemoryModel::lowestRetention &&
                  SettingKeys::desiredRetentionHighest / 100.0 == MemoryModel::highestRetention);
    QSettings *settings = environment ? environment->settings : nullptr;
    const int percent = settings ? SettingKeys::desiredRetention.read(*settings)
                                 : SettingKeys::desiredRetention.fallback;
    history->setDesiredRetention(percent / 100.0);
}

void Words::reviewsLoaded()
{
    // Only before an exercise has begun: the words in front of the learner stay as they are.
    if ((radioSortDue->isChecked() || pass.bothWays()) && !loading && pass.passNumber() == 0 &&
        !pass.table().isEmpty())
        lexDrillSelect();
    else
        showDueCount();
}

void Words::historyProblem(const QString &text)
{
    MessageBox box(dialog);
    box.showWarning(tr("История ответов"), text);
}

void Words::answerJudged(Word *word, bool right, AnswerHistory::Exercise exercise)
{
    const bool markedBefore = wrongAnswer;
    if (!right) {
        if (wrongAnswer)
            return;
        wrongAnswer = true;
    }
    AnswerHistory &answers = *answerHistory();
    // The tab's count follows the answer: one due word less when it is due no more, without
    // counting the table again.
    const bool counted = dueToday >= 0 && !loading && answers.isLoaded() &&
                         (pass.bothWays() || pass.directionOf(word) == direction());
    const bool wasDue = counted && WordPass::isDue(answers, word->word, pass.directionOf(word));
    // Right at the first attempt: never missed since the exercise started, so neither now nor in
    // an earlier pass.
    const AnswerHistory::Direction side = pass.directionOf(word);
    undo.remember(pass, word, markedBefore, exercise);
    answers.record(word->word, side, exercise, right, right && !wrongAnswer && !word->missed);
    if (counted) {
        dueToday += int(WordPass::isDue(answers, word->word, side)) - int(wasDue);
        showDueText();
    }
}

std::optional<AnswerUndo::Taken> Words::takeBackAnswer(AnswerHistory::Exercise exercise)
{
    std::optional<AnswerUndo::Taken> taken = undo.takeBack(exercise, pass, *answerHistory());
    if (taken)
        showDueCount();
    return taken;
}

bool Words::wordDone(Word *word, bool missedNow)
{
    if (!pass.wordDone(word, missedNow))
        return false;
    history->endPass();
    return true;
}

void Words::wordsForwardShow()
{
    emit wordsShow(tr("Просмотр словаря, прямой перевод"), &wordsForward, false);
}

void Words::wordsBackShow()
{
    emit wordsShow(tr("Просмотр словаря, обратный перевод"), &wordsBack, false);
}

void Words::wordsShow()
{
    emit wordsShow(tr("Просмотр словаря, участвующего в упражнениях"), &pass.table(), true);
}

void Words::wordSayAgain()
{
    pronunciation->repeat();
}

void Words::wordSay(QString word)
{
    // The shown side of the pass's direction holds the dictionaries' words going forward and
    // their translations going back; before the first pass, that of the settings tab.
    wordSay(word, &passWords() == &wordsForward ? AnswerHistory::Forward : AnswerHistory::Back);
}

void Words::wordSay(const QString &word, AnswerHistory::Direction direction)
{
    const bool forward = direction == AnswerHistory::Forward;
    const bool shown = forward ? wordsForwardByName.contains(word) : wordsBackByName.contains(word);
    pronunciation->say(word,
                       forward == shown ? Pronunciation::WordSide : Pronunciation::TranslationSide);
}
