#ifndef MEMORANT_WORDTABLEMODEL_H
#define MEMORANT_WORDTABLEMODEL_H

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Word;
class WordTableEditor;

// A word table as two columns, the word and all its translations joined by "; ", one row per
// word in key order, or only the words whose word or translations hold the text searched for.
// Nothing is copied: a row reads its word when it is drawn, so a table of a million words opens
// at once.
//
// With an editor, a cell is edited through the model's interface: setData() with Qt::EditRole
// on the word renames it, on the translations sets them (separated by ";"); the editor writes the
// change into the word's dictionary at once, and a refusal leaves the cell as it was and says why
// through editRefused().
class WordTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows words (not owned; null for none), or only the words taking part in the exercises.
    void setWords(const QHash<int, Word *> *words, bool learnOnly);
    // Edits go through editor (not owned; null: the table is read only).
    void setEditor(WordTableEditor *editor) { this->editor = editor; }
    // Only the rows whose word or translations hold text, in any letter case; all for "".
    void setFilter(const QString &text);
    const QString &filter() const { return searched; }
    // The column headers: the languages of the two sides when they are known.
    void setHeaders(const QString &word, const QString &translations);
    // The words changed under the model (an edit taken back, a word added or removed): the rows
    // are found again.
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The word of a row, or null; its key in the table, or -1.
    const Word *wordAt(int row) const;
    int keyAt(int row) const;
    // The row that shows the word under key, or -1.
    int rowOf(int key) const;
    // Why the word of row cannot be edited; empty when it can.
    QString lockedReason(int row) const;
    // Removes the word of row through the editor; adds a word, which shows even when the search
    // would hide it. Empty when done, otherwise why not (also said by editRefused()).
    QString removeRow(int row);
    QString addWord(const QString &word, const QStringList &translations, const QString &file);

    // The translations as a cell's text gives them: ";"-separated, trimmed, without empty ones.
    static QStringList splitTranslations(const QString &text);

Q_SIGNALS:
    void editRefused(const QString &reason);

private:
    void findRows();
    bool matches(const Word &word) const;
    QString refused(const QString &reason);

    const QHash<int, Word *> *words = nullptr;
    WordTableEditor *editor = nullptr;
    bool learnOnly = false;
    QString searched;
    QString wordHeader;
    QString translationHeader;
    // The keys of the rows when not every word shows; empty otherwise.
    QList<int> shownKeys;
    bool everyWord = true;
    int rows = 0;
    // A word added while a search hides it still shows, until the search changes.
    QList<int> addedKeys;
};

#endif
