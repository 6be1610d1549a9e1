#include "vocabulary/wordtablemodel.h"

#include "vocabulary/word.h"

void WordTableModel::setWords(const QHash<int, Word *> *table, bool onlySelected)
{
    beginResetModel();
    words = table;
    learnOnly = onlySelected;
    selectedKeys.clear();
    rows = 0;
    if (words) {
        if (learnOnly) {
            for (int key = 0; key < words->size(); ++key) {
                const Word *word = words->value(key);
                if (word && word->selected)
                    selectedKeys << key;
            }
            rows = int(selectedKeys.size());
        } else {
            rows = int(words->size());
        }
    }
    endResetModel();
}

int WordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows;
}

int WordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

const Word *WordTableModel::wordAt(int row) const
{
    if (!words || row < 0 || row >= rows)
        return nullptr;
    return words->value(learnOnly ? selectedKeys.at(row) : row);
}

QVariant WordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::AccessibleTextRole && orientation == Qt::Horizontal)
        return section == 0 ? tr("Слово") : tr("Переводы");
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant WordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const Word *word = wordAt(index.row());
    if (!word)
        return {};
    return index.column() == 0 ? word->word : word->getWords();
}

Qt::ItemFlags WordTableModel::flags(const QModelIndex &) const
{
    // For reading only: a cell can be the current one, read by a screen reader, but not edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
