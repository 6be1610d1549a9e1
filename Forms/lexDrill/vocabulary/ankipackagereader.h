#ifndef MEMORANT_ANKIPACKAGEREADER_H
#define MEMORANT_ANKIPACKAGEREADER_H

#include <QCoreApplication>
#include <QIODevice>

class WordPairs;

// Reads an Anki package (".apkg", ".colpkg"): the first two fields of every note become a pair.
// Places are the notes, counted from 1.
//
// A package is a zip archive around an SQLite database, the collection, which current versions
// of Anki compress with zstd. The collection is copied into a folder of this process's own in the
// system's temporary folder (PrivateTemporaryFolder: removed by a later load if the process is
// killed before it removes it), read from there by AnkiCollectionReader without ever being
// written to, and removed again; nothing is written next to the package.
class AnkiPackageReader
{
    Q_DECLARE_TR_FUNCTIONS(AnkiPackageReader)

public:
    // device is open for reading and seekable (a file or a buffer); the archive is read from it
    // a piece at a time, so that the media of a large package never stand in memory.
    static void read(QIODevice &device, WordPairs &pairs);

    // The largest collection read, in bytes: as the archive holds it and once more after zstd.
    // The sizes the archive states are not trusted; the bytes are counted as they come, so that
    // an archive made to unpack to far more than it states ends at this size.
    static qint64 largestCollection;
};

#endif
