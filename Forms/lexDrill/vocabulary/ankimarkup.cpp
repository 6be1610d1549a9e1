#include "vocabulary/ankimarkup.h"

#include "vocabulary/htmlentities.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// What a numeric reference to code stands for, as HTML reads it: no character, one beyond
// Unicode or a surrogate stands for U+FFFD, and 0x80 to 0x9F, which a page written in
// Windows-1252 meant as that code page's characters, for those characters.
char32_t numbered(char32_t code)
{
    static constexpr char16_t windows1252[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0xFFFD;
    if (code >= 0x80 && code <= 0x9F)
        return windows1252[code - 0x80];
    return code;
}

void append(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

int digitValue(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hex && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (hex && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// A numeric reference at text[i] ("&#...", "&#x..."): its digits, any number of them, and its
// ";" if there is one.
qsizetype numericReference(QStringView text, qsizetype i, QString &out)
{
    qsizetype at = i + 2;
    const bool hex = at < text.size() && (text.at(at) == u'x' || text.at(at) == u'X');
    if (hex)
        ++at;
    const qsizetype digits = at;
    // Past U+10FFFF the value is held there: it stands for U+FFFD however long it grows.
    char32_t code = 0;
    for (; at < text.size(); ++at) {
        const int digit = digitValue(text.at(at), hex);
        if (digit < 0)
            break;
        code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(digit), 0x110000);
    }
    if (at == digits)
        return 0;
    if (at < text.size() && text.at(at) == u';')
        ++at;
    append(out, numbered(code));
    return at - i;
}

// Decodes the reference at text[i], where an "&" stands, as HTML reads one in a page's text;
// appends it to out and returns the characters taken, or 0 when it is not one (the "&" is then
// text). A name is the longest of the table that the text starts with: the letters and digits
// that follow "&" with their ";", or else the longest legacy name without ";" that they start
// with ("&notit;" is "¬it;").
qsizetype reference(QStringView text, qsizetype i, QString &out)
{
    if (i + 1 < text.size() && text.at(i + 1) == u'#')
        return numericReference(text, i, out);
    const qsizetype start = i + 1;
    qsizetype end = start;
    while (end < text.size() && end - start < HtmlEntities::longestName &&
           isAsciiLetterOrDigit(text.at(end)))
        ++end;
    HtmlEntities::Characters found;
    qsizetype length = end - start;
    if (end < text.size() && text.at(end) == u';')
        found = HtmlEntities::find(text.sliced(start, length + 1));
    if (found.first) {
        ++length;
    } else {
        for (length = std::min(length, HtmlEntities::longestBareName); length > 0; --length) {
            found = HtmlEntities::find(text.sliced(start, length));
            if (found.first)
                break;
        }
        if (!found.first)
            return 0;
    }
    append(out, found.first);
    if (found.second)
        append(out, found.second);
    return 1 + length;
}
// Tags that end a line or a block of text: they stand for a space between the words around them.
bool breaksText(QStringView name)
{
    const auto is = [name](QLatin1StringView tag) {
        return name.compare(tag, Qt::CaseInsensitive) == 0;
    };
    switch (name.size()) {
    case 1:
        return is("p"_L1);
    case 2:
        if (name.at(0) == u'h' || name.at(0) == u'H')
            return is("hr"_L1) || (name.at(1) >= u'1' && name.at(1) <= u'6');
        return is("br"_L1) || is("li"_L1) || is("tr"_L1) || is("td"_L1) || is("th"_L1) ||
               is("ul"_L1) || is("ol"_L1);
    case 3:
        return is("div"_L1);
    case 5:
        return is("table"_L1);
    default:
        return false;
    }
}

} // namespace

QString AnkiMarkup::toText(QStringView html)
{
    // Most fields are plain words: nothing to take out, no run of spaces to close.
    bool plain = true;
    for (qsizetype i = 0; i < html.size() && plain; ++i) {
        const QChar c = html.at(i);
        plain = c != u'<' && c != u'&' && c != u'[' && c != u'\t' && c != u'\n' && c != u'\r' &&
                !(c == u' ' && i + 1 < html.size() && html.at(i + 1) == u' ');
    }
    if (plain)
        return html.trimmed().toString();
    QString out;
    out.reserve(html.size());
    // Runs of spaces, and the spaces the tags leave, become one; a non-breaking space stays as
    // written.
    const auto put = [&out](QChar c) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            if (!out.isEmpty() && out.back() != u' ')
                out += u' ';
        } else {
            out += c;
        }
    };
    // Inside <script> or <style>, up to its end tag.
    QString skipUntil;
    for (qsizetype i = 0; i < html.size();) {
        const QChar c = html.at(i);
        if (c == u'<') {
            const qsizetype close = html.indexOf(u'>', i + 1);
            if (close < 0) {
                if (skipUntil.isEmpty())
                    for (const QChar rest : html.sliced(i))
                        put(rest); // a lone "<" is text
                break;
            }
            const QStringView tag = html.sliced(i + 1, close - i - 1);
            i = close + 1;
            const bool end = tag.startsWith(u'/');
            QStringView name = tag.sliced(end ? 1 : 0);
            qsizetype length = 0;
            while (length < name.size() && (name.at(length).isLetterOrNumber()))
                ++length;
            name = name.first(length);
            if (!skipUntil.isEmpty()) {
                if (end && name.compare(skipUntil, Qt::CaseInsensitive) == 0)
                    skipUntil.clear();
                continue;
            }
            if (!end && (name.compare(u"script", Qt::CaseInsensitive) == 0 ||
                         name.compare(u"style", Qt::CaseInsensitive) == 0)) {
                skipUntil = name.toString();
                continue;
            }
            if (breaksText(name))
                put(u' ');
            continue;
        }
        if (!skipUntil.isEmpty()) {
            ++i;
            continue;
        }
        if (c == u'&') {
            if (const qsizetype taken = reference(html, i, out)) {
                i += taken;
                continue;
            }
        } else if (c == u'[' && html.sliced(i).startsWith(u"[sound:")) {
            const qsizetype close = html.indexOf(u']', i);
            if (close > 0) {
                i = close + 1;
                continue;
            }
        }
        put(c);
        ++i;
    }
    if (out.endsWith(u' '))
        out.chop(1);
    return out;
}
