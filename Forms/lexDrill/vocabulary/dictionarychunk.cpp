/*
 * Turns a piece of a TAB dictionary, or pairs handed in by other readers, into flat variant lists.
 * parse() takes one line at a time from DictionaryLine::parse and passes good lines to addPair(),
 * which splits both columns through addColumn(); counts and places grow by one line only when both
 * columns yield variants, so they stay in step with variants.
 */
#include "vocabulary/dictionarychunk.h"

#include "vocabulary/dictionaryline.h"

namespace {
bool isBlank(QStringView text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}
} // namespace

void DictionaryChunk::addColumn(QStringView column, QStringView separator, unsigned char &count,
                                const QString *whole)
{
    count = 0;
    column = column.trimmed();
    qsizetype from = 0;
    for (;;) {
        // With an empty separator, at stays -1 and the whole trimmed column is one part.
        const qsizetype at = separator.isEmpty() ? -1 : column.indexOf(separator, from);
        const QStringView part =
            column.sliced(from, (at < 0 ? column.size() : at) - from).trimmed();
        if (!part.isEmpty()) {
            // Shared only when it holds little room beyond its text: the tables keep it.
            if (whole && part.data() == whole->constData() && part.size() == whole->size() &&
                whole->capacity() <= whole->size() + whole->size() / 4 + 2)
                variants.append(*whole);
            else
                variants.append(part.toString());
            ++count;
        }
        if (at < 0)
            break;
        from = at + separator.size();
    }
}

void DictionaryChunk::parse(QStringView text, QStringView separator)
{
    allSpace = isBlank(text);
    QStringView rest = text;
    // Column 2 without its lone CRs; only built when there are any.
    QString withoutCr;
    while (!rest.isEmpty()) {
        const DictionaryLine line = DictionaryLine::parse(rest);
        rest = rest.sliced(line.consumed);
        QStringView column2 = line.column2;
        if (line.hasCr) {
            // column2 then views withoutCr, which is refilled for the next line; addColumn copies
            // its parts first.
            withoutCr = line.column2Text();
            column2 = withoutCr;
        }
        if (line.problem != DictionaryLine::None) {
            broken = true;
            message = line.message();
            // Set only when the broken line and everything after it is blank.
            blankToTheEnd = isBlank(line.column1) && isBlank(column2) && isBlank(rest);
            return;
        }
        addPair(line.column1, column2, separator);
    }
}

bool DictionaryChunk::addPair(QStringView column1, QStringView column2, QStringView separator,
                              const QString *whole1, const QString *whole2, qint32 place)
{
    ++goodLines;
    const qsizetype before = variants.size();
    unsigned char count1 = 0;
    unsigned char count2 = 0;
    addColumn(column1, separator, count1, whole1);
    // Column 2 is split only when column 1 gave a variant.
    if (count1)
        addColumn(column2, separator, count2, whole2);
    if (count1 && count2) {
        counts.push_back(count1);
        counts.push_back(count2);
        // With place 0, the third good line gets 3.
        places.push_back(place > 0 ? place : goodLines);
        return true;
    }
    // Drops column 1's variants when column 2 gave none.
    variants.resize(before);
    return false;
}
