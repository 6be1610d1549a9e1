#ifndef MEMORANT_WORDORIGINS_H
#define MEMORANT_WORDORIGINS_H

#include "vocabulary/dictionaryformat.h"
#include "vocabulary/wordorigin.h"

#include <QHash>
#include <QList>
#include <QString>

// Where every word of the two tables came from: the files of the load, and for each word (by its
// key in the forward or the back table) the records it was read from, in reading order. A word
// is on a record when it is one of the variants of that record's column (column 1 for the forward
// table, column 2 for the back table) and the other column has a variant too; a record that
// names a variant twice counts once.
//
// Most words come from one record: its origin is kept in a list by key, eight bytes a word. Only
// words met on more records keep the others in a side table. The two tables' shares are apart,
// so that the load fills each on the thread of its table.
class WordOrigins
{
public:
    struct File
    {
        QString path;
        DictionaryFormat::Kind kind = DictionaryFormat::Tab;
        // Whether the program writes records of this kind back: an Anki package is read-only.
        bool writable = true;
    };

    // A file of the load, in load order; returns its index (WordOrigin::file).
    int addFile(const QString &path, DictionaryFormat::Kind kind);
    const QList<File> &files() const { return fileList; }
    // The file of index, or an empty record for an index out of range.
    File file(qint32 index) const { return fileList.value(index); }

    // The records the word under key came from, in reading order; empty when none is known.
    QList<WordOrigin> of(bool backward, int key) const;
    // The first of them, or an origin of file -1.
    WordOrigin first(bool backward, int key) const;
    // The number of keys that have origins (the table's size after a load).
    qsizetype size(bool backward) const { return side(backward).first.size(); }

    // Loading: the word under key was met on origin. key is at most one past the last key with
    // origins (keys between get none); an origin equal to the word's last one is not kept twice.
    void add(bool backward, int key, WordOrigin origin);
    void reserve(bool backward, qsizetype keys);
    // Gives back the room a load kept and did not need.
    void squeeze();
    void clear();

    // Editing: replaces the word's origins (kept in reading order).
    void set(bool backward, int key, QList<WordOrigin> origins);
    // Adds one origin in reading order, unless the word has it.
    void insert(bool backward, int key, WordOrigin origin);
    // Takes one origin from the word; false when it did not have it.
    bool take(bool backward, int key, WordOrigin origin);
    // The keys whose words came from origin, in key order.
    QList<int> keysAt(bool backward, WordOrigin origin) const;
    // Every place of file after `after` moves by `by` (a record was put in or taken out).
    void shiftPlaces(qint32 file, qint32 after, qint32 by);
    // Drops the origins of keys (ascending, each once); the keys after each move down, as the
    // tables' keys do.
    void removeKeys(bool backward, const QList<int> &keys);

    friend bool operator==(const WordOrigins &a, const WordOrigins &b);

private:
    struct Side
    {
        // The first origin of each key.
        QList<WordOrigin> first;
        // The others, for the keys that have more than one.
        QHash<int, QList<WordOrigin>> more;
    };
    Side &side(bool backward) { return sides[backward ? 1 : 0]; }
    const Side &side(bool backward) const { return sides[backward ? 1 : 0]; }

    QList<File> fileList;
    Side sides[2];
};

#endif
