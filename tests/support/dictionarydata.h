#ifndef MEMORANT_TESTS_DICTIONARYDATA_H
#define MEMORANT_TESTS_DICTIONARYDATA_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class DictionaryChunk;

// Dictionaries made up for tests and benchmarks.

// Writes a reproducible dictionary folder of `lines` lines into folder: about twenty files in
// nested folders, words of 3 to 20 letters, 1 to 3 variants per column, Cyrillic in column 2.
void writeDictionaryFolder(const QString &folder, int lines);

// One file "dict.txt" in folder of `lines` lines "word0\tперевод0\n" ...: one word and one
// translation a line, nothing repeated.
void writeNumberedDictionary(const QString &folder, int lines);

// The words of writeNumberedDictionary() in a file of another program's kind in folder:
// "dict.csv" (a header row, then "word0,перевод0"), "anki.txt" (Anki's text export, with
// markup), "dict.kvtml" (a KDE vocabulary document) or "deck.apkg" (an Anki package of the
// current layout, with markup).
enum class NumberedKind { Csv, AnkiText, Kvtml, AnkiPackage };
void writeNumberedOtherKind(const QString &folder, NumberedKind kind, int lines);

// The pairs of a chunk that a reader of another program's file gave, as "word: translation"
// with the variants of each side joined again by ";".
QStringList pairsOf(const DictionaryChunk &chunk);

// "w0\tt0\n" ... for n words.
QByteArray numberedWords(int n);

// "word0\tслово0;вариант0\n" ... for n words: each word has a translation of its own and one of
// 700 variants that many words share.
QByteArray sharedVariantWords(int n);

#endif
