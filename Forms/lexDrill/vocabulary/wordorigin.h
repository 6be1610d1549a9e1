#ifndef MEMORANT_WORDORIGIN_H
#define MEMORANT_WORDORIGIN_H

#include <QtGlobal>

// Where an entry was read: a file of the load (index into the load's file list) and the place in
// it. The place counts from 1:
// - a TAB dictionary: the line of the record;
// - a CSV table or an Anki text export: the line the record starts on (a quoted field may go on
//   over further lines);
// - a KDE vocabulary document: the entry's number in document order, counting every entry, also
//   those that gave no pair;
// - an Anki package (read-only): the note's number in the order the deck gives its notes.
struct WordOrigin
{
    qint32 file = -1;
    qint32 place = 0;

    friend bool operator==(WordOrigin a, WordOrigin b)
    {
        return a.file == b.file && a.place == b.place;
    }
    friend bool operator!=(WordOrigin a, WordOrigin b) { return !(a == b); }
    // Reading order: by file, then by place.
    friend bool operator<(WordOrigin a, WordOrigin b)
    {
        return a.file != b.file ? a.file < b.file : a.place < b.place;
    }
};

#endif
