#include "lexdrill.h"

#include "drill/exercisestatus.h"
#include "environment.h"
#include "exercises/exercise.h"
#include "exercises/wordsremember.h"
#include "exercises/wordsselect.h"
#include "exercises/wordswrite.h"
#include "exportdialog.h"
#include "history/answerhistory.h"
#include "history/historystatistics.h"
#include "interfacelanguage.h"
#include "pagescrollarea.h"
#include "settingkeys.h"
#include "statistics/statisticswindow.h"
#include "vocabulary/myfunctions.h"
#include "wordediting.h"
#include "words.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {
// The exercises' tabs follow it.
constexpr int settingsTab = 0;
} // namespace

LexDrill::LexDrill(Environment **environment, ModuleTable **table, QWidget *parent)
    : Form(environment, table, parent)
{
    setWindowTitle(tr("Учить слова"));
    // A new order and new wrong answers at every start, unless a seed is given.
    MyFunctions::seedRand(MyFunctions::startSeed(qgetenv(MyFunctions::seedVariable),
                                                 QDateTime::currentMSecsSinceEpoch()));
    // The trainer's: the exercises' answers go there, and it outlives the vocabulary.
    history = new AnswerHistory(this);
    // The answers of a pass left half-way are kept too.
    connect(qApp, &QCoreApplication::aboutToQuit, history, &AnswerHistory::finish);
    words = new Words(this, environment, history);
    wordsSelect = new WordsSelect(environment, table, words, this);
    wordsRemember = new WordsRemember(environment, table, words, this);
    wordsWrite = new WordsWrite(environment, table, words, this);
    exercises = {wordsSelect, wordsRemember, wordsWrite};

    buttonStatistics = new QPushButton(tr(" Статистика "));
    buttonStatistics->setToolTip(
        tr("Ответы по дням, слова по коробкам\nи слова с наибольшим числом ошибок"));

    tabWidget = new QTabWidget;
    tabWidget->setAccessibleName(windowTitle());
    pageSettings = new QWidget;
    layoutSettings = new QVBoxLayout(pageSettings);
    layoutSettings->setContentsMargins(3, 20, 3, 23);
    layoutSettings->setSpacing(0);
    addPage(pageSettings, tr("Настройки"));

    groupBoxExercises = new QGroupBox(tr("Упражнения"));
    layoutExercises = new QHBoxLayout(groupBoxExercises);
    layoutExercises->setContentsMargins(0, 0, 0, 3);
    layoutExercises->addStretch();
    for (Exercise *exercise : std::as_const(exercises)) {
        layoutExercises->addWidget(exercise->buttonStart);
        layoutExercises->addStretch();
    }
    layoutExercises->addWidget(buttonStatistics);
    layoutExercises->addStretch();

    layoutSettings->addStretch();
    layoutSettings->addWidget(words->groupBoxDicts);
    layoutSettings->addLayout(words->layoutCounts);
    layoutSettings->addLayout(words->layoutKolvo);
    layoutSettings->addLayout(words->layoutOptions);
    layoutSettings->addWidget(groupBoxExercises);
    layoutSettings->addStretch();

    for (Exercise *exercise : std::as_const(exercises)) {
        auto *page = new QWidget;
        page->setLayout(exercise->mainLayout);
        addPage(page, exercise->tabTitle);
    }
    // Four tab titles in a large font are wider than the smallest window.
    tabWidget->setUsesScrollButtons(true);

    mainLayout = new QVBoxLayout(this);
    mainLayout->addStretch();
    mainLayout->addWidget(tabWidget);
    mainLayout->addStretch();

    connect(buttonStatistics, &QPushButton::clicked, this, &LexDrill::statisticsShow);
    for (Exercise *exercise : std::as_const(exercises)) {
        connect(exercise->buttonStart, &QPushButton::clicked, this,
                [this, exercise] { start(exercise); });
        connect(words, &Words::reloaded, exercise, &Exercise::reset);
        // One exercise runs at a time: the words' pass is theirs in common.
        connect(exercise, &Exercise::started, this, [this, exercise] {
            for (Exercise *other : std::as_const(exercises))
                if (other != exercise)
                    other->reset();
        });
    }

    // The tabs change from anywhere in the trainer, as in other tabbed windows. Ctrl+Shift+Tab
    // arrives as Ctrl+Shift+Backtab.
    const std::pair<QKeyCombination, int> tabKeys[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto &[keys, step] : tabKeys) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { switchTab(step); });
    }
    // The word on screen once more, on any tab.
    auto *sayAgain = new QShortcut(
        QKeySequence::fromString(ExerciseStatus::sayAgainKey(), QKeySequence::PortableText), this);
    sayAgain->setContext(Qt::WidgetWithChildrenShortcut);
    connect(sayAgain, &QShortcut::activated, words, &Words::wordSayAgain);
    // Today's errors once more, from any tab.
    auto *repeat = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    repeat->setContext(Qt::WidgetWithChildrenShortcut);
    connect(repeat, &QShortcut::activated, this, &LexDrill::repeatErrors);
    connect(words->buttonRepeatErrors, &QPushButton::clicked, this, &LexDrill::repeatErrors);
    connect(words->buttonExport, &QPushButton::clicked, this, [this] {
        if (!words->isLoading())
            ExportDialog::exportWords(
                this, ExportDialog::sourcesOf(*words, *words->answerHistory()),
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    });
    // The word on screen corrected in its dictionary (F2), also from the exercise page's menu.
    // The key is the window's: an exercise page is a dialog of its own, never the active window.
    editing = new WordEditing(*words, this);
    auto *correct = new QAction(tr("Исправить слово"), this);
    correct->setShortcut(QKeySequence(Qt::Key_F2));
    correct->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(correct, &QAction::triggered, this, [this] { editing->correctWord(exerciseShown()); });
    addAction(correct);
    for (Exercise *exercise : std::as_const(exercises)) {
        exercise->addAction(correct);
        exercise->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    // A slip taken back: the last answer of the exercise shown.
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    undo->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QShortcut::activated, this, [this] {
        if (Exercise *shown = exerciseShown())
            shown->undoAnswer();
    });
}

