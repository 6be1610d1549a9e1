#ifndef MEMORANT_WORDSVIEW_H
#define MEMORANT_WORDSVIEW_H

#include "form.h"

#include <QHash>

class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;
class Word;

// A read-only table of a word table: the word, then all its translations.
class WordsView : public Form
{
    Q_OBJECT

public:
    WordsView(Environment **environment, ModuleTable **table, QWidget *parent = nullptr);

    QVBoxLayout *layoutView;
    QTableWidget *tableWords;
    QHash<int, Word *> *words = nullptr;
    bool learnOnly = false;

public Q_SLOTS:
    // Fills the table from the stored word table and shows the dialog.
    void show();
    void wordsShow(QString title, QHash<int, Word *> *words, bool learnOnly);
    QTableWidgetItem *cellSetText(QString str, int row, int column);

private:
    int rowHeight() const;
    int columnWidth() const;
};

#endif
