#include "vocabulary/csvreader.h"

#include "vocabulary/delimitedtext.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/wordpairs.h"

namespace {
bool isOneOf(QStringView field, const char16_t *const *names)
{
    const QStringView name = field.trimmed();
    for (const char16_t *const *n = names; *n; ++n)
        if (name.compare(QStringView(*n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

void CsvReader::read(DictionaryReader &text, WordPairs &pairs)
{
    // The first line decides the separator; a line longer than this is no header of a table
    // of words, and its start is enough.
    constexpr qsizetype firstLineLimit = 4096;
    QStringView start = text.peek(firstLineLimit);
    const qsizetype end = start.indexOf(u'\n');
    if (end >= 0)
        start.truncate(end);
    DelimitedText records(text, separatorOf(start));
    QList<QString> fields;
    bool first = true;
    while (pairs.goOn() && records.next(fields)) {
        if (first) {
            first = false;
            if (fields.size() >= 2 && isHeader(fields.at(0), fields.at(1)))
                continue;
        }
        pairs.add(fields.value(0), fields.value(1), records.line());
    }
    if (records.failed())
        pairs.fail(records.failMessage(), records.line());
    pairs.finish();
}

QChar CsvReader::separatorOf(QStringView line)
{
    // Counted outside quotes: a comma inside a quoted translation says nothing.
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\t')
            ++tabs;
    }
    if (tabs > 0 && tabs >= semicolons && tabs >= commas)
        return u'\t';
    if (semicolons > 0 && semicolons >= commas)
        return u';';
    return u',';
}

bool CsvReader::isHeader(QStringView field1, QStringView field2)
{
    // What spreadsheets and flash-card sites call the two columns. Both fields must be such
    // names, so that a first pair of real words is never taken for a header.
    static const char16_t *const words[] = {
        u"word",  u"words", u"term",   u"front",  u"question",  u"expression",      u"source",
        u"слово", u"слова", u"термин", u"вопрос", u"выражение", u"лицевая сторона", nullptr};
    static const char16_t *const translations[] = {
        u"translation", u"translations", u"meaning",           u"definition", u"back",
        u"answer",      u"target",       u"перевод",           u"переводы",   u"значение",
        u"определение", u"ответ",        u"оборотная сторона", nullptr};
    return isOneOf(field1, words) && isOneOf(field2, translations);
}