void LexDrill::addPage(QWidget *page, const QString &title)
{
    auto *area = new PageScrollArea(page);
    // The area takes the focus when the page is scrolled by keys; a screen reader names it as
    // the tab does.
    area->setAccessibleName(title);
    tabWidget->addTab(area, title);
}

void LexDrill::hideEvent(QHideEvent *event)
{
    Form::hideEvent(event);
    // The answers of a pass left half-way are written when the trainer is closed.
    history->endPass();
}

void LexDrill::statisticsShow()
{
    AnswerHistory *history = words->answerHistory();
    if (!statisticsWindow) {
        statisticsWindow = new StatisticsWindow(this);
        // Dates as the desktop writes them when it speaks the language shown, otherwise as that
        // language does: a Russian window on a desktop of the C locale writes "17.12". The
        // language is the one the host chose from the store at start.
        const QLocale desktop;
        const QLocale shown(
            InterfaceLanguage::resolve(environment && environment->settings
                                           ? SettingKeys::language.read(*environment->settings)
                                           : QString()));
        statisticsWindow->setLocale(desktop.language() == shown.language() ? desktop : shown);
        statisticsWindow->setTranslations([this](const QString &word, int direction) {
            return words->translationsOf(word, AnswerHistory::Direction(direction));
        });
        connect(history, &AnswerHistory::statisticsRead, statisticsWindow,
                &StatisticsWindow::showHistory);
    }
    // The measured retention is shown beside the desired one, which the history holds.
    statisticsWindow->setDesiredRetention(history->desiredRetention());
    // Read off the window's thread, after the answers that wait: the window never waits for a
    // database that another program holds.
    statisticsWindow->showReading();
    history->readStatistics();
    statisticsWindow->show();
    statisticsWindow->raise();
    statisticsWindow->activateWindow();
}

void LexDrill::settingsSaved()
{
    words->applyDesiredRetention();
    if (statisticsWindow)
        statisticsWindow->setDesiredRetention(history->desiredRetention());
}

void LexDrill::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    if (shownBefore)
        return;
    shownBefore = true;
    // The host shows the trainer without show() above; the folder button has the focus all
    // the same when the window first comes up.
    words->buttonDir->setFocus(Qt::OtherFocusReason);
    // Once the window that holds the trainer is on screen, so that a long load shows its
    // progress over it.
    QTimer::singleShot(0, this, &LexDrill::openLastFolder);
}

bool LexDrill::openLastFolder()
{
    QSettings *settings = environment ? environment->settings : nullptr;
    // The learner may have asked for a folder (or an exercise) already.
    if (!settings || words->isLoading() || !words->wordsForward.isEmpty() ||
        QApplication::activeModalWidget())
        return false;
    const bool wanted = SettingKeys::openLastFolder.read(*settings);
    const QString folder = SettingKeys::dictDir.read(*settings);
    // A folder that has gone leaves the tab as it is, without a word: the learner chooses anew.
    if (!wanted || folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        return false;
    return words->loadFolder(folder);
}

void LexDrill::switchTab(int step)
{
    const int count = tabWidget->count();
    tabWidget->setCurrentIndex(((tabWidget->currentIndex() + step) % count + count) % count);
    // Typing goes on where it stopped.
    if (Exercise *shown = exerciseShown())
        if (QLineEdit *line = shown->answerLine(); line && !line->isReadOnly())
            line->setFocus(Qt::TabFocusReason);
}

Exercise *LexDrill::exerciseShown() const
{
    return exercises.value(tabWidget->currentIndex() - settingsTab - 1);
}

LexDrill::~LexDrill()
{
    // The vocabulary goes first: the pages that hold its controls go with the dialog after it.
    delete words;
}

int LexDrill::progressDelayMs() const
{
    return Words::progressDelayMs;
}

void LexDrill::setProgressDelayMs(int delay)
{
    Words::progressDelayMs = delay;
}

void LexDrill::show()
{
    words->buttonDir->setFocus(Qt::OtherFocusReason);
    Form::show();
}

void LexDrill::start(Exercise *exercise)
{
    if (exercise->init())
        tabWidget->setCurrentIndex(settingsTab + 1 + exercises.indexOf(exercise));
}

void LexDrill::repeatErrors()
{
    Exercise *exercise = exerciseShown();
    if (!exercise)
        exercise = wordsSelect;
    if (words->chooseMissed())
        start(exercise);
}

QWidget *LexDrill::answeringPage() const
{
    return tabWidget->currentIndex() == settingsTab ? nullptr : tabWidget->currentWidget();
}

bool LexDrill::startOnEnter()
{
    Exercise *shown = exerciseShown();
    // At an end that left words due, the next of them; not on the answer that ended it.
    if (shown && !shown->takeAnswerEnter() && shown->hasNext()) {
        shown->startNext();
        return true;
    }
    if (!shown || !shown->waiting())
        return false;
    start(shown);
    return true;
}

void LexDrill::keyPressEvent(QKeyEvent *event)
{
    // An exercise tab opened before its start begins on Enter, as its start button does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::ControlModifier) && startOnEnter()) {
        event->accept();
        return;
    }
    Form::keyPressEvent(event);
    if (Exercise *shown = exerciseShown())
        shown->answerKey(event);
    for (Exercise *exercise : std::as_const(exercises))
        if (QLineEdit *line = exercise->answerLine())
            line->deselect();
}
