/*
 * Rewrites HTML into a reduced form in one pass over the text. run copies the text between tags as
 * it stands and hands each "<" to readTag, which parses a name and its attributes and calls open
 * or close. Those two keep a stack of the names of the elements written so far: each start tag
 * goes out through push and each end tag through closeFrom, so the output closes every element it
 * opens. dropped pairs closing tags with start tags that were not written. filter and filterHelp
 * differ only in the help flag, which widens the allowed set and keeps named anchors and style
 * sheets.
 */
#include "newsmarkup.h"

namespace {
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// ASCII letters only: a "<" followed by a digit, a space or a non-Latin letter is written out as
// text.
bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isTableCell(const QString &name)
{
    return name == QLatin1String("td") || name == QLatin1String("th");
}

// Elements whose contents are not text to show, read up to their closing tag.
bool holdsRawText(const QString &name)
{
    return name == QLatin1String("script") || name == QLatin1String("style") ||
           name == QLatin1String("title");
}

// Only the four fixed words ever reach the output, lower-cased and quoted; for example align="
// Center " becomes align="center", while any other value, or none, gives an empty string and a
// bare tag.
QString alignment(const QHash<QString, QString> &attributes)
{
    const QString value = attributes.value(QStringLiteral("align")).trimmed().toLower();
    if (value == QLatin1String("left") || value == QLatin1String("center") ||
        value == QLatin1String("right") || value == QLatin1String("justify"))
        return QStringLiteral(" align=\"%1\"").arg(value);
    return QString();
}
} // namespace

QString NewsMarkup::filter(const QString &html)
{
    NewsMarkup markup(html, false);
    markup.run();
    return markup.output;
}

QString NewsMarkup::filterHelp(const QString &html)
{
    NewsMarkup markup(html, true);
    markup.run();
    return markup.output;
}

// input only views html, which filter and filterHelp keep alive while the object runs.
NewsMarkup::NewsMarkup(const QString &html, bool help) : help(help), input(html)
{
    output.reserve(html.size());
}

bool NewsMarkup::isAllowed(const QString &name) const
{
    static const QStringList news = {
        QStringLiteral("a"),  QStringLiteral("b"),     QStringLiteral("i"),
        QStringLiteral("u"),  QStringLiteral("p"),     QStringLiteral("br"),
        QStringLiteral("td"), QStringLiteral("table"), QStringLiteral("tr")};
    static const QStringList helpOnly = {
        QStringLiteral("h1"),   QStringLiteral("h2"),     QStringLiteral("h3"),
        QStringLiteral("h4"),   QStringLiteral("h5"),     QStringLiteral("h6"),
        QStringLiteral("ul"),   QStringLiteral("ol"),     QStringLiteral("li"),
        QStringLiteral("code"), QStringLiteral("kbd"),    QStringLiteral("pre"),
        QStringLiteral("em"),   QStringLiteral("strong"), QStringLiteral("th"),
        QStringLiteral("body")};
    // News get the first list only, so an "h1" or "th" in the news is dropped while its text
    // stays; help pages get both lists.
    return news.contains(name) || (help && helpOnly.contains(name));
}

void NewsMarkup::run()
{
    const qsizetype size = input.size();
    while (at < size) {
        // Text up to the next "<" is copied with its entities as written; readTag always moves at
        // past the "<", so the loop ends.
        const qsizetype tag = input.indexOf(u'<', at);
        const qsizetype end = tag < 0 ? size : tag;
        output += input.sliced(at, end - at);
        at = end;
        if (at < size)
            readTag();
    }
    // Elements still open at the end of the text are closed here, innermost first.
    closeFrom(0);
}

