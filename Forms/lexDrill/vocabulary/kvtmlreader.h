#ifndef MEMORANT_KVTMLREADER_H
#define MEMORANT_KVTMLREADER_H

#include <QCoreApplication>
#include <QIODevice>

class WordPairs;

// Reads a KDE vocabulary document (".kvtml", as KWordQuiz and Parley write it): the text of the
// first two languages of every entry becomes a pair. Places are the lines of the XML.
//
// Version 2 names its languages in <identifiers>; the first two <identifier>s give the columns,
// and each <entry> gives the <text> of its <translation>s with their ids. The older version 1
// has <e> entries with an original <o> and translations <t>: the original and the first
// translation are a pair. A text is all the characters within it, also those of elements inside
// it (markup such as "<b>bold</b>"), in their order. A document with one language only (the word
// lists of KDE's word games) has no pairs and is refused as a whole.
//
// The document is never trusted further than the XML itself: nothing outside it is fetched, a
// document that declares entities is refused before any of them is used, and no more than
// maxFileSize bytes are read.
class KvtmlReader
{
    Q_DECLARE_TR_FUNCTIONS(KvtmlReader)

public:
    static void read(QIODevice &device, WordPairs &pairs);

    // The largest document read, in bytes: far above the size of any real vocabulary (a hundred
    // thousand entries as KWordQuiz writes them take some 20 MB). The XML reader holds a text
    // whole, twice as many bytes as it has characters, so this also bounds the memory that one
    // huge text can take.
    static qint64 maxFileSize;
};

#endif
