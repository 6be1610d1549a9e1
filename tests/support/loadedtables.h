#ifndef MEMORANT_LOADEDTABLES_H
#define MEMORANT_LOADEDTABLES_H

#include "vocabulary/word.h"

#include <QHash>
#include <QString>

// The two word tables and their indexes that a DictionaryLoader fills, with the words freed at the
// end of a test.
struct LoadedTables
{
    LoadedTables() = default;
    LoadedTables(const LoadedTables &) = delete;
    LoadedTables &operator=(const LoadedTables &) = delete;
    ~LoadedTables()
    {
        qDeleteAll(forward);
        qDeleteAll(back);
    }

    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
};

#endif
