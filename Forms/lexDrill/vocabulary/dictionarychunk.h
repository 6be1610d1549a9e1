#ifndef MEMORANT_DICTIONARYCHUNK_H
#define MEMORANT_DICTIONARYCHUNK_H

#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

// One piece of a dictionary file, decoded and cut into its lines by DictionaryLine, as the line
// parser of MyFunctions reads a file: a piece starts at the beginning of a line and ends after a
// line feed or at the end of the file, so that pieces can be parsed on any thread and in any order.
// Parsing stops at the first broken line, as reading a file does.
class DictionaryChunk
{
public:
    // Parses text; its end is taken for the end of the file. separator splits the variants of a
    // column.
    void parse(QStringView text, QStringView separator);
    // Adds one pair that a reader of another kind of file found, as a good line with these two
    // columns; false when either column has no variant (the pair adds nothing then).
    // A column that is the whole of a string given as whole1 or whole2 shares it when it is one
    // variant, instead of copying it.
    // place is where the reader found the pair (WordOrigin::place); 0 takes the line's number in
    // the chunk.
    bool addPair(QStringView column1, QStringView column2, QStringView separator,
                 const QString *whole1 = nullptr, const QString *whole2 = nullptr,
                 qint32 place = 0);

    // The variants of the good lines that have at least one variant in each column, in order:
    // for each such line first those of column 1, then those of column 2, trimmed and not empty.
    QList<QString> variants;
    // For each such line the number of its variants of column 1 and of column 2.
    std::vector<unsigned char> counts;
    // For each such line its place: its number among the chunk's lines (from 1) when parsed, the
    // reader's place when a reader of another kind added it.
    std::vector<qint32> places;
    // The number of good lines, including those that add nothing.
    int goodLines = 0;

    // Set when a broken line ended the parsing; message says what was wrong with it.
    bool broken = false;
    QString message;
    // The broken line had nothing but white space in both columns as far as it was read, and
    // the rest of the piece after it is white space too: a file that goes on with white space
    // only was merely saved with empty lines at its end.
    bool blankToTheEnd = false;
    // The whole piece is white space.
    bool allSpace = false;

private:
    void addColumn(QStringView column, QStringView separator, unsigned char &count,
                   const QString *whole = nullptr);
};

#endif
