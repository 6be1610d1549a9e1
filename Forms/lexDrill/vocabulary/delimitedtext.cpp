#include "vocabulary/delimitedtext.h"

#include "vocabulary/dictionaryreader.h"

#include <algorithm>

DelimitedText::DelimitedText(DictionaryReader &text, QChar separator, int firstLine)
    : text(text), separator(separator), currentLine(firstLine), startLine(firstLine)
{
}

bool DelimitedText::next(QList<QString> &fields)
{
    fields.clear();
    if (text.atEnd())
        return false;
    startLine = currentLine;
    QString field;
    const auto append = [&field](QChar c) {
        if (field.size() < longestField)
            field += c;
    };
    // Start: at the start of a field; Plain: in a field without quotes; Quoted: inside quotes;
    // Closed: just after a quote inside quotes, which either ends them or, doubled, is a quote.
    enum { Start, Plain, Quoted, Closed } state = Start;
    for (;;) {
        if (text.atEnd()) {
            if (state == Quoted) {
                unclosedQuote = true;
                fields.append(field);
                return false;
            }
            fields.append(field);
            return true;
        }
        // A run of plain characters at once.
        if (state == Plain || state == Quoted) {
            const QStringView ahead = text.peek(1);
            qsizetype run = 0;
            while (run < ahead.size()) {
                const QChar c = ahead.at(run);
                if (c == u'"' || c == u'\n' || c == u'\r' || (state == Plain && c == separator))
                    break;
                ++run;
            }
            if (run > 0) {
                field.append(ahead.first(
                    std::min(run, std::max<qsizetype>(0, longestField - field.size()))));
                text.skip(run);
                continue;
            }
        }
        const QChar c = text.read();
        if (state == Quoted) {
            if (c == u'"')
                state = Closed;
            else {
                if (c == u'\n')
                    ++currentLine;
                append(c);
            }
            continue;
        }
        if (state == Closed && c == u'"') {
            append(c);
            state = Quoted;
            continue;
        }
        if (state == Start && c == u'"') {
            state = Quoted;
            continue;
        }
        if (c == separator) {
            fields.append(field);
            field.clear();
            state = Start;
            continue;
        }
        if (c == u'\n') {
            ++currentLine;
            fields.append(field);
            return true;
        }
        // Text after a closing quote is kept, as spreadsheets read it.
        state = Plain;
        append(c);
    }
}

QString DelimitedText::failMessage() const
{
    return tr("кавычка не закрыта");
}
