#ifndef MEMORANT_WORDSVIEW_H
#define MEMORANT_WORDSVIEW_H

#include "form.h"

#include <QHash>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QUndoStack;
class QVBoxLayout;
class Word;
class WordTableEditor;
class WordTableModel;

// A table of a word table: the word, then all its translations, under a search field that keeps
// only the rows holding what is typed. The arrow keys, Page Up/Down and Home/End move a current
// cell from the first word on, which a screen reader reads. With an editor, a cell is edited in
// place (F2, a double click, or typing), Insert adds a word and Delete removes the current one
// after asking; Ctrl+Z and Ctrl+Shift+Z take an edit back and make it again. Words of a
// dictionary that cannot be written are read only, and the line under the table says why.
class WordsView : public Form
{
    Q_OBJECT

public:
    WordsView(Environment **environment, ModuleTable **table, QWidget *parent = nullptr);

    // Edits go through editor, and are taken back through undo (neither owned; null: read only).
    // newWordFiles gives the dictionaries a new word may go to.
    void setEditing(WordTableEditor *editor, QUndoStack *undo,
                    std::function<QStringList()> newWordFiles);

    QVBoxLayout *layoutView;
    QLineEdit *lineEditSearch;
    QTableView *tableWords;
    QLabel *labelState;
    QPushButton *buttonAdd;
    QPushButton *buttonRemove;
    WordTableModel *model;
    QHash<int, Word *> *words = nullptr;
    bool learnOnly = false;

public Q_SLOTS:
    // Fills the table from the stored word table and shows the dialog.
    void show();
    void wordsShow(QString title, QHash<int, Word *> *words, bool learnOnly);
    // Asks for a new word and its translations, and adds it.
    void addWord();
    // Removes the word of the current row, after asking.
    void removeWord();

private:
    int rowHeight() const;
    int columnWidth() const;
    void buildButtons();
    // Says on the line under the table why the current word cannot be edited, if it cannot.
    void showState();
    void refused(const QString &reason);

    WordTableEditor *editor = nullptr;
    QUndoStack *undoStack = nullptr;
    std::function<QStringList()> newWordFiles;
};

#endif
