#include "words.h"

#include "dictionaryformat.h"
#include "dictionaryloader.h"
#include "environment.h"
#include "form.h"
#include "inputblocker.h"
#include "loadprogressdialog.h"
#include "messagebox.h"
#include "myfunctions.h"
#include "pronunciation.h"
#include "settingkeys.h"
#include "word.h"
#include "wordsview.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSettings>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <tuple>
#include <utility>

namespace {
// The width of a wide letter of the application's font, the unit of the count fields.
int letterWidth()
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Ш"));
}

// What Words::readFolder() returns for a folder that changed while it was walked.
constexpr int folderChanged = -2;
} // namespace

int Words::progressDelayMs = 500;
int Words::eventIntervalMs = 40;

Words::Words(Form *dialog, Environment **environment, AnswerHistory *history, QObject *parent)
    : QObject(parent), dialog(dialog), environment(*environment), currentWords(&wordsForward),
      pronunciation(new Pronunciation(this->environment, this)), history(history)
{
    buildFolderBlock();
    buildCountsBlock();
    buildSizeBlock();
    buildOptionsBlock();
    view = new WordsView(&dialog->environment, &dialog->moduleTable, dialog);
    connect(buttonForwardShow, &QPushButton::clicked, this, &Words::wordsForwardShow);
    connect(buttonBackShow, &QPushButton::clicked, this, &Words::wordsBackShow);
    connect(buttonLearnShow, &QPushButton::clicked, this, qOverload<>(&Words::wordsShow));
    connect(this, qOverload<QString, QHash<int, Word *> *, bool>(&Words::wordsShow), view,
            &WordsView::wordsShow);
    connect(history, &AnswerHistory::problem, this, &Words::historyProblem);
    connect(history, &AnswerHistory::reviewsLoaded, this, &Words::reviewsLoaded);
    restoreChoices();
    connect(pronunciation, &Pronunciation::noOutput, this,
            [this] { notice = tr("Звук недоступен: нет устройства вывода"); });
}

Words::~Words()
{
    clearTables();
    // Controls that never reached a tab page have no owner yet.
    if (!groupBoxDicts->parent()) {
        QWidget holder;
        auto *layout = new QVBoxLayout(&holder);
        layout->addWidget(groupBoxDicts);
        layout->addLayout(layoutCounts);
        layout->addLayout(layoutKolvo);
        layout->addLayout(layoutOptions);
    }
}

void Words::buildFolderBlock()
{
    groupBoxDicts = new QGroupBox(tr("Словари"));
    layoutDicts = new QHBoxLayout;
    layoutDicts->setContentsMargins(3, 0, 3, 3);
    layoutDicts->setSpacing(3);
    labelDir = new QLabel(tr("Текущая папка"));
    lineEditDir = new QLineEdit;
    lineEditDir->setReadOnly(true);
    lineEditDir->setAccessibleName(labelDir->text());
    labelDir->setBuddy(lineEditDir);
    buttonDir = new QPushButton(tr(" Обзор ... "));
    buttonDir->setObjectName(QStringLiteral("buttonDir"));
    buttonDir->setToolTip(tr("Выбрать папку со словарями"));
    layoutDicts->addWidget(labelDir);
    layoutDicts->addWidget(lineEditDir);
    layoutDicts->addWidget(buttonDir);
    groupBoxDicts->setLayout(layoutDicts);

    connect(buttonDir, &QPushButton::clicked, this, &Words::loadWords);
}