void NewsMarkup::readTag()
{
    // Every way through here moves on past what it read, so the whole text is read once.
    const qsizetype size = input.size();
    // A "<" as the last character gets a null QChar, then fails the letter test below and becomes
    // "&lt;".
    const QChar next = at + 1 < size ? input.at(at + 1) : QChar();
    if (next == u'!' || next == u'?') {
        // A comment ends at "-->", a declaration or an instruction at ">"; one that does not
        // end takes the rest of the text, as in a browser.
        const bool comment = input.sliced(at).startsWith(u"<!--");
        // The search for "-->" starts after "<!--", so the opening dashes cannot end the comment.
        const qsizetype end = comment ? input.indexOf(u"-->", at + 4) : input.indexOf(u'>', at);
        at = end < 0 ? size : end + (comment ? 3 : 1);
        return;
    }
    const bool closing = next == u'/';
    qsizetype i = at + (closing ? 2 : 1);
    if (i >= size || !isLetter(input.at(i))) {
        // Not a tag: a "<" of the text.
        output += QStringLiteral("&lt;");
        ++at;
        return;
    }
    const qsizetype nameStart = i;
    // The name ends at whitespace, "/" or ">", so "<BR/>" gives "br".
    while (i < size && !isSpace(input.at(i)) && input.at(i) != u'/' && input.at(i) != u'>')
        ++i;
    const QString name = input.sliced(nameStart, i - nameStart).toString().toLower();

    QHash<QString, QString> attributes;
    for (;;) {
        // Slashes are skipped like spaces, so a self-closing "/" is ignored and "<br/>" counts as
        // an opening tag.
        while (i < size && (isSpace(input.at(i)) || input.at(i) == u'/'))
            ++i;
        if (i >= size) {
            // A tag that never ends is dropped with the rest of the text.
            at = size;
            return;
        }
        if (input.at(i) == u'>') {
            ++i;
            break;
        }
        // The first character is taken whatever it is, so a stray "=" becomes a one-character name
        // and the loop still moves on.
        const qsizetype attributeStart = i++;
        while (i < size && !isSpace(input.at(i)) && input.at(i) != u'/' && input.at(i) != u'>' &&
               input.at(i) != u'=')
            ++i;
        const QString attribute =
            input.sliced(attributeStart, i - attributeStart).toString().toLower();
        while (i < size && isSpace(input.at(i)))
            ++i;
        QString value;
        if (i < size && input.at(i) == u'=') {
            ++i;
            while (i < size && isSpace(input.at(i)))
                ++i;
            // A quoted value runs to the same kind of quote; one that is never closed drops the
            // rest of the text.
            if (i < size && (input.at(i) == u'"' || input.at(i) == u'\'')) {
                const qsizetype end = input.indexOf(input.at(i), i + 1);
                if (end < 0) {
                    at = size;
                    return;
                }
                value = input.sliced(i + 1, end - i - 1).toString();
                i = end + 1;
            } else {
                const qsizetype valueStart = i;
                // An unquoted value ends only at whitespace or ">", so "/" stays in it, as in
                // href=/x.
                while (i < size && !isSpace(input.at(i)) && input.at(i) != u'>')
                    ++i;
                value = input.sliced(valueStart, i - valueStart).toString();
            }
        }
        // The first of a repeated attribute counts, as in a browser.
        if (!attributes.contains(attribute))
            attributes.insert(attribute, value);
    }
    at = i;
    if (closing) {
        close(name);
    } else {
        open(name, attributes);
        // None of these three names is allowed, so open wrote nothing for them; their contents are
        // skipped here.
        if (holdsRawText(name)) {
            const qsizetype start = at;
            skipRawText(name);
            // A help page keeps its style sheet, which has no markup to filter; "<" inside it
            // would end the element, so a sheet with one is dropped.
            if (help && name == QLatin1String("style")) {
                const QStringView sheet = input.sliced(start, at - start);
                // sheet runs from after the start tag to the end of the closing tag; cutting at
                // the last "</" leaves only the rules.
                const qsizetype end = sheet.lastIndexOf(u"</");
                const QStringView rules = end < 0 ? sheet : sheet.first(end);
                if (!rules.contains(u'<') && !rules.contains(u'>'))
                    output +=
                        QStringLiteral("<style>") + rules.toString() + QStringLiteral("</style>");
            }
        }
    }
}

void NewsMarkup::skipRawText(const QString &name)
{
    const qsizetype size = input.size();
    for (qsizetype end = input.indexOf(u"</", at); end >= 0; end = input.indexOf(u"</", end + 2)) {
        const qsizetype after = end + 2 + name.size();
        // The name must be followed by a boundary, so "</styles>" does not end a "style" element.
        if (input.sliced(end + 2).startsWith(name, Qt::CaseInsensitive) &&
            (after >= size || isSpace(input.at(after)) || input.at(after) == u'>' ||
             input.at(after) == u'/')) {
            const qsizetype close = input.indexOf(u'>', after);
            at = close < 0 ? size : close + 1;
            return;
        }
    }
    // With no closing tag the rest of the text counts as contents and goes.
    at = size;
}

