#include "wordsview.h"

#include "vocabulary/wordtablemodel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

WordsView::WordsView(Environment **environment, ModuleTable **table, QWidget *parent)
    : Form(environment, table, parent)
{
    setWindowTitle(tr("Просмотр словаря"));
    setModal(true);
    model = new WordTableModel(this);
    tableWords = new QTableView;
    tableWords->setModel(model);
    tableWords->setSortingEnabled(false);
    // For reading by keys: the arrows move a current cell, which a screen reader reads, and the
    // cell is marked as the selection; nothing can be edited.
    tableWords->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWords->setSelectionBehavior(QAbstractItemView::SelectItems);
    tableWords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWords->setTabKeyNavigation(false);
    tableWords->setColumnWidth(0, columnWidth());
    tableWords->setColumnWidth(1, columnWidth());
    tableWords->setMinimumHeight(17 * rowHeight());
    // Every row has the same height, so the header needs no size of each row of a long table.
    tableWords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    layoutView = new QVBoxLayout;
    setLayout(layoutView);
    layoutView->addWidget(tableWords);
}

int WordsView::rowHeight() const
{
    return int(1.2 * QFontMetrics(QApplication::font()).height());
}

int WordsView::columnWidth() const
{
    return 20 * QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Ш"));
}

void WordsView::wordsShow(QString title, QHash<int, Word *> *words, bool learnOnly)
{
    this->words = words;
    this->learnOnly = learnOnly;
    setWindowTitle(title);
    tableWords->setAccessibleName(title);
    show();
}

void WordsView::show()
{
    const int w = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Ш"));
    const int height = rowHeight();
    tableWords->verticalHeader()->setMinimumSectionSize(height);
    tableWords->verticalHeader()->setDefaultSectionSize(height);
    model->setWords(words, learnOnly);
    // The keys start from the first word.
    const QModelIndex first = model->index(0, 0);
    if (first.isValid())
        tableWords->setCurrentIndex(first);
    tableWords->scrollToTop();
    tableWords->setMinimumWidth(tableWords->columnWidth(0) + tableWords->columnWidth(1) + 5 * w);
    Form::show();
}
