#include "vocabulary/dictionaryexport.h"

#include "vocabulary/dictionaryline.h"
#include "vocabulary/word.h"
#include "vocabulary/wordpairs.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {
// Between the variants of a column: the loader's separator and a space, which it trims.
QString joiner()
{
    return DictionaryExport::separator() + u' ';
}

// A text as every reader gives it back: no control characters, no blanks at the ends, and no
// half of a surrogate pair or other character that XML cannot hold.
QString written(const QString &text)
{
    QString side = WordPairs::clean(text);
    for (qsizetype i = 0; i < side.size(); ++i) {
        const char16_t c = side.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < side.size() &&
            QChar::isLowSurrogate(side.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
            side[i] = QChar(QChar::ReplacementCharacter);
    }
    return side;
}

// One record: a word and as many of its translations as a column holds.
struct Record
{
    QString word;
    QString translations;
};

// The records of entries: a word's translations are cut into columns no longer than a
// dictionary's, each a record of its own.
QList<Record> recordsOf(const QList<DictionaryExport::Entry> &entries, int &leftOut)
{
    const QString between = joiner();
    QList<Record> records;
    for (const DictionaryExport::Entry &entry : entries) {
        const QString word = written(entry.word);
        if (word.size() > DictionaryLine::maxColumn) {
            ++leftOut;
            continue;
        }
        if (word.isEmpty())
            continue;
        QString column;
        for (const QString &translation : entry.translations) {
            const QString variant = written(translation);
            if (variant.isEmpty())
                continue;
            if (variant.size() > DictionaryLine::maxColumn) {
                ++leftOut;
                continue;
            }
            if (!column.isEmpty() &&
                column.size() + between.size() + variant.size() > DictionaryLine::maxColumn) {
                records.append({word, column});
                column.clear();
            }
            if (!column.isEmpty())
                column += between;
            column += variant;
        }
        if (!column.isEmpty())
            records.append({word, column});
    }
    return records;
}

// A field of a delimited text, quoted when a reader would otherwise take it apart: it holds the
// separator or a quote, or it starts with "#" (a header or, to Anki, a comment).
QString field(const QString &text, QChar separator)
{
    if (!text.contains(separator) && !text.contains(u'"') && !text.startsWith(u'#'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray tabText(const QList<Record> &records)
{
    QString text;
    for (const Record &record : records)
        text += record.word + u'\t' + record.translations + u'\n';
    return text.toUtf8();
}

QByteArray csvText(const QList<Record> &records)
{
    // RFC 4180: CR LF after each record; the first row names the columns, which also tells the
    // reader that the separator is the comma.
    QString text = QStringLiteral("word,translation\r\n");
    for (const Record &record : records)
        text += field(record.word, u',') + u',' + field(record.translations, u',') +
                QStringLiteral("\r\n");
    return text.toUtf8();
}

QByteArray ankiText(const QList<Record> &records)
{
    // Plain text: Anki shows "<" and "&" as written. The columns are named after the fields of
    // its basic note type, which the import dialog offers first.
    QString text = QStringLiteral("#separator:tab\n#html:false\n#columns:Front\tBack\n");
    for (const Record &record : records)
        text += field(record.word, u'\t') + u'\t' + field(record.translations, u'\t') + u'\n';
    return text.toUtf8();
}

QByteArray kvtmlText(const QList<Record> &records)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    // The document type KDE's programs write; it declares no entities.
    xml.writeDTD(QStringLiteral(
        R"(<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">)"));
    xml.writeStartElement(QStringLiteral("kvtml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("information"));
    xml.writeTextElement(QStringLiteral("generator"), QStringLiteral("Memorant"));
    xml.writeTextElement(QStringLiteral("title"), DictionaryExport::tr("Слова"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("identifiers"));
    const QString names[2] = {DictionaryExport::tr("Слово"), DictionaryExport::tr("Перевод")};
    for (int id = 0; id < 2; ++id) {
        xml.writeStartElement(QStringLiteral("identifier"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(id));
        xml.writeTextElement(QStringLiteral("name"), names[id]);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("entries"));
    for (qsizetype i = 0; i < records.size(); ++i) {
        xml.writeStartElement(QStringLiteral("entry"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
        const QString *sides[2] = {&records.at(i).word, &records.at(i).translations};
        for (int id = 0; id < 2; ++id) {
            xml.writeStartElement(QStringLiteral("translation"));
            xml.writeAttribute(QStringLiteral("id"), QString::number(id));
            xml.writeTextElement(QStringLiteral("text"), *sides[id]);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    // One lesson with every entry: Parley shows the entries by their lessons.
    xml.writeStartElement(QStringLiteral("lessons"));
    xml.writeStartElement(QStringLiteral("container"));
    xml.writeTextElement(QStringLiteral("name"), DictionaryExport::tr("Слова"));
    xml.writeTextElement(QStringLiteral("inpractice"), QStringLiteral("true"));
    for (qsizetype i = 0; i < records.size(); ++i) {
        xml.writeEmptyElement(QStringLiteral("entry"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
} // namespace

QString DictionaryExport::separator()
{
    return QCoreApplication::translate("DictionaryLoader", ";");
}

QList<DictionaryExport::Entry> DictionaryExport::entriesOf(const QHash<int, Word *> &table,
                                                           bool selectedOnly)
{
    QList<Entry> entries;
    for (int key = 0; key < int(table.size()); ++key) {
        const Word *word = table.value(key);
        if (word && (!selectedOnly || word->selected))
            entries.append({word->word, word->translations().toList()});
    }
    return entries;
}

QList<DictionaryExport::Entry> DictionaryExport::entriesNamed(const QHash<int, Word *> &table,
                                                              const QHash<QString, int> &byName,
                                                              const QStringList &names)
{
    // In the dictionaries' order, whatever the order of the names.
    QList<int> keys;
    for (const QString &name : names) {
        const int key = byName.value(name, -1);
        if (table.value(key))
            keys.append(key);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QList<Entry> entries;
    for (int key : std::as_const(keys)) {
        const Word *word = table.value(key);
        entries.append({word->word, word->translations().toList()});
    }
    return entries;
}

QByteArray DictionaryExport::contents(DictionaryFormat::Kind kind, const QList<Entry> &entries,
                                      int *leftOut)
{
    int tooLong = 0;
    const QList<Record> records = recordsOf(entries, tooLong);
    if (leftOut)
        *leftOut = tooLong;
    switch (kind) {
    case DictionaryFormat::Tab:
        return tabText(records);
    case DictionaryFormat::Csv:
        return csvText(records);
    case DictionaryFormat::AnkiText:
        return ankiText(records);
    case DictionaryFormat::Kvtml:
        return kvtmlText(records);
    case DictionaryFormat::AnkiPackage:
        break;
    }
    return QByteArray();
}

QString DictionaryExport::write(const QString &path, DictionaryFormat::Kind kind,
                                const QList<Entry> &entries, Replace replace, int *leftOut)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (kind == DictionaryFormat::AnkiPackage)
        return tr("Колоды Anki здесь не записываются: выберите текст для Anki.");
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return tr("%1 — не обычный файл, он оставлен как есть.").arg(shown);
    if (info.exists() && replace != LearnerChose)
        return tr("Файл %1 уже есть, он оставлен как есть.").arg(shown);
    const QByteArray bytes = contents(kind, entries, leftOut);
    QSaveFile file(path);
    // Never straight into the file: it stays whole until the new one is complete.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return tr("Не удаётся записать %1:\n%2").arg(shown, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        return tr("Не удаётся записать %1:\n%2").arg(shown, file.errorString());
    return QString();
}

DictionaryFormat::Kind DictionaryExport::kindOfName(const QString &path)
{
    const DictionaryFormat::Kind kind = DictionaryFormat::ofName(path.toUtf8());
    return kind == DictionaryFormat::AnkiPackage ? DictionaryFormat::Tab : kind;
}

QString DictionaryExport::suffixOf(DictionaryFormat::Kind kind)
{
    switch (kind) {
    case DictionaryFormat::Csv:
        return QStringLiteral("csv");
    case DictionaryFormat::Kvtml:
        return QStringLiteral("kvtml");
    case DictionaryFormat::AnkiPackage:
        return QStringLiteral("apkg");
    case DictionaryFormat::Tab:
    case DictionaryFormat::AnkiText:
        break;
    }
    return QStringLiteral("txt");
}