void Words::buildCountsBlock()
{
    layoutCounts = new QGridLayout;
    layoutCounts->setContentsMargins(0, 0, 0, 0);
    layoutCounts->setSpacing(3);
    labelDictsCount = new QLabel(tr("Количество словарей"));
    lineEditDictsCount = new QLineEdit;
    lineEditDictsCount->setReadOnly(true);
    lineEditDictsCount->setAccessibleName(labelDictsCount->text());
    labelDictsCount->setBuddy(lineEditDictsCount);
    groupBoxWordsCount = new QGroupBox(tr("Количество слов"));
    layoutWordsCount = new QGridLayout;
    layoutWordsCount->setContentsMargins(3, 0, 3, 3);
    layoutWordsCount->setSpacing(3);
    labelForwardCount = new QLabel(tr("в прямом направлении"));
    lineEditForwardCount = new QLineEdit;
    lineEditForwardCount->setObjectName(QStringLiteral("lineEditForwardCount"));
    lineEditForwardCount->setReadOnly(true);
    // The captions beside the counts continue the group's title; a screen reader names each
    // field and button in full, and the buttons by what they do rather than by their dots.
    lineEditForwardCount->setAccessibleName(tr("Количество слов в прямом направлении"));
    labelForwardCount->setBuddy(lineEditForwardCount);
    buttonForwardShow = new QPushButton(tr("..."));
    buttonForwardShow->setToolTip(tr("Посмотреть словарь"));
    buttonForwardShow->setAccessibleName(tr("Посмотреть словарь в прямом направлении"));
    labelBackCount = new QLabel(tr("в обратном направлении"));
    lineEditBackCount = new QLineEdit;
    lineEditBackCount->setReadOnly(true);
    lineEditBackCount->setAccessibleName(tr("Количество слов в обратном направлении"));
    labelBackCount->setBuddy(lineEditBackCount);
    buttonBackShow = new QPushButton(tr("..."));
    buttonBackShow->setToolTip(tr("Посмотреть словарь"));
    buttonBackShow->setAccessibleName(tr("Посмотреть словарь в обратном направлении"));
    layoutWordsCount->addWidget(labelForwardCount, 0, 0, Qt::AlignRight);
    layoutWordsCount->addWidget(lineEditForwardCount, 0, 1, Qt::AlignLeft);
    layoutWordsCount->addWidget(buttonForwardShow, 0, 2, Qt::AlignLeft);
    layoutWordsCount->addWidget(labelBackCount, 1, 0, Qt::AlignRight);
    layoutWordsCount->addWidget(lineEditBackCount, 1, 1, Qt::AlignLeft);
    layoutWordsCount->addWidget(buttonBackShow, 1, 2, Qt::AlignLeft);
    groupBoxWordsCount->setLayout(layoutWordsCount);
    layoutCounts->setColumnStretch(0, 1);
    layoutCounts->setColumnStretch(4, 1);
    layoutCounts->addWidget(labelDictsCount, 0, 1, Qt::AlignRight);
    layoutCounts->addWidget(lineEditDictsCount, 0, 2, Qt::AlignLeft);
    layoutCounts->addWidget(groupBoxWordsCount, 0, 3, Qt::AlignCenter);

    lineEditDictsCount->setFixedWidth(4 * letterWidth());
    lineEditForwardCount->setFixedWidth(6 * letterWidth());
    lineEditBackCount->setFixedWidth(6 * letterWidth());
}

void Words::buildSizeBlock()
{
    layoutKolvo = new QHBoxLayout;
    layoutKolvo->setContentsMargins(0, 3, 0, 0);
    layoutKolvo->setSpacing(3);
    labelKolvo = new QLabel(tr("Максимальное количество слов в упражнении"));
    lineEditKolvo = new QLineEdit;
    lineEditKolvo->setToolTip(tr("Количество слов, участвующих в упражнении\n"
                                 "Если поле пустое, то равно количеству слов в словаре"));
    lineEditKolvo->setFixedWidth(4 * letterWidth());
    lineEditKolvo->setAccessibleName(labelKolvo->text());
    labelKolvo->setBuddy(lineEditKolvo);
    buttonLearnShow = new QPushButton(tr("..."));
    buttonLearnShow->setToolTip(tr("Посмотреть список слов,\nучаствующих в упражнениях"));
    buttonLearnShow->setAccessibleName(tr("Посмотреть слова упражнения"));
    buttonRefresh = new QPushButton(tr("Обновить"));
    buttonRefresh->setToolTip(tr("Обновить список слов,\nучаствующих в упражнениях"));
    layoutKolvo->addStretch();
    layoutKolvo->addWidget(labelKolvo);
    layoutKolvo->addWidget(lineEditKolvo);
    layoutKolvo->addWidget(buttonLearnShow);
    layoutKolvo->addWidget(buttonRefresh);
    layoutKolvo->addStretch();

    connect(lineEditKolvo, &QLineEdit::editingFinished, this, &Words::wordsKolvoCheck);
    connect(buttonRefresh, &QPushButton::clicked, this, &Words::lexDrillSelect);
}

