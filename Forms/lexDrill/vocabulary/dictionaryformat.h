#ifndef MEMORANT_DICTIONARYFORMAT_H
#define MEMORANT_DICTIONARYFORMAT_H

#include <QByteArray>
#include <QStringList>
#include <QStringView>

// The kinds of file the trainer takes words from, and how it tells them apart: by the extension,
// and a ".txt" also by its first line.
class DictionaryFormat
{
public:
    enum Kind { Tab, AnkiText, Csv, Kvtml, AnkiPackage };

    // The names the folder listing picks up, every kind together.
    static QStringList wildcards();
    // The kind of a file by its name; a ".txt" is Tab here (see ofText()).
    static Kind ofName(QByteArrayView path);
    // About how many bytes of a file of kind hold one entry, at the least: the tables are made
    // ready for its size divided by this.
    static int bytesPerEntry(Kind kind);
    // A ".txt" whose text starts with start (decoded) is an Anki export or a TAB dictionary.
    static Kind ofText(QStringView start);
};

#endif
