#ifndef MEMORANT_TESTS_WORDTABLES_H
#define MEMORANT_TESTS_WORDTABLES_H

#include <QHash>
#include <QString>
#include <QStringList>

class Word;

// Looks at a pair of word tables as the tests compare them.
class WordTables
{
public:
    // Each word of table in key order as "word: its translations".
    static QStringList entries(const QHash<int, Word *> &table);
    // Fails the running test unless both tables hold keys 0 … n−1, their indexes match them, every
    // word has a translation, and every pair stands in the other table the other way round.
    static void check(const QHash<int, Word *> &forward, const QHash<QString, int> &forwardByName,
                      const QHash<int, Word *> &back, const QHash<QString, int> &backByName);
};

#endif
