#include "wordsview.h"

#include "word.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

WordsView::WordsView(Environment **environment, ModuleTable **table, QWidget *parent)
    : Form(environment, table, parent)
{
    setWindowTitle(tr("Просмотр словаря"));
    setModal(true);
    tableWords = new QTableWidget(0, 2);
    tableWords->setSortingEnabled(false);
    tableWords->setColumnWidth(0, columnWidth());
    tableWords->setColumnWidth(1, columnWidth());
    tableWords->setMinimumHeight(17 * rowHeight());
    // Cells carry no flags at all, so they are drawn as disabled ones; the list is for reading,
    // so disabled text keeps the colour of normal text.
    QPalette palette = tableWords->palette();
    palette.setBrush(QPalette::Disabled, QPalette::Text,
                     palette.brush(QPalette::Active, QPalette::Text));
    tableWords->setPalette(palette);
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
    show();
}

QTableWidgetItem *WordsView::cellSetText(QString str, int row, int column)
{
    QTableWidgetItem *item = tableWords->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        tableWords->setItem(row, column, item);
    }
    item->setText(str);
    return item;
}

void WordsView::show()
{
    const int w = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Ш"));
    const int height = rowHeight();

    QList<const Word *> rows;
    if (words) {
        rows.reserve(words->size());
        for (int key = 0; key < words->size(); ++key) {
            const Word *word = words->value(key);
            if (word && (!learnOnly || word->selected))
                rows << word;
        }
    }

    tableWords->setUpdatesEnabled(false);
    tableWords->setRowCount(int(rows.size()));
    // Every row has the same height: one default for all is the same as setting each row, and
    // stays fast on tables of a hundred thousand words.
    tableWords->verticalHeader()->setMinimumSectionSize(height);
    tableWords->verticalHeader()->setDefaultSectionSize(height);
    const Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    for (int row = 0; row < rows.size(); ++row) {
        QTableWidgetItem *item = cellSetText(rows.at(row)->word, row, 0);
        item->setTextAlignment(alignment);
        item->setFlags(Qt::NoItemFlags);
        item = cellSetText(rows.at(row)->getWords(), row, 1);
        item->setTextAlignment(alignment);
        item->setFlags(Qt::NoItemFlags);
    }
    tableWords->setUpdatesEnabled(true);
    tableWords->setMinimumWidth(tableWords->columnWidth(0) + tableWords->columnWidth(1) + 5 * w);
    Form::show();
}
