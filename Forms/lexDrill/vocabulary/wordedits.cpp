/*
 * Plans and applies edits of words across the forward and back tables, their name indexes and the
 * origins. The plan methods are const: check() tests the text, writable() tests the files, each
 * origin of the word becomes a RecordEdit, and byFile() groups them per file. The apply methods
 * run after the files are written and keep the tables mirrored: every translation of a word is
 * itself a word of the other table that lists it back. keyFor, dropTranslation, leaveRecord and
 * removeKeys are the shared steps; removeKeys keeps keys dense by moving the later keys down in
 * the table, its index and the origins.
 */
#include "vocabulary/wordedits.h"

#include "vocabulary/dictionaryline.h"
#include "vocabulary/word.h"
#include "vocabulary/wordorigins.h"
#include "vocabulary/wordpairs.h"

#include <algorithm>

WordEdits::WordEdits(QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
                     QHash<int, Word *> &back, QHash<QString, int> &backByName,
                     WordOrigins &origins)
    : forward(forward), forwardByName(forwardByName), back(back), backByName(backByName),
      origins(origins)
{
}

namespace {
// The word's translations replaced by list, its marks and its address kept.
void setTranslationsOf(Word *word, const QStringList &list)
{
    // Rebuilding through addTranslation drops empty and repeated texts, e.g. {"a", "", "a", "b"}
    // gives {"a", "b"}; assigning back into *word keeps the pointer that others hold valid.
    Word fresh(word->word);
    for (const QString &translation : list)
        fresh.addTranslation(translation);
    fresh.repeatsLeft = word->repeatsLeft;
    fresh.selected = word->selected;
    fresh.missed = word->missed;
    *word = fresh;
}

QString separator()
{
    // Looked up in the DictionaryLoader context; planAdd joins backward variants with this text
    // and check() refuses it inside a word.
    return QCoreApplication::translate("DictionaryLoader", ";");
}
} // namespace

bool WordEdits::check(const QString &text, QString *refusal) const
{
    const auto refuse = [refusal](const QString &reason) {
        if (refusal)
            *refusal = reason;
        return false;
    };
    if (text.trimmed().isEmpty())
        return refuse(tr("слово не может быть пустым"));
    if (text.size() > DictionaryLine::maxColumn)
        return refuse(tr("слово длиннее 100 знаков"));
    // If WordPairs::clean changes the text at all, the text holds something a record cannot keep,
    // and it is refused.
    if (WordPairs::clean(text) != text || text.contains(separator()))
        return refuse(
            tr("в слове не может быть «%1», табуляции и переносов строки").arg(separator()));
    return true;
}

bool WordEdits::writable(bool backward, int key, QString *refusal) const
{
    // An unknown key gives an empty list here, so the test below refuses it either way.
    const QList<WordOrigin> found = origins.of(backward, key);
    const auto refuse = [refusal](const QString &reason) {
        if (refusal)
            *refusal = reason;
        return false;
    };
    if (!table(backward).words.contains(key) || found.isEmpty())
        return refuse(tr("не известно, из какого файла это слово"));
    // Every record must be writable: a single origin in an Anki package refuses the whole edit.
    for (const WordOrigin &origin : found) {
        const WordOrigins::File file = origins.file(origin.file);
        if (file.path.isEmpty())
            return refuse(tr("не известно, из какого файла это слово"));
        if (!file.writable)
            return refuse(tr("колоды Anki изменяются в Anki"));
    }
    return true;
}

QList<WordEdits::FileEdits> WordEdits::byFile(QList<std::pair<WordOrigin, RecordEdit>> edits) const
{
    // Orders by file, then by place, and keeps the input order of equal origins, so each file's
    // edits come out contiguous and in place order.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<FileEdits> files;
    for (const auto &[origin, edit] : edits) {
        // A new FileEdits starts each time the file changes; the sort made each file a single run.
        if (files.isEmpty() || files.last().file != origin.file) {
            const WordOrigins::File file = origins.file(origin.file);
            files.append(FileEdits{origin.file, file.path, file.kind, {}});
        }
        files.last().edits.append(edit);
    }
    return files;
}

