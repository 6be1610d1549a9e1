/*
 * A modal dialog that lists a word table through a WordTableModel in a two-column table, with a
 * search field that filters it and a state line beneath. wordsShow() hands in the table and a
 * title, and show() loads the model afresh each time with an empty filter and the first cell
 * current. Editing stays off until setEditing() supplies an editor; then the add and remove
 * buttons, the Insert and Delete keys, and undo and redo on the given QUndoStack act through the
 * model, whose contents are refreshed when the stack moves. showState() keeps the buttons and the
 * state line in step with the current row after every filter, move, model reset or editing change.
 */
#include "wordsview.h"

#include "messagebox.h"
#include "vocabulary/word.h"
#include "vocabulary/wordtablemodel.h"
#include "wordentrydialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

WordsView::WordsView(Environment **environment, ModuleTable **table, QWidget *parent)
    : Form(environment, table, parent)
{
    setWindowTitle(tr("Просмотр словаря"));
    setModal(true);
    model = new WordTableModel(this);
    lineEditSearch = new QLineEdit;
    lineEditSearch->setClearButtonEnabled(true);
    lineEditSearch->setPlaceholderText(tr("Слово или перевод"));
    auto *labelSearch = new QLabel(tr("&Найти:"));
    labelSearch->setBuddy(lineEditSearch);
    tableWords = new QTableView;
    tableWords->setModel(model);
    // Rows stay in the order the model gives them; a click on the header does not reorder them.
    tableWords->setSortingEnabled(false);
    // For reading by keys: the arrows move a current cell, which a screen reader reads, and the
    // cell is marked as the selection.
    tableWords->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWords->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Cells are read-only until setEditing() hands in an editor.
    tableWords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of moving between cells.
    tableWords->setTabKeyNavigation(false);
    tableWords->setColumnWidth(0, columnWidth());
    tableWords->setColumnWidth(1, columnWidth());
    // Room for at least seventeen rows at the height show() gives each row.
    tableWords->setMinimumHeight(17 * rowHeight());
    // Every row has the same height, so the header needs no size of each row of a long table.
    tableWords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    labelState = new QLabel;
    labelState->setTextFormat(Qt::PlainText);
    labelState->setWordWrap(true);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(labelSearch);
    searchRow->addWidget(lineEditSearch);
    layoutView = new QVBoxLayout;
    setLayout(layoutView);
    layoutView->addLayout(searchRow);
    layoutView->addWidget(tableWords);
    layoutView->addWidget(labelState);
    buildButtons();
    // After each change of the search text the first match becomes current, so the keys and the
    // remove button act on a visible row; with no match showState() reports that nothing was
    // found.
    connect(lineEditSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        model->setFilter(text.trimmed());
        if (model->rowCount() > 0)
            tableWords->setCurrentIndex(model->index(0, 0));
        showState();
    });
    connect(model, &WordTableModel::editRefused, this, &WordsView::refused);
    connect(tableWords->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &WordsView::showState);
    connect(model, &QAbstractItemModel::modelReset, this, &WordsView::showState);
}

void WordsView::buildButtons()
{
    buttonAdd = new QPushButton(tr("Добавить слово"));
    buttonRemove = new QPushButton(tr("Удалить слово"));
    buttonAdd->setToolTip(QKeySequence(Qt::Key_Insert).toString(QKeySequence::NativeText));
    buttonRemove->setToolTip(QKeySequence(QKeySequence::Delete).toString(QKeySequence::NativeText));
    auto *row = new QHBoxLayout;
    row->addWidget(buttonAdd);
    row->addWidget(buttonRemove);
    row->addStretch();
    layoutView->addLayout(row);
    connect(buttonAdd, &QPushButton::clicked, this, &WordsView::addWord);
    connect(buttonRemove, &QPushButton::clicked, this, &WordsView::removeWord);
    // The keys act on the table only: in the search field, Delete deletes a letter.
    auto *insert = new QShortcut(QKeySequence(Qt::Key_Insert), tableWords);
    insert->setContext(Qt::WidgetShortcut);
    connect(insert, &QShortcut::activated, this, &WordsView::addWord);
    auto *remove = new QShortcut(QKeySequence::Delete, tableWords);
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &WordsView::removeWord);
    auto *undo = new QShortcut(QKeySequence::Undo, tableWords);
    undo->setContext(Qt::WidgetShortcut);
    connect(undo, &QShortcut::activated, this, [this] {
        // Undo does nothing while no stack was handed in or it has nothing to undo.
        if (undoStack && undoStack->canUndo())
            undoStack->undo();
    });
    auto *redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), tableWords);
    redo->setContext(Qt::WidgetShortcut);
    connect(redo, &QShortcut::activated, this, [this] {
        if (undoStack && undoStack->canRedo())
            undoStack->redo();
    });
    // Both start disabled; showState() enables them once an editor and a table are present.
    buttonAdd->setEnabled(false);
    buttonRemove->setEnabled(false);
}