void Words::buildOptionsBlock()
{
    layoutOptions = new QHBoxLayout;
    layoutOptions->setContentsMargins(0, 0, 0, 0);
    layoutOptions->setSpacing(3);
    groupBoxDirection = new QGroupBox(tr("Направление перевода"));
    layoutDirection = new QVBoxLayout;
    layoutDirection->setContentsMargins(3, 0, 3, 3);
    radioForward = new QRadioButton(tr("&В прямом направлении"));
    radioForward->setChecked(true);
    radioBack = new QRadioButton(tr("В &обратном направлении"));
    layoutDirection->addWidget(radioForward);
    layoutDirection->addWidget(radioBack);
    groupBoxDirection->setLayout(layoutDirection);
    groupBoxSort = new QGroupBox(tr("Сортировка слов"));
    layoutSort = new QVBoxLayout;
    layoutSort->setContentsMargins(3, 0, 3, 3);
    radioSortRandom = new QRadioButton(tr("Вразброс"));
    radioSortRandom->setChecked(true);
    radioSortForward = new QRadioButton(tr("В прямом направлении"));
    radioSortBack = new QRadioButton(tr("В обратном направлении"));
    // Their captions are those of the direction's buttons: the names say which group they are of.
    radioSortForward->setAccessibleName(tr("Сортировка в прямом направлении"));
    radioSortBack->setAccessibleName(tr("Сортировка в обратном направлении"));
    radioSortDue = new QRadioButton(tr("Сначала к повторению"));
    radioSortDue->setToolTip(tr("Сначала слова, которые пора повторить,\n"
                                "затем новые, затем остальные"));
    layoutSort->addWidget(radioSortRandom);
    layoutSort->addWidget(radioSortForward);
    layoutSort->addWidget(radioSortBack);
    layoutSort->addWidget(radioSortDue);
    labelDueToday = new QLabel;
    labelDueToday->setObjectName(QStringLiteral("labelDueToday"));
    labelDueToday->setTextFormat(Qt::PlainText);
    // Its room is kept from the start, so that the count, which comes when the history has been
    // read, moves nothing on the tab.
    const QFontMetrics metrics(labelDueToday->font());
    labelDueToday->setMinimumSize(
        metrics.horizontalAdvance(tr("К повторению сегодня: %1").arg(9999)), metrics.height());
    layoutSort->addWidget(labelDueToday);
    groupBoxSort->setLayout(layoutSort);
    layoutOptions->addStretch();
    layoutOptions->addWidget(groupBoxDirection);
    layoutOptions->addWidget(groupBoxSort);
    layoutOptions->addStretch();

    connect(radioForward, &QRadioButton::clicked, this, &Words::wordsDirectTranslChange);
    connect(radioBack, &QRadioButton::clicked, this, &Words::wordsDirectTranslChange);
    // The due words are chosen from the whole table as soon as that order is chosen.
    connect(radioSortDue, &QRadioButton::clicked, this, [this] {
        if (!loading && passNumber == 0)
            lexDrillSelect();
    });
    // What the learner chooses, and only that, is kept for the next start.
    for (QRadioButton *radio :
         {radioForward, radioBack, radioSortRandom, radioSortForward, radioSortBack, radioSortDue})
        connect(radio, &QRadioButton::clicked, this, &Words::saveOptions);
    // The size as typed: what the program puts in the field (the words there are) is no choice.
    connect(lineEditKolvo, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (QSettings *settings = environment ? environment->settings : nullptr)
            SettingKeys::exerciseSize.write(*settings, text.trimmed());
    });
}

QList<QRadioButton *> Words::directionButtons() const
{
    return {radioForward, radioBack};
}

QList<QRadioButton *> Words::orderButtons() const
{
    return {radioSortRandom, radioSortForward, radioSortBack, radioSortDue};
}

