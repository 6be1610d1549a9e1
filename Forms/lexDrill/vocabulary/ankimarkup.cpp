#include "ankimarkup.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {
// The named references a field may hold; anything else is left as written.
char16_t namedReference(QStringView name)
{
    static const QHash<QString, char16_t> names{
        {QStringLiteral("amp"), u'&'},         {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},          {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''},       {QStringLiteral("nbsp"), u'\u00A0'},
        {QStringLiteral("shy"), u'\u00AD'},    {QStringLiteral("ndash"), u'\u2013'},
        {QStringLiteral("mdash"), u'\u2014'},  {QStringLiteral("hellip"), u'\u2026'},
        {QStringLiteral("laquo"), u'\u00AB'},  {QStringLiteral("raquo"), u'\u00BB'},
        {QStringLiteral("lsquo"), u'\u2018'},  {QStringLiteral("rsquo"), u'\u2019'},
        {QStringLiteral("ldquo"), u'\u201C'},  {QStringLiteral("rdquo"), u'\u201D'},
        {QStringLiteral("copy"), u'\u00A9'},   {QStringLiteral("deg"), u'\u00B0'},
        {QStringLiteral("middot"), u'\u00B7'}, {QStringLiteral("times"), u'\u00D7'},
        {QStringLiteral("euro"), u'\u20AC'},
    };
    return names.value(name.toString(), 0);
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

// Decodes the reference at text[i] ("&...;"); appends it to out and returns the characters
// taken, or 0 when it is not one (the "&" is then text).
qsizetype reference(QStringView text, qsizetype i, QString &out)
{
    constexpr qsizetype longest = 12;
    const qsizetype semicolon = text.sliced(i, std::min(longest, text.size() - i)).indexOf(u';');
    if (semicolon < 2)
        return 0;
    const QStringView body = text.sliced(i + 1, semicolon - 1);
    if (body.startsWith(u'#')) {
        bool ok = false;
        const bool hex = body.size() > 1 && (body.at(1) == u'x' || body.at(1) == u'X');
        const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return 0;
        const char32_t character = code;
        out += QString::fromUcs4(&character, 1);
        return semicolon + 1;
    }
    const char16_t named = namedReference(body);
    if (!named)
        return 0;
    out += QChar(named);
    return semicolon + 1;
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
