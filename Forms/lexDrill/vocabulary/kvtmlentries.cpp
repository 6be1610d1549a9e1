/*
 * Walks a KDE vocabulary document with QXmlStreamReader and records, as offsets into the same
 * text, where each entry and the first text of each of its sides lie, the lesson references after
 * the entries, and where a new entry would go. A stack of roles mirrors the open elements, so each
 * start tag is judged by its parent's role. A side's text is tracked through textDepth until the
 * end tag at that depth closes it. An entity declaration, a broken document or a version 2
 * document with fewer than two languages sets problem.
 */
#include "vocabulary/kvtmlentries.h"

#include <QXmlStreamReader>

namespace {
// Where the start tag that ends just before offset begins.
qsizetype tagStart(const QString &text, qint64 offset)
{
    // XML allows no raw "<" within a tag, so the last "<" before the offset past its ">" is the
    // tag's own.
    return text.lastIndexOf(u'<', qsizetype(offset) - 1);
}
} // namespace

KvtmlEntries::KvtmlEntries(const QString &text)
{
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);
    // The names of the open elements, and what they are to the reading as KvtmlReader sees it.
    enum Role { Other, Root, Identifiers, Entries, EntryRole, Translation1, Translation2 };
    QList<Role> roles;
    QList<QString> names;
    int idCount = 0;
    bool entriesRead = false;
    int textDepth = 0;
    int textSide = 0;
    Entry entry;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // A document that declares any entity is not read further.
        if (token == QXmlStreamReader::DTD && !xml.entityDeclarations().isEmpty()) {
            problem = tr("сущности XML не поддерживаются");
            return;
        }
        if (token == QXmlStreamReader::StartElement) {
            const Role parent = roles.isEmpty() ? Other : roles.last();
            const QStringView name = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            Role role = Other;
            // Any other root ends the loop with entriesClose still -1, so the document is called
            // broken below.
            if (roles.isEmpty()) {
                if (name != u"kvtml")
                    break;
                const QStringView version = attributes.value(QLatin1String("version")).trimmed();
                // No version attribute, or one starting with "1", means version 1; "2.0" means
                // version 2.
                version2 = !version.isEmpty() && !version.startsWith(u'1');
                role = Root;
            } else if (parent == Root && version2 && name == u"identifiers") {
                role = Identifiers;
            } else if (parent == Root && version2 && name == u"entries" && !entriesRead) {
                role = Entries;
            } else if (parent == Root && !version2 && name == u"e") {
                role = EntryRole;
            } else if (parent == Identifiers && name == u"identifier") {
                const QStringView id = attributes.value(QLatin1String("id"));
                // At most two ids are kept, and a repeat of the first is not taken as the second.
                if (idCount < 2 && !(idCount == 1 && id == ids[0]))
                    ids[idCount++] = id.toString();
            } else if (parent == Entries && name == u"entry") {
                role = EntryRole;
            } else if (entriesRead && name == u"entry") {
                references.append({tagStart(text, xml.characterOffset()), 0,
                                   attributes.value(QLatin1String("id")).toString()});
            }
            int side = -1;
            if (parent == EntryRole && version2 && name == u"translation") {
                const QStringView id = attributes.value(QLatin1String("id"));
                if (idCount > 0 && id == ids[0])
                    role = Translation1;
                else if (idCount > 1 && id == ids[1])
                    role = Translation2;
            } else if (parent == EntryRole && !version2 && (name == u"o" || name == u"t")) {
                side = name == u"o" ? 0 : 1;
            } else if ((parent == Translation1 || parent == Translation2) && name == u"text") {
                side = parent == Translation1 ? 0 : 1;
            }
            // Only the first text of a side is taken, and none inside another text; roles.size() +
            // 1 is this element's depth, as it is not pushed yet.
            if (textDepth == 0 && side >= 0 && !entry.texts[side].found) {
                Text &found = entry.texts[side];
                found.found = true;
                found.name = xml.qualifiedName().toString();
                // The offset just past the start tag's ">" is where the content starts.
                found.start = qsizetype(xml.characterOffset());
                textDepth = int(roles.size()) + 1;
                textSide = side;
            }
            if (role == EntryRole) {
                entry = Entry();
                entry.start = tagStart(text, xml.characterOffset());
                entry.id = attributes.value(QLatin1String("id")).toString();
            }
            roles.append(role);
            names.append(xml.qualifiedName().toString());
        } else if (token == QXmlStreamReader::EndElement) {
            const Role role = roles.takeLast();
            names.removeLast();
            const qsizetype offset = qsizetype(xml.characterOffset());
            // Roles are already popped, so this matches when the tracked text element itself
            // closes.
            if (textDepth == int(roles.size()) + 1) {
                Text &found = entry.texts[textSide];
                // An end reported where the content starts has no content: for "<text/>" at 10,
                // the offset is 17 and both start and end become 15, where "/>" starts.
                if (offset == found.start) {
                    found.selfClosing = true;
                    found.start = found.end = offset - 2;
                } else {
                    // The text's own end tag is the last "</" before the offset past it.
                    found.end = text.lastIndexOf(u"</", offset - 1);
                }
                textDepth = 0;
            }
            if (role == EntryRole) {
                entry.end = offset;
                entry.place = qint32(entries.size()) + 1;
                entries.append(entry);
            } else if (role == Entries || (role == Root && !version2)) {
                entriesClose = text.lastIndexOf(u"</", offset - 1);
                entriesRead = true;
            } else if (entriesRead && xml.name() == u"entry" && !references.isEmpty() &&
                       references.last().end == 0) {
                references.last().end = offset;
            }
        } else if (token == QXmlStreamReader::Characters && textDepth > 0) {
            // Characters of markup nested in the text are joined in too, as textDepth stays set
            // below it.
            entry.texts[textSide].value += xml.text();
        }
    }
    // Open roles left at the end mean the reading stopped inside an element.
    if (xml.hasError() || roles.size() > 0 || entriesClose < 0)
        problem = tr("документ XML повреждён");
    else if (version2 && idCount < 2)
        problem = tr("не словарь KDE: один язык");
}
