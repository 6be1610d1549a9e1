#include "vocabulary/kvtmlreader.h"

#include "vocabulary/dictionaryline.h"
#include "vocabulary/utf8.h"
#include "vocabulary/wordpairs.h"

#include <QXmlStreamReader>

qint64 KvtmlReader::maxFileSize = 64 * 1024 * 1024;

namespace {
// The bytes handed to the XML reader at a time.
constexpr qint64 blockBytes = 64 * 1024;

// What an element is to the reading. Only the first levels of the document matter (the text of
// a translation of an entry is the fifth); anything deeper is merely counted.
enum class Role : unsigned char {
    Other,
    Root,
    Identifiers,
    Entries,
    Entry,
    Translation1,
    Translation2,
    Text1,
    Text2
};
constexpr int roleDepth = 5;

// Why a document is not read at all.
enum class Refusal { None, NotKde, OneLanguage };

// The text of one side of an entry, gathered from its pieces (plain text, CDATA), but no more of
// it than a side can use: a side longer than a column may be is left out anyway, so a text of
// megabytes must not be kept. Blanks before the first word are dropped; once the text is one
// character longer than a column, what follows only tells whether the side, trimmed, would be
// longer still, and then the last character kept becomes one of its words, so that the side
// stays too long when WordPairs trims it.
class Side
{
public:
    void clear()
    {
        // Keeps the memory for the next entry.
        text.resize(0);
        decided = false;
        found = false;
    }

    void append(QStringView piece)
    {
        if (decided)
            return;
        if (text.isEmpty()) {
            qsizetype start = 0;
            while (start < piece.size() && WordPairs::isBlank(piece[start]))
                ++start;
            piece = piece.sliced(start);
        }
        const qsizetype room = keep - text.size();
        if (piece.size() <= room) {
            text += piece;
            return;
        }
        text += piece.first(room);
        for (const QChar c : piece.sliced(room)) {
            if (!WordPairs::isBlank(c)) {
                text[text.size() - 1] = c;
                decided = true;
                return;
            }
        }
    }

    QStringView view() const { return text; }

    // The entry's first text for this side has been met; any later one is not read.
    bool found = false;

private:
    static constexpr qsizetype keep = DictionaryLine::maxColumn + 1;
    QString text;
    bool decided = false;
};

// The state of the reading between the tokens of the XML reader: the roles of the open
// elements, the languages and the entry being read.
class Document
{
public:
    explicit Document(WordPairs &pairs) : pairs(pairs) {}

    Refusal startElement(const QXmlStreamReader &xml);
    void endElement();
    void characters(QStringView text);
    // Whether the root element has been opened, and whether the reading is complete: the root
    // has been closed again, or the entries of version 2 have been read (all that follows them
    // refers to them: lessons, word types).
    bool started() const { return opened; }
    bool ended() const { return opened && (depth == 0 || entriesRead); }
    // What the whole document, read to its end, lacks.
    Refusal atEnd() const;

private:
    Role roleAt(int level) const
    {
        return level >= 1 && level <= roleDepth ? roles[level - 1] : Role::Other;
    }
    Refusal languages() const;
    void addLanguage(QStringView id);
    Role takeText(int side);