QStringList WordEdits::cleaned(const QStringList &translations)
{
    QStringList list;
    for (const QString &translation : translations) {
        // Trimmed, blanks-only texts dropped, the first occurrence kept: {" b", "a", "b", ""}
        // gives {"b", "a"}.
        const QString text = translation.trimmed();
        if (!text.isEmpty() && !list.contains(text))
            list.append(text);
    }
    return list;
}

QList<WordEdits::FileEdits> WordEdits::planRename(bool backward, int key, const QString &newText,
                                                  QString *refusal) const
{
    if (!writable(backward, key, refusal) || !check(newText, refusal))
        return {};
    const Word *word = table(backward).words.value(key);
    // The same spelling means nothing to write; refusal is left untouched.
    if (word->word == newText)
        return {};
    // other is the key of a word already spelled newText. Records it shares with this word hold
    // the new spelling already, so there the variant is removed rather than renamed, and no
    // variant is doubled.
    const int other = table(backward).byName.value(newText, -1);
    const QList<WordOrigin> shared = other >= 0 ? origins.of(backward, other) : QList<WordOrigin>();
    QList<std::pair<WordOrigin, RecordEdit>> edits;
    for (const WordOrigin &origin : origins.of(backward, key)) {
        RecordEdit edit{RecordEdit::RenameWord, origin.place, backward, word->word, newText, {}};
        if (shared.contains(origin)) {
            edit.op = RecordEdit::RemoveWord;
            edit.newWord.clear();
        }
        edits.append({origin, edit});
    }
    return byFile(edits);
}

QList<WordEdits::FileEdits> WordEdits::planTranslations(bool backward, int key,
                                                        const QStringList &translations,
                                                        QString *refusal) const
{
    if (!writable(backward, key, refusal))
        return {};
    const QStringList list = cleaned(translations);
    if (list.isEmpty()) {
        if (refusal)
            *refusal = tr("у слова должен быть хотя бы один перевод");
        return {};
    }
    for (const QString &translation : list)
        if (!check(translation, refusal))
            return {};
    const Word *word = table(backward).words.value(key);
    const QList<WordOrigin> found = origins.of(backward, key);
    // Nothing to write only when the list is the same in order and the word comes from one record;
    // with several records, the extra ones must still lose the word.
    if (word->translations().toList() == list && found.size() == 1)
        return {};
    QList<std::pair<WordOrigin, RecordEdit>> edits;
    // The first origin of() returns gets SetTranslations with the list; every other one gets
    // RemoveWord.
    for (qsizetype i = 0; i < found.size(); ++i)
        edits.append(
            {found.at(i), RecordEdit{i == 0 ? RecordEdit::SetTranslations : RecordEdit::RemoveWord,
                                     found.at(i).place, backward, word->word, QString(),
                                     i == 0 ? list : QStringList()}});
    return byFile(edits);
}

QList<WordEdits::FileEdits> WordEdits::planRemove(bool backward, int key, QString *refusal) const
{
    if (!writable(backward, key, refusal))
        return {};
    const Word *word = table(backward).words.value(key);
    QList<std::pair<WordOrigin, RecordEdit>> edits;
    for (const WordOrigin &origin : origins.of(backward, key))
        edits.append(
            {origin,
             RecordEdit{
                 RecordEdit::RemoveWord, origin.place, backward, word->word, QString(), {}}});
    return byFile(edits);
}

QList<WordEdits::FileEdits> WordEdits::planAdd(bool backward, const QString &word,
                                               const QStringList &translations, qint32 file,
                                               QString *refusal) const
{
    const WordOrigins::File target = origins.file(file);
    // An empty path means no file was chosen; a file that is not writable is an Anki package (see
    // WordOrigins::addFile).
    if (target.path.isEmpty() || !target.writable) {
        if (refusal)
            *refusal = target.path.isEmpty() ? tr("не выбран файл для нового слова")
                                             : tr("колоды Anki изменяются в Anki");
        return {};
    }
    const QStringList list = cleaned(translations);
    if (list.isEmpty()) {
        if (refusal)
            *refusal = tr("у слова должен быть хотя бы один перевод");
        return {};
    }
    if (!check(word, refusal))
        return {};
    for (const QString &translation : list)
        if (!check(translation, refusal))
            return {};
    // An Append with place 0, its columns given directly. For backward they swap: the word "dog"
    // with {"Hund", "Köter"} gives column 1 "Hund;Köter" (separator ";") and column 2 "dog".
    RecordEdit edit{RecordEdit::Append, 0, false, QString(), word, list};
    if (backward) {
        edit.newWord = list.join(separator());
        edit.translations = QStringList{word};
    }
    return {FileEdits{file, target.path, target.kind, {edit}}};
}

