#ifndef MEMORANT_KVTMLREADER_H
#define MEMORANT_KVTMLREADER_H

#include <QCoreApplication>
#include <QIODevice>

class WordPairs;

// Reads a KDE vocabulary document (".kvtml", as KWordQuiz and Parley write it): the text of the
// first two languages of every entry becomes a pair. Places are the lines of the XML.
class KvtmlReader
{
    Q_DECLARE_TR_FUNCTIONS(KvtmlReader)

public:
    static void read(QIODevice &device, WordPairs &pairs);
};

#endif