void WordsView::setEditing(WordTableEditor *editor, QUndoStack *undo,
                           std::function<QStringList()> files)
{
    this->editor = editor;
    undoStack = undo;
    newWordFiles = std::move(files);
    model->setEditor(editor);
    // AnyKeyPressed lets typing on a cell start editing it, besides a double click or the
    // platform's edit key.
    tableWords->setEditTriggers(editor ? QAbstractItemView::DoubleClicked |
                                             QAbstractItemView::EditKeyPressed |
                                             QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
    if (undoStack)
        connect(undoStack, &QUndoStack::indexChanged, model, &WordTableModel::refresh,
                Qt::UniqueConnection);
    showState();
}

int WordsView::rowHeight() const
{
    // A little over one line of text: with a font 15 pixels high, 18 pixels.
    return int(1.2 * QFontMetrics(QApplication::font()).height());
}

int WordsView::columnWidth() const
{
    // Twenty wide letters per column.
    return 20 * QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Ш"));
}

void WordsView::wordsShow(QString title, QHash<int, Word *> *words, bool learnOnly)
{
    // Only the pointer is kept; show() hands it to the model.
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
    lineEditSearch->clear();
    // Clearing the field emits textChanged only when it held text, so the model's filter is
    // cleared directly as well.
    model->setFilter(QString());
    model->setWords(words, learnOnly);
    // The keys start from the first word.
    const QModelIndex first = model->index(0, 0);
    if (first.isValid())
        tableWords->setCurrentIndex(first);
    tableWords->scrollToTop();
    // The two columns plus five letters of width.
    tableWords->setMinimumWidth(tableWords->columnWidth(0) + tableWords->columnWidth(1) + 5 * w);
    tableWords->setFocus();
    showState();
    Form::show();
}

void WordsView::showState()
{
    const int row = tableWords->currentIndex().row();
    const bool editable = editor && words;
    buttonAdd->setEnabled(editable);
    // A non-empty reason forbids removing the current word and is what the state line shows.
    const QString locked = editable && row >= 0 ? model->lockedReason(row) : QString();
    buttonRemove->setEnabled(editable && row >= 0 && locked.isEmpty());
    // The line says nothing was found only when a table is shown, the filter holds text and no row
    // matches.
    if (!words || model->rowCount() > 0 || model->filter().isEmpty())
        labelState->setText(locked);
    else
        labelState->setText(tr("Ничего не найдено"));
    // An empty line would be a nameless text to a screen reader.
    labelState->setVisible(!labelState->text().isEmpty());
}

void WordsView::refused(const QString &reason)
{
    MessageBox box(this);
    box.showWarning(tr("Словарь не изменён"), reason);
}

void WordsView::addWord()
{
    if (!editor || !words)
        return;
    const QStringList files = newWordFiles ? newWordFiles() : QStringList();
    // The folder of the first file offered, or empty when there is none.
    const QString folder = files.isEmpty() ? QString() : QFileInfo(files.first()).path();
    WordEntryDialog entry(this, tr("Новое слово"), QString(), QString(), files, folder);
    if (entry.exec() != QDialog::Accepted)
        return;
    const qsizetype before = words->size();
    // A non-empty result means the word was not added, and the current cell stays where it was.
    if (!model
             ->addWord(entry.word(), WordTableModel::splitTranslations(entry.translations()),
                       entry.file())
             .isEmpty())
        return;
    // The model is asked for the row of the table's former size; a negative answer, such as when
    // the search hides the new word, leaves the current cell alone.
    const int row = model->rowOf(int(before));
    if (row >= 0)
        tableWords->setCurrentIndex(model->index(row, 0));
}

void WordsView::removeWord()
{
    const int row = tableWords->currentIndex().row();
    const Word *word = model->wordAt(row);
    if (!editor || !word)
        return;
    MessageBox box(this);
    if (box.askDelete(tr("Удалить слово «%1» из словаря?").arg(word->word)) != QMessageBox::Yes)
        return;
    // The current cell stays on the same row, or on the last one when the removed word was last:
    // removing row 9 of 10 leaves 9 rows, and min(9, 8) makes row 8 current.
    if (model->removeRow(row).isEmpty() && model->rowCount() > 0)
        tableWords->setCurrentIndex(model->index(std::min(row, model->rowCount() - 1), 0));
}
