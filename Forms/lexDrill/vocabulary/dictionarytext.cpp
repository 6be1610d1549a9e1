/*
 * Cuts a dictionary's decoded text into records and fields, each with its character offsets, the
 * way the program's readers cut it. The constructor first takes the line end from the first line.
 * A TAB dictionary then goes to cutTab, which lets DictionaryLine::parse consume one line at a
 * time. For CSV and Anki text, the constructor settles the separator and skips the header lines,
 * and cutDelimited calls nextDelimited once per record, a small state machine over quotes. Both
 * cutters stop before the first line or record the reader would not take, and leave recordsEnd
 * there.
 */
#include "vocabulary/dictionarytext.h"

#include "vocabulary/csvreader.h"
#include "vocabulary/delimitedtext.h"
#include "vocabulary/dictionaryline.h"

DictionaryText::DictionaryText(const QString &text, DictionaryFormat::Kind kind, int headerLines,
                               QChar fieldSeparator)
    : separator(fieldSeparator)
{
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    // A CR is looked for only when the first LF has a character before it; with no LF (-1) or an
    // LF at 0, the LF default stays.
    if (firstLineEnd > 0 && text.at(firstLineEnd - 1) == u'\r')
        lineEnd = QStringLiteral("\r\n");
    if (kind == DictionaryFormat::Tab) {
        cutTab(text);
        return;
    }
    if (kind == DictionaryFormat::Csv) {
        // As CsvReader: the first line, as far as it tells, decides the separator.
        QStringView start = QStringView(text).first(qMin(text.size(), qsizetype(4096)));
        // A first line longer than 4096 characters is judged by its first 4096 only.
        const qsizetype end = start.indexOf(u'\n');
        if (end >= 0)
            start.truncate(end);
        separator = CsvReader::separatorOf(start);
    }
    // The header lines of an Anki export, each up to its LF or the end of the text.
    qsizetype pos = 0;
    // With headerLines 2 and text "a\nb\nc", pos goes to 2 and then 4, so records start at "c";
    // fewer lines than headers leave pos at the text's end.
    for (int i = 0; i < headerLines && pos < text.size(); ++i) {
        const qsizetype end = text.indexOf(u'\n', pos);
        pos = end < 0 ? text.size() : end + 1;
    }
    recordsStart = pos;
    // Lines count from 1, so the first record after the headers is on line headerLines + 1; only a
    // CSV table's first record may be taken for a header row.
    cutDelimited(text, headerLines + 1, kind == DictionaryFormat::Csv);
}

void DictionaryText::cutTab(const QString &text)
{
    qsizetype pos = 0;
    qint32 line = 1;
    while (pos < text.size()) {
        // Each parse sees all the rest of the text and reports in consumed how much its line took,
        // which may end in the line end.
        const DictionaryLine parsed = DictionaryLine::parse(QStringView(text).sliced(pos));
        // A rejected line ends the records: it and all after it lie past recordsEnd.
        if (parsed.problem != DictionaryLine::None)
            break;
        Record record;
        record.place = line++;
        record.start = pos;
        record.end = pos + parsed.consumed;
        record.contentEnd = record.end;
        // For "a\tb\r\n" at 0, end is 5 and contentEnd drops the LF and then the CR to give 3.
        if (record.contentEnd > pos && text.at(record.contentEnd - 1) == u'\n') {
            --record.contentEnd;
            if (record.contentEnd > pos && text.at(record.contentEnd - 1) == u'\r')
                --record.contentEnd;
        }
        Field column1;
        // The offsets come from where the parsed views point inside text, since the parse works on
        // a view of text itself.
        column1.start = parsed.column1.data() - text.constData();
        column1.end = column1.start + parsed.column1.size();
        column1.value = parsed.column1.toString();
        Field column2;
        column2.start = parsed.column2.data() - text.constData();
        column2.end = column2.start + parsed.column2.size();
        column2.value = parsed.column2Text();
        record.fields = {column1, column2};
        records.append(record);
        pos = record.end;
    }
    recordsEnd = pos;
}

void DictionaryText::cutDelimited(const QString &text, int firstLine, bool csv)
{
    qsizetype pos = recordsStart;
    int line = firstLine;
    bool first = true;
    while (pos < text.size()) {
        Record record;
        qsizetype next = pos;
        if (!nextDelimited(text, next, line, record))
            break; // quotes not closed: the reader stops before this record
        record.header = first && csv && record.fields.size() >= 2 &&
                        CsvReader::isHeader(record.fields.at(0).value, record.fields.at(1).value);
        first = false;
        records.append(record);
        pos = next;
    }
    recordsEnd = pos;
}

// One record as DelimitedText::next() reads it, from pos on; false when the text ends inside
// quotes.
bool DictionaryText::nextDelimited(const QString &text, qsizetype &pos, int &line,
                                   Record &record) const
{
    record.place = line;
    record.start = pos;
    Field field;
    field.start = pos;
    // Start is before any character of the field, Plain after an unquoted one, Quoted inside
    // quotes, and Closed just after a quote that ends them or, doubled, stands for one.
    enum { Start, Plain, Quoted, Closed } state = Start;
    const auto append = [&field](QChar c) {
        // Characters past the limit are dropped from value but still walked over, so start and end
        // stay exact.
        if (field.value.size() < DelimitedText::longestField)
            field.value += c;
    };
    for (;;) {
        // At the text's end the last field closes without a line end, so contentEnd equals end; an
        // open quote there makes the whole record unread.
        if (pos >= text.size()) {
            if (state == Quoted)
                return false;
            field.end = pos;
            record.fields.append(field);
            record.contentEnd = record.end = pos;
            return true;
        }
        QChar c = text.at(pos);
        qsizetype width = 1;
        // CR LF is taken as one LF two characters wide; a lone CR stays an ordinary character.
        if (c == u'\r' && pos + 1 < text.size() && text.at(pos + 1) == u'\n') {
            c = u'\n';
            width = 2;
        }
        const qsizetype at = pos;
        pos += width;
        if (state == Quoted) {
            if (c == u'"') {
                state = Closed;
            } else {
                // A line end inside quotes belongs to the field but still counts a line, so the
                // next record's place stays right.
                if (c == u'\n')
                    ++line;
                append(c);
            }
            continue;
        }
        // A quote right after a closing one is a doubled quote: "a""b" gives the value a"b, and
        // quoting goes on.
        if (state == Closed && c == u'"') {
            append(c);
            state = Quoted;
            continue;
        }
        // A quote opens quoting only as a field's first character; anywhere else it is plain text.
        if (state == Start && c == u'"') {
            field.quoted = true;
            state = Quoted;
            continue;
        }
        if (c == separator) {
            field.end = at;
            record.fields.append(field);
            field = Field();
            field.start = pos;
            state = Start;
            continue;
        }
        // A line end outside quotes ends the record: contentEnd is where the LF or CR LF starts,
        // end just after it.
        if (c == u'\n') {
            ++line;
            field.end = at;
            record.fields.append(field);
            record.contentEnd = at;
            record.end = pos;
            return true;
        }
        state = Plain;
        append(c);
    }
}
