#ifndef MEMORANT_BENCH_DICTIONARYDATA_H
#define MEMORANT_BENCH_DICTIONARYDATA_H

#include <QString>

// Writes a reproducible dictionary folder of `lines` lines into folder: about twenty files in
// nested folders, words of 3 to 20 letters, 1 to 3 variants per column, Cyrillic in column 2.
void writeDictionaryFolder(const QString &folder, int lines);

#endif
