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

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSettings>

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
    // Start the dialog at the nearest folder of the saved path that still exists.
    while (!QDir(start).exists()) {
        if (start.isEmpty())
            break;
        const qsizetype slash = start.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            start.clear();
        else
            start.truncate(slash);
    }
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
    int dictsCount;
    QList<DictionaryLoader::Stop> stops;
    int linksOut = 0;
    {
        const QScopedValueRollback<bool> busy(loading, true);
        dictsCount = readFolder(folder, stops, linksOut);
    }
    // The folder changed under the walk (renamed, removed, replaced): what was found is not the
    // folder, so nothing of it is read and it is not kept as the folder of the dictionaries.
    if (dictsCount == FolderReader::changed) {
        MessageBox box(dialog);
        box.showWarning(tr("Словари не прочитаны"),
                        tr("Папка %1 изменилась или стала недоступна, пока в ней искались "
                           "словари, и прочитать её целиком не удалось. Слова остались прежние.")
                            .arg(QDir::toNativeSeparators(folder)));
    }
    // Stopped by the user: the words of the folder before are all still there.
    if (dictsCount < 0)
        return false;
    lineEditDictsCount->setText(QString::number(dictsCount));
    lineEditForwardCount->setText(QString::number(wordsForward.size()));
    lineEditBackCount->setText(QString::number(wordsBack.size()));
    wordsKolvoCheck();
    lexDrillSelect();
    // Only now that the trainer takes input again: the words read are in place, and the box
    // tells what was left unread.
    if (!stops.isEmpty() || linksOut > 0)
        reportStops(folder, stops, linksOut);
    emit reloaded();
    return true;
}

int Words::readFolder(const QString &folder, QList<DictionaryLoader::Stop> &stops, int &linksOut)
{
    // The words are read into tables of their own, so that a load the user stops leaves the
    // tables of the folder before as they were.
    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
    WordOrigins loadedOrigins;
    FolderReader reader(dialog, progressDelayMs, eventIntervalMs);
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
    stops = reader.stops();
    linksOut = reader.linksOut();
    return dictsCount;
}

void Words::reportStops(const QString &folder, const QList<DictionaryLoader::Stop> &stops,
                        int linksOut)
{
    constexpr int listed = 10;
    const QDir root(folder);
    const auto shown = [&root](const DictionaryLoader::Stop &stop) {
        return QDir::toNativeSeparators(root.relativeFilePath(stop.path));
    };
    QList<DictionaryLoader::Stop> broken;
    QList<DictionaryLoader::Stop> unread;
    QList<DictionaryLoader::Stop> partly;
    for (const DictionaryLoader::Stop &stop : stops)
        (stop.partly ? partly : stop.line > 0 ? broken : unread).append(stop);
    QStringList lines;
    if (!broken.isEmpty())
        lines << tr("Чтение этих словарей остановлено на ошибочной строке:");
    for (qsizetype i = 0; i < broken.size() && i < listed; ++i)
        lines << tr("%1, строка %2: %3")
                     .arg(shown(broken.at(i)), QString::number(broken.at(i).line),
                          broken.at(i).message);
    if (broken.size() > listed)
        lines << tr("и ещё %n", nullptr, int(broken.size() - listed));
    if (!unread.isEmpty())
        lines << tr("Эти файлы не прочитаны:");
    for (qsizetype i = 0; i < unread.size() && i < listed; ++i)
        lines << tr("%1: %2").arg(shown(unread.at(i)), unread.at(i).message);
    if (unread.size() > listed)
        lines << tr("и ещё %n", nullptr, int(unread.size() - listed));
    if (!partly.isEmpty())
        lines << tr("В этих словарях пропущены записи:");
    for (qsizetype i = 0; i < partly.size() && i < listed; ++i)
        lines << tr("%1: %2").arg(shown(partly.at(i)), partly.at(i).message);
    if (partly.size() > listed)
        lines << tr("и ещё %n", nullptr, int(partly.size() - listed));
    if (linksOut > 0)
        lines << tr("Ссылок за пределы папки не пройдено: %n", nullptr, linksOut);
    MessageBox box(dialog);
    box.showWarning(tr("Словари прочитаны не полностью"), lines.join(QLatin1Char('\n')));
}

void Words::showDueCount()
{
    const AnswerHistory &states = *answerHistory();
    dueToday = states.isLoaded() && !loading ? dueCount(states) : -1;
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
    showDueCount();
    return loading ? 0 : dueCount(*answerHistory());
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

int Words::dueCount(const AnswerHistory &states) const
{
    if (pass.bothWays())
        return pass.dueCount(states, AnswerHistory::Forward) +
               pass.dueCount(states, AnswerHistory::Back);
    return pass.dueCount(states, direction());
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

QString Words::translationsOf(const QString &word, AnswerHistory::Direction direction) const
{
    const bool back = direction == AnswerHistory::Back;
    const QHash<QString, int> &names = back ? wordsBackByName : wordsForwardByName;
    const Word *found = (back ? wordsBack : wordsForward).value(names.value(word, -1));
    return found ? found->getWords() : QString();
}

void Words::wordSayAgain()
{
    pronunciation->repeat();
}

QString Words::takeNotice()
{
    return std::exchange(notice, QString());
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
