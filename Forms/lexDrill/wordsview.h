#ifndef MEMORANT_WORDSVIEW_H
#define MEMORANT_WORDSVIEW_H

#include "form.h"

#include <QHash>

class QTableView;
class QVBoxLayout;
class Word;
class WordTableModel;

// A read-only table of a word table: the word, then all its translations. The arrow keys, Page
// Up/Down and Home/End move a current cell from the first word on, which a screen reader reads;
// no cell can be edited.
class WordsView : public Form
{
    Q_OBJECT

public:
    WordsView(Environment **environment, ModuleTable **table, QWidget *parent = nullptr);

    QVBoxLayout *layoutView;
    QTableView *tableWords;
    WordTableModel *model;
    QHash<int, Word *> *words = nullptr;
    bool learnOnly = false;

public Q_SLOTS:
    // Fills the table from the stored word table and shows the dialog.
    void show();
    void wordsShow(QString title, QHash<int, Word *> *words, bool learnOnly);

private:
    int rowHeight() const;
    int columnWidth() const;
};

#endif
