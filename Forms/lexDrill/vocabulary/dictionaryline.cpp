#include "vocabulary/dictionaryline.h"

DictionaryLine DictionaryLine::parse(QStringView text)
{
    // Every line is decided within decisionLength characters, so the end of text is the end of
    // the file wherever the parsing reaches it.
    DictionaryLine line;
    const QChar *const begin = text.data();
    const QChar *const end = begin + text.size();
    const QChar *p = begin;
    const auto read = [&p, end]() {
        QChar c = *p++;
        if (c == u'\r' && p < end && *p == u'\n')
            c = *p++;
        return c;
    };
    const auto done = [&](Problem problem) {
        line.problem = problem;
        line.consumed = p - begin;
        return line;
    };

    // Column 1: up to a TAB; a line end in it breaks the line.
    const QChar *const start1 = p;
    const QChar *end1 = nullptr;
    int count = 0;
    while (p < end) {
        const QChar *const at = p;
        const QChar c = read();
        if (c == u'\t') {
            end1 = at;
            break;
        }
        if (c == u'\r' || c == u'\n') {
            line.column1 = QStringView(start1, at);
            return done(UnexpectedLineEnd);
        }
        if (++count > maxColumn) {
            line.column1 = QStringView(start1, p);
            return done(LongColumn1);
        }
    }
    if (count == 0)
        return done(EmptyColumn1);
    // The end of the file before a TAB: column 2 comes out empty.
    line.column1 = QStringView(start1, end1 ? end1 : p);

    // Column 2: up to an LF; a lone CR is dropped but counts.
    const QChar *const start2 = p;
    const QChar *end2 = end;
    count = 0;
    int crs = 0;
    while (p < end) {
        const QChar *const at = p;
        const QChar c = read();
        if (c == u'\n') {
            end2 = at;
            break;
        }
        if (c == u'\r') {
            line.hasCr = true;
            ++crs;
        }
        if (++count > maxColumn) {
            line.column2 = QStringView(start2, p);
            return done(LongColumn2);
        }
    }
    line.column2 = QStringView(start2, end2);
    if (line.column2.size() == crs)
        return done(EmptyColumn2);
    return done(None);
}

QString DictionaryLine::message() const
{
    switch (problem) {
    case UnexpectedLineEnd:
        return tr("Неожиданные конец строки");
    case LongColumn1:
        return tr("Слишком длинное слово №1");
    case EmptyColumn1:
        return tr("Пустое слово №1");
    case LongColumn2:
        return tr("Слишком длинное слово №2");
    case EmptyColumn2:
        return tr("Пустое слово №2");
    case None:
        break;
    }
    return QString();
}

QString DictionaryLine::column2Text() const
{
    QString text = column2.toString();
    if (hasCr)
        text.remove(u'\r');
    return text;
}