int WordEdits::keyFor(bool backward, const QString &word)
{
    // Table holds references, so the inserts below reach the real hashes.
    const Table t = table(backward);
    const auto found = t.byName.constFind(word);
    if (found != t.byName.cend())
        return found.value();
    // The next key is the count, which is right because keys are dense from 0: a table of 5 words
    // gives key 5.
    const int key = int(t.words.size());
    t.words.insert(key, new Word(word));
    t.byName.insert(word, key);
    return key;
}

bool WordEdits::dropTranslation(bool backward, int key, const QString &text)
{
    Word *word = table(backward).words.value(key);
    QStringList list = word->translations().toList();
    // removeOne takes out only the first text equal to text.
    list.removeOne(text);
    setTranslationsOf(word, list);
    return list.isEmpty();
}

void WordEdits::leaveRecord(bool backward, int key, WordOrigin origin)
{
    // A word not recorded at origin changes nothing.
    if (!origins.take(backward, key, origin))
        return;
    // Other variants left in this column keep the record.
    if (!origins.keysAt(backward, origin).isEmpty())
        return;
    // The column has no variant left: the record goes, and with it the other column's words.
    for (const int other : origins.keysAt(!backward, origin))
        origins.take(!backward, other, origin);
    // Places after the record that went move up by one, as the file's records do: after place 6
    // goes, 7 and 8 become 6 and 7.
    origins.shiftPlaces(origin.file, origin.place, -1);
}

void WordEdits::removeKeys(bool backward, QList<int> keys)
{
    // The walk below matches keys with one cursor, so they must be ascending and unique.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (keys.isEmpty())
        return;
    const Table t = table(backward);
    const int size = int(t.words.size());
    qsizetype removed = 0;
    // One pass: each surviving word moves down by the number of keys removed before it. Size 5
    // removing {1, 3}: key 2 becomes 1 and key 4 becomes 2; keys 3 and 4 are then dropped.
    for (int key = 0; key < size; ++key) {
        Word *word = t.words.value(key);
        if (removed < keys.size() && keys.at(removed) == key) {
            ++removed;
            t.byName.remove(word->word);
            delete word;
            continue;
        }
        if (removed > 0) {
            // The insert overwrites a slot whose word was deleted or has already moved down;
            // byName's insert replaces the old key.
            t.words.insert(key - int(removed), word);
            t.byName.insert(word->word, key - int(removed));
        }
    }
    // The top `removed` slots now repeat words that moved down, so they are dropped.
    for (int key = size - int(removed); key < size; ++key)
        t.words.remove(key);
    // The origins move down the same way, so keys and origins stay aligned.
    origins.removeKeys(backward, keys);
}

void WordEdits::rename(bool backward, int key, const QString &newText)
{
    const Table t = table(backward);
    Word *word = t.words.value(key);
    // An unknown key or the same spelling changes nothing.
    if (!word || word->word == newText)
        return;
    const QString oldText = word->word;
    const int other = t.byName.value(newText, -1);
    // The translations' own lists name the new spelling, once.
    const Table o = table(!backward);
    // Each translation's reverse word lists oldText. It becomes newText, or, where the reverse
    // word already lists newText (a merge), oldText is taken out, so the spelling appears once.
    for (const QString &translation : word->translations()) {
        Word *reverse = o.words.value(o.byName.value(translation));
        QStringList list = reverse->translations().toList();
        const qsizetype at = list.indexOf(oldText);
        if (list.contains(newText))
            list.removeAt(at);
        else
            list[at] = newText;
        setTranslationsOf(reverse, list);
    }
    // No word has the spelling yet: only byName changes key, and the key stays.
    if (other < 0) {
        t.byName.remove(oldText);
        word->word = newText;
        t.byName.insert(newText, key);
        return;
    }
    // A merge: the word that had the spelling takes the other's translations and records.
    Word *kept = t.words.value(other);
    for (const QString &translation : word->translations())
        kept->addTranslation(translation);
    // set() sorts the joined origins and drops repeats.
    origins.set(backward, other, origins.of(backward, other) + origins.of(backward, key));
    // The merged word's key goes; if it was below other, other now sits one lower.
    removeKeys(backward, {key});
}

