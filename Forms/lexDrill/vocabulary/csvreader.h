#ifndef MEMORANT_CSVREADER_H
#define MEMORANT_CSVREADER_H

#include <QCoreApplication>
#include <QStringView>

class DictionaryReader;
class WordPairs;

// Reads a table saved as CSV: the separator (comma, semicolon or TAB) is the one the first line
// uses most outside quotes, the first two fields of each row are a word and its translation, and
// a first row whose fields are known column names ("word" and "translation", "слово" and
// "перевод", ...) is a header, not a pair.
class CsvReader
{
    Q_DECLARE_TR_FUNCTIONS(CsvReader)

public:
    static void read(DictionaryReader &text, WordPairs &pairs);
    // The separator of a table whose first line is line.
    static QChar separatorOf(QStringView line);
    // Whether a first row with these two fields names the columns.
    static bool isHeader(QStringView field1, QStringView field2);
};

#endif