    WordPairs &pairs;
    Role roles[roleDepth] = {};
    int depth = 0;
    bool opened = false;
    bool version2 = false;
    // Version 2: the ids of the first two languages, and whether the entries have begun.
    QString ids[2];
    int idCount = 0;
    bool entriesMet = false;
    bool entriesRead = false;
    // Version 1: whether there was an entry, and whether any had a translation.
    bool entryMet = false;
    bool translationMet = false;
    // The entry being read.
    Side sides[2];
    int entryLine = 0;
    // The entries met so far, in document order: the place of an entry's words.
    int entryNumber = 0;
    // The level of the text being read, 0 outside one, and its side. Elements inside a text
    // (markup such as <b>) are part of it: all the characters within it are its text.
    int textDepth = 0;
    int textSide = 0;
};

Refusal Document::startElement(const QXmlStreamReader &xml)
{
    ++depth;
    const QStringView name = xml.name();
    Role role = Role::Other;
    if (depth == 1) {
        if (name != u"kvtml")
            return Refusal::NotKde;
        opened = true;
        // Version 1 had no version attribute; KDE 4 wrote "2.0".
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView version = attributes.value(QLatin1String("version")).trimmed();
        version2 = !version.isEmpty() && !version.startsWith(u'1');
        role = Role::Root;
    }
    switch (roleAt(depth - 1)) {
    case Role::Root:
        if (version2 && name == u"identifiers") {
            role = Role::Identifiers;
        } else if (version2 && name == u"entries") {
            // KDE's programs write the languages before the entries; entries whose languages are
            // not known yet cannot be read.
            entriesMet = true;
            const Refusal refusal = languages();
            if (refusal != Refusal::None)
                return refusal;
            role = Role::Entries;
        } else if (!version2 && name == u"e") {
            role = Role::Entry;
        }
        break;
    case Role::Identifiers:
        if (name == u"identifier") {
            const QXmlStreamAttributes attributes = xml.attributes();
            addLanguage(attributes.value(QLatin1String("id")));
        }
        break;
    case Role::Entries:
        // Lessons and word types refer to entries with elements of the same name, but not here.
        if (name == u"entry")
            role = Role::Entry;
        break;
    case Role::Entry:
        if (version2) {
            if (name == u"translation") {
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringView id = attributes.value(QLatin1String("id"));
                if (id == ids[0])
                    role = Role::Translation1;
                else if (id == ids[1])
                    role = Role::Translation2;
            }
        } else if (name == u"o") {
            role = takeText(0);
        } else if (name == u"t") {
            translationMet = true;
            role = takeText(1);
        }
        break;
    case Role::Translation1:
    case Role::Translation2:
        if (name == u"text")
            role = takeText(roleAt(depth - 1) == Role::Translation1 ? 0 : 1);
        break;
    default:
        break;
    }
    if (role == Role::Text1 || role == Role::Text2) {
        textDepth = depth;
        textSide = role == Role::Text1 ? 0 : 1;
    } else if (role == Role::Entry) {
        entryMet = true;
        sides[0].clear();
        sides[1].clear();
        entryLine = int(xml.lineNumber());
        ++entryNumber;
    }
    if (depth <= roleDepth)
        roles[depth - 1] = role;
    return Refusal::None;
}

void Document::endElement()
{
    const Role role = roleAt(depth);
    if (role == Role::Entry)
        pairs.add(sides[0].view(), sides[1].view(), entryLine, entryNumber);
    else if (role == Role::Entries)
        entriesRead = true;
    if (depth == textDepth)
        textDepth = 0;
    --depth;
}

void Document::characters(QStringView text)
{
    if (textDepth > 0)
        sides[textSide].append(text);
}

Refusal Document::atEnd() const
{
    if (version2)
        return entriesMet ? Refusal::None : languages();
    return entryMet && !translationMet ? Refusal::OneLanguage : Refusal::None;
}

Refusal Document::languages() const
{
    if (idCount == 0)
        return Refusal::NotKde;
    return idCount == 1 ? Refusal::OneLanguage : Refusal::None;
}

void Document::addLanguage(QStringView id)
{
    // A language named twice is still one language.
    if (idCount == 2 || (idCount == 1 && id == ids[0]))
        return;
    ids[idCount++] = id.toString();
}

Role Document::takeText(int side)
{
    if (sides[side].found)
        return Role::Other;
    sides[side].found = true;
    return side == 0 ? Role::Text1 : Role::Text2;
}

// Whether a document that starts with these bytes is in UTF-8, as KDE's programs write it:
// UTF-16 and UTF-32 show in a byte order mark or a zero byte, another encoding in the XML
// declaration. A declaration cut off by the end of start tells nothing.
bool isUtf8(QByteArrayView start)
{
    if (start.startsWith("\xfe\xff") || start.startsWith("\xff\xfe") ||
        start.first(qMin(start.size(), qsizetype(4))).contains('\0'))
        return false;
    if (start.startsWith("\xef\xbb\xbf"))
        start = start.sliced(3);
    if (!start.startsWith("<?xml"))
        return true;
    const qsizetype end = start.indexOf("?>");
    if (end < 0)
        return false;
    const QByteArrayView declaration = start.first(end);
    const qsizetype encoding = declaration.indexOf("encoding");
    if (encoding < 0)
        return true;
    const qsizetype equals = declaration.indexOf('=', encoding);
    if (equals < 0)
        return false;
    const QByteArrayView value = declaration.sliced(equals + 1).trimmed();
    if (value.isEmpty() || (value[0] != '"' && value[0] != '\''))
        return false;
    const qsizetype close = value.indexOf(value[0], 1);
    return close > 0 && value.sliced(1, close - 1).compare("UTF-8", Qt::CaseInsensitive) == 0;
}

// Hands the bytes of the device to the XML reader, a block at a time, so that it never holds
// more of the file than the limit allows, even for one text.
//
// The XML reader decodes a whole block before it reads any of it, and tells a byte wrong for
// the encoding where it stands, not where the byte is. So a document in UTF-8 is checked here
// first: the reader gets the bytes before a wrong one, and then sees the document end there, at
// the line of that byte.
class Feed
{
public:
    enum Result { Fed, Drained, TooBig };

