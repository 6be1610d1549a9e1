#ifndef MEMORANT_ANKIPACKAGEREADER_H
#define MEMORANT_ANKIPACKAGEREADER_H

#include <QCoreApplication>
#include <QIODevice>

class WordPairs;

// Reads an Anki package (".apkg", ".colpkg"): the first two fields of every note become a pair.
// Places are the notes, counted from 1.
class AnkiPackageReader
{
    Q_DECLARE_TR_FUNCTIONS(AnkiPackageReader)

public:
    static void read(QIODevice &device, WordPairs &pairs);
};

#endif
