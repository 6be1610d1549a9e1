#include "vocabulary/ankitextreader.h"

#include "vocabulary/ankimarkup.h"
#include "vocabulary/delimitedtext.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/wordpairs.h"

#include <QSet>

namespace {
// Longer lines are no headers; their start is enough to tell.
constexpr qsizetype longestHeader = 4096;

// The keys of the headers Anki writes; a line starting with "#" and any other key is a note.
const QStringList &headerKeys()
{
    static const QStringList keys{
        QStringLiteral("separator"),
        QStringLiteral("html"),
        QStringLiteral("tags"),
        QStringLiteral("columns"),
        QStringLiteral("notetype"),
        QStringLiteral("deck"),
        QStringLiteral("notetype column"),
        QStringLiteral("deck column"),
        QStringLiteral("tags column"),
        QStringLiteral("guid column"),
    };
    return keys;
}

// Splits a header line into its key (lower case) and value; false when it is none. The first
// line of a file holds no TAB when it is a header (the names of the columns, later, may be
// separated by TABs).
bool splitHeader(QStringView line, QString &key, QStringView &value, bool first)
{
    if (!line.startsWith(u'#') || (first && line.contains(u'\t')))
        return false;
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return false;
    key = line.sliced(1, colon - 1).trimmed().toString().toLower();
    value = line.sliced(colon + 1).trimmed();
    return headerKeys().contains(key);
}

QChar separatorNamed(QStringView value)
{
    static const QList<std::pair<QString, QChar>> names{
        {QStringLiteral("tab"), u'\t'},      {QStringLiteral("comma"), u','},
        {QStringLiteral("semicolon"), u';'}, {QStringLiteral("pipe"), u'|'},
        {QStringLiteral("colon"), u':'},     {QStringLiteral("space"), u' '},
    };
    for (const auto &[name, separator] : names)
        if (value.compare(name, Qt::CaseInsensitive) == 0)
            return separator;
    // A literal character; a value Anki would not write leaves the TAB.
    return value.size() == 1 ? value.at(0) : QChar(u'\t');
}

// The first line of what is left of text, without its line end, and whether it ends with one.
QStringView peekLine(DictionaryReader &text)
{
    QStringView ahead = text.peek(longestHeader);
    const qsizetype end = ahead.indexOf(u'\n');
    if (end < 0)
        return ahead.size() < longestHeader ? ahead : QStringView();
    ahead.truncate(end);
    if (ahead.endsWith(u'\r'))
        ahead.chop(1);
    return ahead;
}
} // namespace

bool AnkiTextReader::isHeader(QStringView line)
{
    QString key;
    QStringView value;
    return splitHeader(line, key, value, true);
}

AnkiTextReader::Layout AnkiTextReader::readHeaders(DictionaryReader &text)
{
    Layout layout;
    QString columnNamesText;
    // Columns counted from 1 that hold something other than the note's fields.
    QSet<int> notFields;
    int line = 1;
    for (;; ++line) {
        const QStringView header = peekLine(text);
        QString key;
        QStringView value;
        if (header.isNull() || !splitHeader(header, key, value, line == 1))
            break;
        if (key == u"separator") {
            layout.separator = separatorNamed(value);
        } else if (key == u"html") {
            layout.html = value.compare(u"true", Qt::CaseInsensitive) == 0;
        } else if (key == u"columns") {
            columnNamesText = value.toString();
        } else if (key.endsWith(u" column")) {
            bool ok = false;
            const int column = value.toInt(&ok);
            if (ok && column > 0)
                notFields.insert(column);
        }
        // The line and its line end.
        text.skip(header.size());
        while (!text.atEnd() && text.read() != u'\n') {
        }
    }
    layout.headerLines = line - 1;
    // The columns a header names like the extra columns count as those too.
    if (!columnNamesText.isEmpty()) {
        int column = 1;
        for (const QStringView name : QStringView(columnNamesText).tokenize(layout.separator)) {
            const QString lower = name.trimmed().toString().toLower();
            if (lower == u"tags" || lower == u"deck" || lower == u"notetype" || lower == u"guid")
                notFields.insert(column);
            ++column;
        }
    }
    while (notFields.contains(layout.wordColumn))
        ++layout.wordColumn;
    layout.translationColumn = layout.wordColumn + 1;
    while (notFields.contains(layout.translationColumn))
        ++layout.translationColumn;
    return layout;
}

void AnkiTextReader::read(DictionaryReader &text, WordPairs &pairs)
{
    const Layout layout = readHeaders(text);
    const bool html = layout.html;
    const int wordColumn = layout.wordColumn;
    const int translationColumn = layout.translationColumn;
    DelimitedText records(text, layout.separator, layout.headerLines + 1);
    QList<QString> fields;
    while (pairs.goOn() && records.next(fields)) {
        const QString word = fields.value(wordColumn - 1);
        const QString translation = fields.value(translationColumn - 1);
        if (html)
            pairs.add(AnkiMarkup::toText(word), AnkiMarkup::toText(translation), records.line());
        else
            pairs.add(word, translation, records.line());
    }
    if (records.failed())
        pairs.fail(records.failMessage(), records.line());
    pairs.finish();
}