void Words::restoreChoices()
{
    QSettings *settings = environment ? environment->settings : nullptr;
    if (!settings)
        return;
    // A size as the field would take it from the keyboard: digits only, a few of them.
    const QString size = SettingKeys::exerciseSize.read(*settings).trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (digits.match(size).hasMatch())
        lineEditKolvo->setText(size);
    const QList<QRadioButton *> directions = directionButtons();
    if (QRadioButton *radio = directions.value(SettingKeys::direction.read(*settings)))
        radio->setChecked(true);
    currentWords = radioBack->isChecked() ? &wordsBack : &wordsForward;
    const QList<QRadioButton *> orders = orderButtons();
    if (QRadioButton *radio = orders.value(SettingKeys::order.read(*settings)))
        radio->setChecked(true);
}

void Words::saveOptions()
{
    QSettings *settings = environment ? environment->settings : nullptr;
    if (!settings)
        return;
    for (const auto &[buttons, key] : {std::pair{directionButtons(), &SettingKeys::direction},
                                       std::pair{orderButtons(), &SettingKeys::order}})
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons.at(i)->isChecked())
                key->write(*settings, i);
}

void Words::clearTables()
{
    // The circle points into the tables.
    circle.clear();
    qDeleteAll(wordsForward);
    wordsForward.clear();
    qDeleteAll(wordsBack);
    wordsBack.clear();
    wordsForwardByName.clear();
    wordsBackByName.clear();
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
    const QString folder = QFileDialog::getExistingDirectory(
        dialog, tr("Выберите папку со словарями"), start, QFileDialog::ShowDirsOnly);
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
    if (dictsCount == folderChanged) {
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
    // No click or key may reach the trainer (or start anything else) until the load is done,
    // also before the progress box shows, and short loads show nothing at all.
    InputBlocker blocker;
    QElapsedTimer clock;
    clock.start();

    // The words are read into tables of their own, so that a load the user stops leaves the
    // tables of the folder before as they were.
    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
    DictionaryLoader loader(forward, forwardByName, back, backByName);

    // A long load shows what it is at, keeps the window painted, and can be stopped: first while
    // the folders are walked, then while the files are read.
    std::atomic<bool> stopListing = false;
    int fileCount = -1; // not known while the folders are walked
    std::unique_ptr<LoadProgressDialog> progress;
    qint64 nextCheck = 0;
    const auto keepResponsive = [&](int filesDone) {
        const qint64 now = clock.elapsed();
        if (now < nextCheck)
            return;
        nextCheck = now + eventIntervalMs;
        if (!progress && now >= progressDelayMs) {
            progress = std::make_unique<LoadProgressDialog>(dialog);
            // At once, so that a walk held by the box's own turn of events stops.
            connect(progress.get(), &QProgressDialog::canceled, this, [&] {
                stopListing = true;
                loader.cancel();
            });
            if (fileCount >= 0)
                progress->setFileCount(fileCount);
            blocker.allow(progress.get());
            progress->show();
        }
        if (progress)
            progress->setFilesDone(filesDone);
        QCoreApplication::processEvents();
    };

    // A folder may hold a large tree: it is walked off the window's thread.
    MyFunctions::FileList files;
    const std::unique_ptr<QThread> walker(QThread::create([&files, &stopListing, folder] {
        files = MyFunctions().filesFindLocal(folder, DictionaryFormat::wildcards(), &stopListing);
    }));
    walker->setObjectName(QStringLiteral("dictionary listing"));
    walker->start();
    while (!walker->wait(QDeadlineTimer(eventIntervalMs)))
        keepResponsive(0);
    if (stopListing || files.stopped)
        return -1;
    if (files.incomplete)
        return folderChanged;
    fileCount = int(files.paths.size());
    if (progress)
        progress->setFileCount(fileCount);

    const int dictsCount = loader.loadLocal(files.paths, keepResponsive);
    if (loader.cancelled()) {
        qDeleteAll(forward);
        qDeleteAll(back);
        return -1;
    }

    lineEditDir->setText(folder);
    if (QSettings *settings = environment ? environment->settings : nullptr)
        SettingKeys::dictDir.write(*settings, folder);
    clearTables();
    wordsForward.swap(forward);
    wordsForwardByName.swap(forwardByName);
    wordsBack.swap(back);
    wordsBackByName.swap(backByName);
    stops = loader.stops();
    linksOut = files.linksOut;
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

bool Words::fillOrder(qsizetype wanted)
{
    const int n = int(currentWords->size());
    order.clear();
    order.reserve(n);
    if (radioSortRandom->isChecked()) {
        for (int i = 0; i < n; ++i)
            order.emplace_back(MyFunctions::rand(), i);
    } else if (radioSortForward->isChecked()) {
        for (int i = 0; i < n; ++i)
            order.emplace_back(i, i);
    } else if (radioSortBack->isChecked()) {
        for (int i = 0; i < n; ++i)
            order.emplace_back(n - 1 - i, i);
    } else if (radioSortDue->isChecked()) {
        fillOrderDueFirst();
        return true;
    } else {
        MessageBox box(dialog);
        box.showError(tr("Не предусмотренное программой сортировка слов\n"
                         "Обратитесь к разработчику"));
        order.clear();
        return false;
    }
    // By sort key; of equal keys the word added later comes first.
    const auto earlier = [](const auto &a, const auto &b) {
        return a.first < b.first || (a.first == b.first && a.second > b.second);
    };
    if (wanted < 0)
        std::sort(order.begin(), order.end(), earlier);
    else if (wanted > 0 && wanted < qsizetype(order.size()))
        std::nth_element(order.begin(), order.begin() + wanted, order.end(), earlier);
    return true;
}

void Words::fillOrderDueFirst()
{
    AnswerHistory *answers = answerHistory();
    const AnswerHistory::Direction side = direction();
    const qint64 today = AnswerHistory::dayOf(answers->now());
    const ReviewScheduler scheduler = answers->scheduler();
    // The window never waits for the database: until the states are read, every word counts as
    // new, and the words are chosen again once they are there.
    const bool known = answers->isLoaded();
    const int n = int(currentWords->size());
    // (group, recall, key): due words, the one most likely forgotten first, then new words by
    // key, then the rest as the due ones.
    std::vector<std::tuple<int, double, int>> ranked;
    ranked.reserve(n);
    for (int i = 0; i < n; ++i) {
        const ReviewState state =
            known ? answers->review(currentWords->value(i)->word, side) : ReviewState();
        if (ReviewScheduler::isDue(state, today))
            ranked.emplace_back(0, scheduler.recall(state, today), i);
        else if (state.isNew())
            ranked.emplace_back(1, 0, i);
        else
            ranked.emplace_back(2, scheduler.recall(state, today), i);
    }
    std::sort(ranked.begin(), ranked.end());
    // The rank is the sort key, so no two keys are equal.
    for (int rank = 0; rank < n; ++rank)
        order.emplace_back(rank, std::get<2>(ranked[rank]));
}

void Words::showDueCount()
{
    if (!answerHistory()->isLoaded() || loading) {
        labelDueToday->clear();
        return;
    }
    const QHash<QString, int> &names =
        currentWords == &wordsBack ? wordsBackByName : wordsForwardByName;
    int due = 0;
    for (const QString &word : answerHistory()->dueWords(direction()))
        due += names.contains(word) ? 1 : 0;
    labelDueToday->setText(tr("К повторению сегодня: %1").arg(due));
}

void Words::lexDrillSelect()
{
    showDueCount();
    int count = lineEditKolvo->text().toInt();
    if (count == 0)
        count = int(currentWords->size());
    // Which words come first is all that counts here, not their order among themselves.
    if (!fillOrder(std::max(count, 0)))
        return;
    learnCount = count;
    const qsizetype chosen = std::clamp<qsizetype>(count, 0, qsizetype(order.size()));
    // Every word is in the order once: the table is walked as it lies in memory, and only the
    // words chosen out of a larger table are looked up.
    for (Word *word : std::as_const(*currentWords))
        word->selected = chosen == qsizetype(order.size());
    if (chosen < qsizetype(order.size())) {
        for (qsizetype i = 0; i < chosen; ++i)
            currentWords->value(order[size_t(i)].second)->selected = true;
    }
    order.clear();
}

void Words::wordsKolvoCheck()
{
    int available = 0;
    if (radioForward->isChecked())
        available = lineEditForwardCount->text().toInt();
    else if (radioBack->isChecked())
        available = lineEditBackCount->text().toInt();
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
    QHash<int, Word *> *table;
    QHash<int, Word *> *other;
    QHash<QString, int> *index;
    if (radioForward->isChecked()) {
        table = &wordsForward;
        other = &wordsBack;
        index = &wordsForwardByName;
    } else if (radioBack->isChecked()) {
        table = &wordsBack;
        other = &wordsForward;
        index = &wordsBackByName;
    } else {
        MessageBox box(dialog);
        box.showError(tr("Не предусмотренное программой направление перевода\n"
                         "Обратитесь к разработчику"));
        return;
    }
    currentWords = table;
    for (Word *word : std::as_const(*table))
        word->selected = false;
    for (int key = 0; key < other->size(); ++key) {
        const Word *word = other->value(key);
        if (!word->selected)
            continue;
        for (const QString &translation : word->translations()) {
            if (Word *target = table->value(index->value(translation, -1)))
                target->selected = true;
        }
    }
    int selected = 0;
    for (const Word *word : std::as_const(*table))
        selected += word->selected ? 1 : 0;
    lineEditKolvo->setText(QString::number(selected));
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
    for (QHash<int, Word *> *table : {&wordsForward, &wordsBack}) {
        for (Word *word : std::as_const(*table)) {
            word->repeatsLeft = word->selected ? 1 : 0;
            word->missed = false;
        }
    }
    passNumber = 0;
    answerHistory();
    return true;
}

void Words::lexDrillInit()
{
    if (!fillOrder())
        return;
    circle.clear();
    int m = 0;
    for (const auto &entry : order) {
        Word *word = currentWords->value(entry.second);
        if (word->repeatsLeft > 0)
            circle.insert(m++, word);
    }
    position = 0;
    lastPosition = m - 1;
    circleTable = currentWords;
    ++passNumber;
}

QString Words::wordsStat()
{
    int selected = 0;
    int firstTime = 0;
    for (const Word *word : std::as_const(*currentWords)) {
        if (word->selected) {
            ++selected;
            if (!word->missed)
                ++firstTime;
        }
    }
    // With nothing selected there is no share to show: 0 %.
    const long percent = selected ? std::lround(firstTime * 100.0 / selected) : 0;
    return tr("Общее количество изучаемых слов: ") + QString::number(selected) +
           tr("\nКоличество слов, пройденных с первого раза: ") + QString::number(firstTime) +
           QStringLiteral(" (") + QString::number(percent) + QStringLiteral(" %)");
}

int Words::progress() const
{
    // After a change of direction in mid-pass the circle may hold more words than were chosen,
    // and a negative size chooses none: keep the bar within its range.
    if (learnCount <= 0)
        return 0;
    const long value = std::lround((learnCount - circle.size()) * 100.0 / learnCount);
    return int(qBound(0L, value, 100L));
}

Word *Words::currentWord() const
{
    return lastPosition < 0 ? nullptr : circle.value(position);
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

AnswerHistory::Direction Words::direction() const
{
    return currentWords == &wordsBack ? AnswerHistory::Back : AnswerHistory::Forward;
}

void Words::reviewsLoaded()
{
    // Only before an exercise has begun: the words in front of the learner stay as they are.
    if (radioSortDue->isChecked() && !loading && passNumber == 0 && !currentWords->isEmpty())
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
    if (!right) {
        if (wrongAnswer)
            return;
        wrongAnswer = true;
    }
    // Right at the first attempt: never missed since the exercise started, so neither now nor in
    // an earlier pass.
    answerHistory()->record(word->word, passDirection(), exercise, right,
                            right && !wrongAnswer && !word->missed);
}

bool Words::wordDone(Word *word, bool missedNow)
{
    if (missedNow) {
        word->repeatsLeft = 2;
        word->missed = true;
    } else if (--word->repeatsLeft <= 0) {
        // Positions are not renumbered: the pass goes on with the next one.
        circle.remove(position);
    }
    if (position == lastPosition) {
        history->endPass();
        return true;
    }
    ++position;
    return false;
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
    emit wordsShow(tr("Просмотр словаря, участвующего в упражнениях"), currentWords, true);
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
    const bool forward = &passWords() == &wordsForward;
    const bool shown = forward ? wordsForwardByName.contains(word) : wordsBackByName.contains(word);
    pronunciation->say(word,
                       forward == shown ? Pronunciation::WordSide : Pronunciation::TranslationSide);
}
