#include "lexdrill.h"

#include "words.h"
#include "wordsremember.h"
#include "wordsselect.h"
#include "wordswrite.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
enum Tab { SettingsTab = 0, SelectTab = 1, RememberTab = 2, WriteTab = 3 };
} // namespace

LexDrill::LexDrill(Environment **environment, ModuleTable **table, QWidget *parent)
    : Form(environment, table, parent)
{
    setWindowTitle(tr("Учить слова"));
    words = new Words(this, environment);
    wordsSelect = new WordsSelect(environment, table, words, this);
    wordsRemember = new WordsRemember(environment, table, words, this);
    wordsWrite = new WordsWrite(environment, table, words, this);

    buttonSelect = new QPushButton(tr(" Выбрать "));
    buttonSelect->setToolTip(tr("Начать упражнение \"Выбрать\""));
    buttonRemember = new QPushButton(tr(" Вспомнить "));
    buttonRemember->setToolTip(tr("Начать упражнение \"Вспомнить\""));
    buttonWrite = new QPushButton(tr(" Написать "));
    buttonWrite->setToolTip(tr("Начать упражнение \"Написать\""));

    tabWidget = new QTabWidget;
    pageSettings = new QWidget;
    layoutSettings = new QVBoxLayout(pageSettings);
    layoutSettings->setContentsMargins(3, 20, 3, 23);
    layoutSettings->setSpacing(0);
    tabWidget->addTab(pageSettings, tr("Настройки"));

    groupBoxExercises = new QGroupBox(tr("Упражнения"));
    layoutExercises = new QHBoxLayout(groupBoxExercises);
    layoutExercises->setContentsMargins(0, 0, 0, 3);
    layoutExercises->addStretch();
    layoutExercises->addWidget(buttonSelect);
    layoutExercises->addStretch();
    layoutExercises->addWidget(buttonRemember);
    layoutExercises->addStretch();
    layoutExercises->addWidget(buttonWrite);
    layoutExercises->addStretch();

    layoutSettings->addStretch();
    layoutSettings->addWidget(words->groupBoxDicts);
    layoutSettings->addLayout(words->layoutCounts);
    layoutSettings->addLayout(words->layoutKolvo);
    layoutSettings->addLayout(words->layoutOptions);
    layoutSettings->addWidget(groupBoxExercises);
    layoutSettings->addStretch();

    pageSelect = new QWidget;
    pageSelect->setLayout(wordsSelect->mainLayout);
    tabWidget->addTab(pageSelect, tr("Выбрать"));
    pageRemember = new QWidget;
    pageRemember->setLayout(wordsRemember->mainLayout);
    tabWidget->addTab(pageRemember, tr("Вспомнить"));
    pageWrite = new QWidget;
    pageWrite->setLayout(wordsWrite->mainLayout);
    tabWidget->addTab(pageWrite, tr("Написать"));

    mainLayout = new QVBoxLayout(this);
    mainLayout->addStretch();
    mainLayout->addWidget(tabWidget);
    mainLayout->addStretch();

    connect(buttonSelect, &QPushButton::clicked, this, &LexDrill::wordsSelectStart);
    connect(buttonRemember, &QPushButton::clicked, this, &LexDrill::wordsRememberStart);
    connect(buttonWrite, &QPushButton::clicked, this, &LexDrill::wordsWriteStart);
    connect(words, &Words::reloaded, wordsSelect, &WordsSelect::reset);
    connect(words, &Words::reloaded, wordsRemember, &WordsRemember::reset);
    connect(words, &Words::reloaded, wordsWrite, &WordsWrite::reset);
    connect(wordsSelect, &WordsSelect::started, wordsRemember, &WordsRemember::reset);
    connect(wordsSelect, &WordsSelect::started, wordsWrite, &WordsWrite::reset);
    connect(wordsRemember, &WordsRemember::started, wordsSelect, &WordsSelect::reset);
    connect(wordsRemember, &WordsRemember::started, wordsWrite, &WordsWrite::reset);
    connect(wordsWrite, &WordsWrite::started, wordsSelect, &WordsSelect::reset);
    connect(wordsWrite, &WordsWrite::started, wordsRemember, &WordsRemember::reset);
}

LexDrill::~LexDrill()
{
    // The vocabulary goes first: the pages that hold its controls go with the dialog after it.
    delete words;
}

void LexDrill::show()
{
    words->buttonDir->setFocus(Qt::OtherFocusReason);
    Form::show();
}

void LexDrill::wordsSelectStart()
{
    if (wordsSelect->init())
        tabWidget->setCurrentIndex(SelectTab);
}

void LexDrill::wordsRememberStart()
{
    if (wordsRemember->init())
        tabWidget->setCurrentIndex(RememberTab);
}

void LexDrill::wordsWriteStart()
{
    if (wordsWrite->init())
        tabWidget->setCurrentIndex(WriteTab);
}

void LexDrill::keyPressEvent(QKeyEvent *event)
{
    Form::keyPressEvent(event);
    if (tabWidget->currentIndex() == RememberTab)
        wordsRemember->keyPressEvent(event);
    else if (tabWidget->currentIndex() == SelectTab)
        wordsSelect->keyPressEvent(event);
    wordsWrite->lineEditAnswer->deselect();
}
