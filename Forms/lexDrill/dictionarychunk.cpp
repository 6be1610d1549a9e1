/*
 * Splits a block of dictionary text into lines of two TAB-separated columns. Each column is split
 * again on the separator, its variants are appended to variants, and the number of variants per
 * column is pushed to counts in pairs. Parsing stops at the first broken line, setting broken,
 * message and blankToTheEnd, while goodLines counts the lines read before it. Both LF and CR LF
 * end a line.
 */
#include "dictionarychunk.h"

#include "myfunctions.h"

namespace {
// An empty text counts as blank.
bool isBlank(QStringView text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}
} // namespace

// count is the number of non-empty trimmed parts appended. With ";" as separator, the column " a;
// ;b " adds "a" and "b" and sets count to 2. An empty separator takes the whole trimmed column as
// one part.
void DictionaryChunk::addColumn(QStringView column, QStringView separator, unsigned char &count)
{
    count = 0;
    column = column.trimmed();
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = separator.isEmpty() ? -1 : column.indexOf(separator, from);
        const QStringView part =
            column.sliced(from, (at < 0 ? column.size() : at) - from).trimmed();
        if (!part.isEmpty()) {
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
    const QChar *const begin = text.data();
    const QChar *const end = begin + text.size();
    const QChar *p = begin;
    // A CR directly before an LF reads as that LF, as in text mode.
    const auto read = [&p, end]() {
        QChar c = *p++;
        if (c == u'\r' && p < end && *p == u'\n')
            c = *p++;
        return c;
    };
    // blankToTheEnd tells whether the failing line and everything after it are only white space,
    // such as a file's last empty line; p is wherever the column loop stopped.
    const auto fail = [&](QStringView column1, QStringView column2, const QString &why) {
        broken = true;
        message = why;
        blankToTheEnd = isBlank(column1) && isBlank(column2) && isBlank(QStringView(p, end));
    };
    // Column 2 without the lone CRs it may hold; only built when there are any.
    QString withoutCr;
    while (p < end) {
        // Column 1: up to a TAB; a line end in it breaks the line.
        const QChar *const start1 = p;
        const QChar *end1 = nullptr;
        int count = 0;
        bool failed = false;
        while (p < end) {
            const QChar *const at = p;
            const QChar c = read();
            if (c == u'\t') {
                end1 = at;
                break;
            }
            if (c == u'\r' || c == u'\n') {
                fail(QStringView(start1, at), {}, MyFunctions::tr("Неожиданные конец строки"));
                failed = true;
                break;
            }
            if (++count > maxColumn) {
                fail(QStringView(start1, p), {}, MyFunctions::tr("Слишком длинное слово №1"));
                failed = true;
                break;
            }
        }
        if (failed)
            return;
        if (!end1)
            end1 = p; // the end of the file before a TAB: column 2 comes out empty
        // A line that begins with a TAB has an empty column 1.
        if (count == 0) {
            fail({}, {}, MyFunctions::tr("Пустое слово №1"));
            return;
        }
        const QStringView column1(start1, end1);

        // Column 2: up to an LF; a lone CR is dropped but counts.
        const QChar *const start2 = p;
        const QChar *end2 = end;
        bool hasCr = false;
        count = 0;
        while (p < end) {
            const QChar *const at = p;
            const QChar c = read();
            // A CR LF pair ends the column at the CR's position, because read() returned the LF
            // while at still points at the CR, so "b\r\n" gives "b".
            if (c == u'\n') {
                end2 = at;
                break;
            }
            hasCr = hasCr || c == u'\r';
            if (++count > maxColumn) {
                end2 = p;
                failed = true;
                break;
            }
        }
        QStringView column2(start2, end2);
        if (hasCr) {
            // withoutCr is reused for every line; column2 views it only within this iteration.
            withoutCr = column2.toString();
            withoutCr.remove(u'\r');
            column2 = withoutCr;
        }
        if (failed) {
            fail(column1, column2, MyFunctions::tr("Слишком длинное слово №2"));
            return;
        }
        if (column2.isEmpty()) {
            fail(column1, {}, MyFunctions::tr("Пустое слово №2"));
            return;
        }
        // goodLines counts the line even when its variants are dropped below.
        ++goodLines;
        const qsizetype before = variants.size();
        unsigned char count1 = 0;
        unsigned char count2 = 0;
        addColumn(column1, separator, count1);
        if (count1)
            addColumn(column2, separator, count2);
        // Both columns must give at least one variant; otherwise the variants of column 1 are
        // removed again, so variants and the pairs in counts stay in step. For "a\t;" with ";" as
        // separator, column 2 gives none and "a" is removed.
        if (count1 && count2) {
            counts.push_back(count1);
            counts.push_back(count2);
        } else {
            variants.resize(before);
        }
    }
}