    explicit Feed(QIODevice &device) : device(device) {}

    Result next(QXmlStreamReader &xml)
    {
        while (!wrongByte) {
            QByteArray block = device.read(qMin(blockBytes, KvtmlReader::maxFileSize + 1 - fed));
            fed += block.size();
            if (fed > KvtmlReader::maxFileSize)
                return TooBig;
            // The first bytes tell the encoding.
            if (fed == block.size())
                utf8 = isUtf8(block);
            const bool ended = block.isEmpty();
            if (utf8) {
                block.prepend(unfinished);
                bool cut = false;
                const qsizetype good = Utf8::validLength(block, cut);
                wrongByte = good < block.size() && (!cut || ended);
                unfinished = block.sliced(good);
                block.truncate(good);
            }
            if (!block.isEmpty()) {
                xml.addData(block);
                return Fed;
            }
            // A block that was all the start of one character waits for the next.
            if (ended)
                break;
        }
        return Drained;
    }

private:
    QIODevice &device;
    qint64 fed = 0;
    bool utf8 = false;
    // The start of a character that the end of the last block cut off.
    QByteArray unfinished;
    bool wrongByte = false;
};
} // namespace

void KvtmlReader::read(QIODevice &device, WordPairs &pairs)
{
    // The size told is checked first so that a large file is refused before any of it is read;
    // the size read still counts, as the file may grow meanwhile or not tell its size.
    if (!device.isSequential() && device.size() - device.pos() > maxFileSize) {
        pairs.fail(tr("файл слишком велик"));
        pairs.finish();
        return;
    }
    const auto refuse = [&pairs](Refusal refusal) {
        if (refusal == Refusal::OneLanguage)
            pairs.fail(tr("не словарь KDE: один язык"));
        else if (refusal == Refusal::NotKde)
            pairs.fail(tr("не словарь KDE"));
    };

    // The XML reader has no entity resolver: nothing outside the document is ever fetched.
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    Document document(pairs);
    Feed feed(device);
    bool drained = false;
    while (pairs.goOn()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid) {
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !drained) {
                switch (feed.next(xml)) {
                case Feed::Fed:
                    break;
                case Feed::Drained:
                    drained = true;
                    break;
                case Feed::TooBig:
                    pairs.fail(tr("файл слишком велик"),
                               document.started() ? int(xml.lineNumber()) : 0);
                    break;
                }
                continue;
            }
            // Something that breaks before the root element is no vocabulary at all.
            if (document.started())
                pairs.fail(tr("документ XML повреждён"), int(xml.lineNumber()));
            else
                pairs.fail(tr("не словарь KDE"));
            break;
        }
        switch (token) {
        case QXmlStreamReader::DTD:
            // Entities are the way to make a small document expand into a huge one, or to pull
            // in a file from elsewhere; KDE's programs never declare any.
            if (!xml.entityDeclarations().isEmpty())
                pairs.fail(tr("сущности XML не поддерживаются"));
            break;
        case QXmlStreamReader::StartElement:
            refuse(document.startElement(xml));
            break;
        case QXmlStreamReader::EndElement:
            document.endElement();
            break;
        case QXmlStreamReader::Characters:
            document.characters(xml.text());
            break;
        default:
            break;
        }
        // Whatever follows the entries is of no interest.
        if (document.ended()) {
            refuse(document.atEnd());
            break;
        }
    }
    pairs.finish();
}