void WordEdits::setTranslations(bool backward, int key, const QStringList &translations)
{
    const Table t = table(backward);
    Word *word = t.words.value(key);
    const QStringList list = cleaned(translations);
    // An unknown key, or a list that cleans to nothing, leaves everything as it is.
    if (!word || list.isEmpty())
        return;
    const QStringList old = word->translations().toList();
    const QList<WordOrigin> found = origins.of(backward, key);

    // The tables: the word's translations, and each translation's own list.
    setTranslationsOf(word, list);
    // Reverse words left with no translation are gathered in gone and deleted last, because
    // removing their keys now would move keys still used below.
    QList<int> gone;
    for (const QString &translation : old)
        if (!list.contains(translation) &&
            dropTranslation(!backward, table(!backward).byName.value(translation), word->word))
            gone.append(table(!backward).byName.value(translation));
    // keyFor makes a reverse word for a translation the table does not have yet; addTranslation
    // skips one that already lists the word.
    for (const QString &translation : list)
        table(!backward).words.value(keyFor(!backward, translation))->addTranslation(word->word);

    // The records: the word leaves all but the first; the first holds it with the new
    // translations, as it is or as a record of its own right after it.
    for (qsizetype i = found.size() - 1; i >= 1; --i)
        leaveRecord(backward, key, found.at(i));
    if (!found.isEmpty()) {
        WordOrigin at = found.first();
        // The word is its column's only variant: the record stays, its other column is cleared of
        // the old keys, and the loop below fills it again.
        if (origins.keysAt(backward, at).size() == 1) {
            for (const int other : origins.keysAt(!backward, at))
                origins.take(!backward, other, at);
        } else {
            // Other variants remain: the places after the record move down by one first, so place
            // + 1 is free for the word's own record.
            origins.take(backward, key, at);
            origins.shiftPlaces(at.file, at.place, 1);
            ++at.place;
            origins.insert(backward, key, at);
        }
        // Every new translation is recorded at the record that now holds the word.
        for (const QString &translation : list)
            origins.insert(!backward, table(!backward).byName.value(translation), at);
    }
    // Only now, with the origins settled, can the keys of the emptied reverse words move.
    removeKeys(!backward, gone);
}

void WordEdits::remove(bool backward, int key)
{
    Word *word = table(backward).words.value(key);
    if (!word)
        return;
    const QList<WordOrigin> found = origins.of(backward, key);
    for (qsizetype i = found.size() - 1; i >= 0; --i)
        leaveRecord(backward, key, found.at(i));
    QList<int> gone;
    const Table o = table(!backward);
    // leaveRecord changed only the origins, so the word still holds its translations here.
    for (const QString &translation : word->translations())
        if (dropTranslation(!backward, o.byName.value(translation), word->word))
            gone.append(o.byName.value(translation));
    removeKeys(!backward, gone);
    // The word is deleted last, after its text and translations were read.
    removeKeys(backward, {key});
}

int WordEdits::add(bool backward, const QString &word, const QStringList &translations, qint32 file,
                   qint32 place)
{
    const QStringList list = cleaned(translations);
    // keyFor reuses a word the table has, so adding a known word adds the translations to it.
    const int key = keyFor(backward, word);
    Word *entry = table(backward).words.value(key);
    for (const QString &translation : list) {
        entry->addTranslation(translation);
        const int other = keyFor(!backward, translation);
        table(!backward).words.value(other)->addTranslation(word);
        // Each side records the new record's place, so keysAt finds both columns of it.
        origins.insert(!backward, other, WordOrigin{file, place});
    }
    origins.insert(backward, key, WordOrigin{file, place});
    return key;
}
