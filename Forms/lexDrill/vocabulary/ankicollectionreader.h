#ifndef MEMORANT_ANKICOLLECTIONREADER_H
#define MEMORANT_ANKICOLLECTIONREADER_H

#include <QByteArrayView>
#include <QString>

class WordPairs;

// Reads the notes of an Anki collection, an SQLite database in a file of its own that nothing
// else uses, into pairs: the first two fields of every note, in the order of the notes' ids.
// Notes of a cloze type, and notes whose first field holds a cloze deletion, are left out.
//
// What one note or one note type may cost is bounded, whatever the file: the lengths are read
// from SQLite's records before any value is fetched, only the first two fields of a note are
// read, a side longer than largestSide bytes is left out as too long, and the note types are read
// a piece at a time for the little they tell (NoteTypesJson, and a field of a protocol buffer).
// A stop of the load is heard within SQLite's own steps as well, a sort of the notes included.
class AnkiCollectionReader
{
public:
    enum class Result { Read, Stopped, Corrupt, Newer, NotClosed, TooLarge, NoDriver };

    static Result read(const QString &path, WordPairs &pairs);

    // The longest side of a note read, in bytes as stored, markup included: far more than a
    // side of 100 characters takes with any markup Anki writes around it, and small enough that
    // reading it costs nothing beside the tables.
    static qint64 largestSide;
    // The most cloze note types a collection may have; a collection with more is too large.
    static qsizetype largestNoteTypes;

    // The last value of the varint field number in a protocol buffer message, or 0.
    static quint64 varintField(QByteArrayView bytes, quint64 number);
};

#endif
