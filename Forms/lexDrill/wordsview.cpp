#include "wordsview.h"

#include "wordtablemodel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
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
    tableWords->setSelectionMode(QAbstractItemView::NoSelection);
    tableWords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWords->setColumnWidth(0, columnWidth());
    tableWords->setColumnWidth(1, columnWidth());
    tableWords->setMinimumHeight(17 * rowHeight());
    // Every row has the same height, so the header needs no size of each row of a long table.
    tableWords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Cells carry no flags at all, so they are drawn as disabled ones; the list is for reading,
    // so disabled text keeps the colour of normal text.
    QPalette palette = tableWords->palette();
    palette.setBrush(QPalette::Disabled, QPalette::Text,
                     palette.brush(QPalette::Active, QPalette::Text));
    tableWords->setPalette(palette);
    // No cell can take the cursor, so the keys that would move it scroll instead.
    tableWords->installEventFilter(this);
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
    tableWords->scrollToTop();
    tableWords->setMinimumWidth(tableWords->columnWidth(0) + tableWords->columnWidth(1) + 5 * w);
    Form::show();
}

bool WordsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != tableWords || event->type() != QEvent::KeyPress)
        return Form::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return Form::eventFilter(watched, event);
    QScrollBar *vertical = tableWords->verticalScrollBar();
    QScrollBar *horizontal = tableWords->horizontalScrollBar();
    switch (key->key()) {
    case Qt::Key_Up:
        vertical->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Down:
        vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_PageUp:
        vertical->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_PageDown:
        vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_Home:
        vertical->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        vertical->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    case Qt::Key_Left:
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_Right:
        horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    default:
        return Form::eventFilter(watched, event);
    }
}
