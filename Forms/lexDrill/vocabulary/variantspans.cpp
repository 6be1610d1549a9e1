/*
 * Splits a column at the separator into variants, keeping each one's offsets in the column and its
 * text, so that one variant can be found by its text, renamed or removed while the rest of the
 * column keeps its characters.
 */
#include "vocabulary/variantspans.h"

#include "vocabulary/wordpairs.h"

const QString VariantSpans::separator = QStringLiteral(";");

VariantSpans::VariantSpans(QStringView column, bool cleaned) : column(column.toString())
{
    // cleaned picks what trims a variant: the reader's own blanks or Qt's whitespace.
    const auto blank = [cleaned](QChar c) { return cleaned ? WordPairs::isBlank(c) : c.isSpace(); };
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = column.indexOf(separator, from);
        const qsizetype pieceEnd = at < 0 ? column.size() : at;
        qsizetype start = from;
        qsizetype end = pieceEnd;
        while (start < end && blank(column.at(start)))
            ++start;
        while (end > start && blank(column.at(end - 1)))
            --end;
        // Pieces left empty by trimming are skipped, so "a;;b" gives two variants and " ; " none;
        // span indices count only real variants.
        if (start < end) {
            const QStringView piece = column.sliced(start, end - start);
            spans.append({start, end, cleaned ? WordPairs::clean(piece) : piece.toString()});
        }
        if (at < 0)
            break;
        from = at + separator.size();
    }
}

// The first variant whose text equals word exactly, or -1.
qsizetype VariantSpans::find(const QString &word) const
{
    for (qsizetype i = 0; i < spans.size(); ++i)
        if (spans.at(i).text == word)
            return i;
    return -1;
}

QString VariantSpans::renamed(qsizetype index, const QString &replacement) const
{
    const Span &span = spans.at(index);
    return QString(column).replace(span.start, span.end - span.start, replacement);
}

QString VariantSpans::removed(qsizetype index, qsizetype *from, qsizetype *to) const
{
    // With the separator after it and the blanks up to the next variant; the last one with the
    // separator before it.
    qsizetype start = spans.at(index).start;
    qsizetype end = spans.at(index).end;
    // E.g. in "a; b; c", removing b cuts from b's start to c's start, giving "a; c"; removing c
    // cuts from b's end, giving "a; b".
    if (index + 1 < spans.size())
        end = spans.at(index + 1).start;
    else if (index > 0)
        start = spans.at(index - 1).end;
    if (from)
        *from = start;
    if (to)
        *to = end;
    return QString(column).remove(start, end - start);
}

QStringList VariantSpans::texts() const
{
    QStringList list;
    for (const Span &span : spans)
        list << span.text;
    return list;
}