void NewsMarkup::open(const QString &name, const QHash<QString, QString> &attributes)
{
    if (!isAllowed(name))
        return;
    // "br" is written without push, so it never enters the stack, and close ignores it.
    if (name == QLatin1String("br")) {
        output += QStringLiteral("<br>");
        return;
    }
    const bool tablePart =
        name == QLatin1String("table") || name == QLatin1String("tr") || isTableCell(name);
    // Once a table is dropped, its rows and cells are counted as dropped under their own names, so
    // their closing tags close nothing that is open.
    if (tablePart && dropped.value(QStringLiteral("table")) > 0) {
        ++dropped[name];
        return;
    }
    if (name == QLatin1String("table")) {
        // One table, with room for its row and cell within the depth.
        if (stack.contains(name) || stack.size() + 3 > maxDepth) {
            ++dropped[name];
            return;
        }
        // Only the presence of border is kept, never its value.
        push(name, attributes.contains(QStringLiteral("border")) ? QStringLiteral("<table border>")
                                                                 : QStringLiteral("<table>"));
        return;
    }
    if (name == QLatin1String("tr") || isTableCell(name)) {
        // A new row ends the open one, a new cell the open cell, as in a browser.
        qsizetype index = find(name, {QStringLiteral("table")});
        if (isTableCell(name)) {
            const qsizetype other =
                find(name == QLatin1String("td") ? QStringLiteral("th") : QStringLiteral("td"),
                     {QStringLiteral("table")});
            index = index < 0 ? other : other < 0 ? index : qMin(index, other);
        }
        if (index >= 0)
            closeFrom(index);
        const QString parent =
            name == QLatin1String("tr") ? QStringLiteral("table") : QStringLiteral("tr");
        // Out of place, it is not there at all: not counted, so that it closes nothing either.
        if (stack.isEmpty() || stack.last() != parent)
            return;
        push(name, name == QLatin1String("tr")
                       ? QStringLiteral("<tr>")
                       : QStringLiteral("<%1%2>").arg(name, alignment(attributes)));
        return;
    }
    if (name == QLatin1String("p") || name == QLatin1String("a")) {
        // Paragraphs and links do not nest: a new one ends the open one of its cell.
        const qsizetype index =
            find(name, {QStringLiteral("td"), QStringLiteral("th"), QStringLiteral("table")});
        if (index >= 0)
            closeFrom(index);
    }
    // Counted as dropped, so its closing tag does not close an outer element of the same name.
    if (stack.size() >= maxDepth) {
        ++dropped[name];
        return;
    }
    if (name == QLatin1String("a") && help && attributes.contains(QStringLiteral("name")) &&
        !attributes.contains(QStringLiteral("href"))) {
        // A place that a link of the page leads to.
        push(name, QStringLiteral("<a name=\"%1\">")
                       .arg(attributes.value(QStringLiteral("name")).toHtmlEscaped()));
    } else if (name == QLatin1String("a")) {
        // Quotes and angle brackets are escaped so the value cannot leave the attribute, for
        // example a"b becomes a&quot;b; "&" and everything else stay as written.
        const QString href = attributes.value(QStringLiteral("href"));
        push(name, attributes.contains(QStringLiteral("href"))
                       ? QStringLiteral("<a href=\"%1\">")
                             .arg(QString(href)
                                      .replace(u'"', QStringLiteral("&quot;"))
                                      .replace(u'<', QStringLiteral("&lt;"))
                                      .replace(u'>', QStringLiteral("&gt;")))
                       : QStringLiteral("<a>"));
    } else if (name == QLatin1String("p")) {
        push(name, QStringLiteral("<p%1>").arg(alignment(attributes)));
    } else {
        // The remaining names come from the fixed lists, so they are written as they are.
        push(name, QLatin1Char('<') + name + QLatin1Char('>'));
    }
}

void NewsMarkup::close(const QString &name)
{
    // Closing tags of disallowed elements write nothing; the text around them stays.
    if (!isAllowed(name) || name == QLatin1String("br"))
        return;
    if (dropped.value(name) > 0) {
        // The closing tag of an element that was not opened.
        if (--dropped[name] == 0 && name == QLatin1String("table")) {
            // Rows and cells are dropped only inside a dropped table.
            dropped.remove(QStringLiteral("tr"));
            dropped.remove(QStringLiteral("td"));
            dropped.remove(QStringLiteral("th"));
        }
        return;
    }
    QStringList boundaries;
    // A cell closes within its table; "tr" and "table" search the whole stack; other elements stop
    // at the nearest cell or table. Example: stack table, tr, td, b, i and "</b>" writes
    // "</i></b>".
    if (isTableCell(name))
        boundaries = {QStringLiteral("table")};
    else if (name != QLatin1String("tr") && name != QLatin1String("table"))
        boundaries = {QStringLiteral("td"), QStringLiteral("th"), QStringLiteral("table")};
    const qsizetype index = find(name, boundaries);
    if (index >= 0)
        closeFrom(index);
}

void NewsMarkup::push(const QString &name, const QString &tag)
{
    // The stack holds names only; closeFrom rebuilds each end tag from them.
    output += tag;
    stack.append(name);
}

void NewsMarkup::closeFrom(qsizetype index)
{
    while (stack.size() > index)
        output += QStringLiteral("</") + stack.takeLast() + QLatin1Char('>');
}

qsizetype NewsMarkup::find(const QString &name, const QStringList &boundaries) const
{
    // The search runs from the innermost element outward, so the nearest boundary hides any
    // element of that name outside it.
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        if (stack.at(i) == name)
            return i;
        if (boundaries.contains(stack.at(i)))
            return -1;
    }
    return -1;
}
