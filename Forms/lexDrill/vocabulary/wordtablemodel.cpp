/*
 * Shows a word table through a Qt table model without copying the words. When neither learn-only
 * nor a filter applies, row n is key n. Otherwise findRows builds a sorted list of the keys shown,
 * from the selected flag, the search text, and the keys added under the current filter. Edits made
 * through setData, removeRow and addWord go to the WordTableEditor. A non-empty reason is emitted
 * through editRefused and the table stays as it was, while a successful removal or addition finds
 * the rows again in a model reset.
 */
#include "vocabulary/wordtablemodel.h"

#include "vocabulary/word.h"
#include "vocabulary/wordtableeditor.h"

#include <algorithm>

void WordTableModel::setWords(const QHash<int, Word *> *table, bool onlySelected)
{
    beginResetModel();
    words = table;
    learnOnly = onlySelected;
    // Keys added belong to the old table, so they are forgotten here.
    addedKeys.clear();
    findRows();
    endResetModel();
}

void WordTableModel::setFilter(const QString &text)
{
    // The same text neither resets the view nor forgets the words just added.
    if (text == searched)
        return;
    beginResetModel();
    searched = text;
    // Words added under the old search stop showing once the search changes.
    addedKeys.clear();
    findRows();
    endResetModel();
}

void WordTableModel::setHeaders(const QString &word, const QString &translations)
{
    wordHeader = word;
    translationHeader = translations;
    // Both columns, sections 0 and 1.
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

// Keeps the filter and the added keys; only the rows are found again.
void WordTableModel::refresh()
{
    beginResetModel();
    findRows();
    endResetModel();
}

bool WordTableModel::matches(const Word &word) const
{
    // Only called with a non-empty search, since findRows checks for an empty one first.
    if (word.word.contains(searched, Qt::CaseInsensitive))
        return true;
    for (const QString &translation : word.translations()) {
        if (translation.contains(searched, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void WordTableModel::findRows()
{
    shownKeys.clear();
    rows = 0;
    // In this case rows map to keys one to one, and the filter loop below also takes keys to be 0
    // to size-1.
    everyWord = !learnOnly && searched.isEmpty();
    if (!words)
        return;
    if (everyWord) {
        rows = int(words->size());
        return;
    }
    // Keys are visited in ascending order, so shownKeys stays sorted, which the binary search in
    // rowOf depends on; an added key shows whatever the filter or the selected flag says.
    for (int key = 0; key < words->size(); ++key) {
        const Word *word = words->value(key);
        if (addedKeys.contains(key) ||
            (word && (!learnOnly || word->selected) && (searched.isEmpty() || matches(*word))))
            shownKeys << key;
    }
    rows = int(shownKeys.size());
}

int WordTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : rows;
}

int WordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

int WordTableModel::keyAt(int row) const
{
    // -1 for no table or a row out of range; every other lookup starts here.
    if (!words || row < 0 || row >= rows)
        return -1;
    return everyWord ? row : shownKeys.at(row);
}

const Word *WordTableModel::wordAt(int row) const
{
    const int key = keyAt(row);
    // A key missing from the table gives null as well.
    return key < 0 ? nullptr : words->value(key);
}

int WordTableModel::rowOf(int key) const
{
    if (!words || key < 0 || key >= words->size())
        return -1;
    if (everyWord)
        return key;
    // Example: shownKeys {2, 5, 9}, key 5 gives row 1, while key 6 stops at 9 and gives -1.
    const auto found = std::lower_bound(shownKeys.cbegin(), shownKeys.cend(), key);
    return found != shownKeys.cend() && *found == key ? int(found - shownKeys.cbegin()) : -1;
}

QVariant WordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)) {
        // The language given by setHeaders, or else the default title.
        const QString &named = section == 0 ? wordHeader : translationHeader;
        if (!named.isEmpty())
            return named;
        return section == 0 ? tr("Слово") : tr("Перевод");
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant WordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const Word *word = wordAt(index.row());
    if (!word)
        return {};
    // EditRole gives the same joined text, so the editor opens with "a; b" and splitTranslations
    // reads it back.
    return index.column() == 0 ? word->word : word->getWords();
}

QString WordTableModel::lockedReason(int row) const
{
    const int key = keyAt(row);
    // No editor, or a row with no word, counts as read-only.
    if (!editor || key < 0)
        return tr("Словарь открыт только для чтения");
    return editor->lockedReason(words, key);
}

Qt::ItemFlags WordTableModel::flags(const QModelIndex &index) const
{
    // A cell can always be the current one, which a screen reader reads; it is edited where the
    // word's dictionary can be written.
    const Qt::ItemFlags read = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The editor is asked on every flags() call, so a word whose file becomes read-only loses its
    // editable flag at once.
    if (!index.isValid() || !editor || keyAt(index.row()) < 0 ||
        !editor->lockedReason(words, keyAt(index.row())).isEmpty())
        return read;
    return read | Qt::ItemIsEditable;
}

QStringList WordTableModel::splitTranslations(const QString &text)
{
    QStringList translations;
    // Example: "a; b;;a " gives ["a", "b"]; empty parts and repeats are dropped, and the first
    // order is kept.
    for (const QString &part : text.split(QLatin1Char(';'))) {
        const QString translation = part.trimmed();
        if (!translation.isEmpty() && !translations.contains(translation))
            translations << translation;
    }
    return translations;
}

QString WordTableModel::refused(const QString &reason)
{
    // Returns the reason, so that callers can refuse and return in one step.
    if (!reason.isEmpty())
        emit editRefused(reason);
    return reason;
}

bool WordTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int key = keyAt(index.row());
    // An invalid index has row -1, so keyAt gives -1 and nothing is set.
    if (role != Qt::EditRole || key < 0 || index.column() < 0 || index.column() > 1)
        return false;
    if (!editor) {
        refused(lockedReason(index.row()));
        return false;
    }
    const Word *word = words->value(key);
    const QString text = value.toString().trimmed();
    QString reason;
    if (index.column() == 0) {
        // Unchanged text counts as done without writing any file.
        if (text == word->word)
            return true;
        // An empty word is refused here, without asking the editor.
        reason =
            text.isEmpty() ? tr("Слово не может быть пустым") : editor->rename(words, key, text);
    } else {
        const QStringList translations = splitTranslations(text);
        // The comparison follows order, so reordering the translations counts as a change and is
        // written.
        if (translations == word->translations().toList())
            return true;
        reason = translations.isEmpty() ? tr("У слова должен быть хотя бы один перевод")
                                        : editor->setTranslations(words, key, translations);
    }
    if (!refused(reason).isEmpty())
        return false;
    // Both cells of the row are redrawn.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
    return true;
}

QString WordTableModel::removeRow(int row)
{
    const int key = keyAt(row);
    if (key < 0)
        return QString();
    if (!editor)
        return refused(lockedReason(row));
    const QString reason = editor->remove(words, key);
    if (!reason.isEmpty())
        return refused(reason);
    // The words after the one removed have moved up by one key.
    addedKeys.removeAll(key);
    for (int &added : addedKeys) {
        if (added > key)
            --added;
    }
    refresh();
    return QString();
}

QString WordTableModel::addWord(const QString &word, const QStringList &translations,
                                const QString &file)
{
    if (!editor)
        return refused(tr("Словарь открыт только для чтения"));
    // New words are taken to get the keys from the old size on, so those keys are marked as added:
    // size 10 before and 11 after marks key 10.
    const qsizetype before = words ? words->size() : 0;
    const QString reason = editor->add(words, word.trimmed(), translations, file);
    if (!reason.isEmpty())
        return refused(reason);
    for (qsizetype key = before; words && key < words->size(); ++key)
        addedKeys << int(key);
    refresh();
    return QString();
}
