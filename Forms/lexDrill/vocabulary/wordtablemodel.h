#ifndef MEMORANT_WORDTABLEMODEL_H
#define MEMORANT_WORDTABLEMODEL_H

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

class Word;

// A word table as two read-only columns, the word and all its translations joined by "; ",
// one row per word in key order. Nothing is copied: a row reads its word when it is drawn, so a
// table of a million words opens at once.
class WordTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows words (not owned; null for none), or only the words taking part in the exercises.
    void setWords(const QHash<int, Word *> *words, bool learnOnly);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The headers show numbers, as they always have; a screen reader names the columns.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The word of a row, or null.
    const Word *wordAt(int row) const;

private:
    const QHash<int, Word *> *words = nullptr;
    bool learnOnly = false;
    QList<int> selectedKeys; // the rows when only the words of the exercises show
    int rows = 0;
};

#endif
