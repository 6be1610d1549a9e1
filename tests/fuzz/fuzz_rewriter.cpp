// Random edits written into random dictionaries of every kind that can be edited. The input's
// first byte picks the kind, its last bytes the edits, the rest is the file. A model of the
// records (their variants, as the readers take them) must give what the program's readers read,
// before the edits and after them; records not edited keep their text; a refused edit gives no
// bytes.
#include "vocabulary/ankimarkup.h"
#include "vocabulary/ankitextreader.h"
#include "vocabulary/dictionarychunk.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/dictionaryrewriter.h"
#include "vocabulary/dictionarytext.h"
#include "vocabulary/kvtmlentries.h"
#include "vocabulary/variantspans.h"
#include "vocabulary/wordpairs.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

namespace {
using Kind = DictionaryFormat::Kind;

// What the failure report shows of the case.
QString report;

// Prints what failed, followed by the description of the case that report last received, then
// aborts.
[[noreturn]] void fail(const char *what)
{
    fprintf(stderr, "fuzz_rewriter: %s\n%s\n", what, qPrintable(report));
    abort();
}

// A file's decoded text, together with the offset in the bytes where that text starts and the
// encoding the probe found.
struct Text
{
    QString text;
    qsizetype textStart = 0;
    DictionaryReader::Encoding encoding = DictionaryReader::Utf8;
};

// Probes a buffer over the bytes and decodes only the bytes from probe.textStart on, so whatever
// precedes the text stays out of it.
Text decoded(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const DictionaryReader::Probe probe = DictionaryReader::probe(buffer);
    return {DictionaryReader::decode(probe.encoding, bytes.sliced(probe.textStart)),
            probe.textStart, probe.encoding};
}

// Gives one line per pair, for example {"cat"} and {"кошка", "кот"} give "cat: кошка;кот", the
// same form for model and reader.
QString pairOf(const QStringList &word, const QStringList &translation)
{
    return word.join(u';') + QStringLiteral(": ") + translation.join(u';');
}

// The pairs the program's reader of kind reads.
QStringList readBack(const QByteArray &bytes, Kind kind)
{
    // TAB files are parsed from their decoded text with ";" between variants. Every other kind
    // goes through the loader's own reader.
    DictionaryChunk chunk;
    WordPairs pairs;
    if (kind == DictionaryFormat::Tab) {
        chunk.parse(decoded(bytes).text, u";");
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        DictionaryLoader::readPairs(kind, buffer, pairs);
        chunk = pairs.all();
    }
    QStringList lines;
    qsizetype at = 0;
    // counts alternate between the word's count and the translation's count over one flat variants
    // list, and at walks that list. For example, counts {1, 2} over {cat, кошка, кот} give "cat:
    // кошка;кот". A last count without a partner is ignored.
    for (size_t i = 0; i + 1 < chunk.counts.size(); i += 2) {
        const QStringList word = chunk.variants.mid(at, chunk.counts[i]);
        at += chunk.counts[i];
        const QStringList translation = chunk.variants.mid(at, chunk.counts[i + 1]);
        at += chunk.counts[i + 1];
        lines << pairOf(word, translation);
    }
    return lines;
}

// A record as the tables see it: the variants of either column, and its text in the file.
struct Record
{
    // The record's place as the parser gives it, which an edit names to pick its target.
    qint32 place = 0;
    // Index 0 holds the word's variants and index 1 the translation's variants.
    QStringList sides[2];
    // Whether a reader would take the record as a pair.
    bool pair = false;
    // The record's text as it is in the file. It is cleared once an edit touches the record, so
    // the final check looks only at records that were not edited.
    QString content;
};

// Reads the records with KvtmlEntries or DictionaryText rather than the readers themselves, so
// comparing the result with readBack checks the parsers and the readers against each other.
QList<Record> model(const QString &text, Kind kind, const AnkiTextReader::Layout &layout,
                    bool *usable)
{
    QList<Record> records;
    // TAB values are only trimmed. Every other kind is cleaned by WordPairs::clean and split with
    // cleaning by VariantSpans.
    const bool cleaned = kind != DictionaryFormat::Tab;
    const auto side = [&](const QString &value) {
        const QString read = cleaned ? WordPairs::clean(value) : value.trimmed();
        return std::pair<QString, QStringList>(read, VariantSpans(read, cleaned).texts());
    };
    const auto add = [&](qint32 place, const QString &word, const QString &translation,
                         const QString &content) {
        Record record;
        record.place = place;
        record.content = content;
        const auto [read1, variants1] = side(word);
        const auto [read2, variants2] = side(translation);
        record.sides[0] = variants1;
        record.sides[1] = variants2;
        // A pair needs variants on both sides, and for the cleaned kinds both cleaned sides must
        // be at most 100 characters long. A 101-character word therefore gives no pair, while the
        // 99-letter word in words still does.
        record.pair = !variants1.isEmpty() && !variants2.isEmpty() &&
                      (!cleaned || (read1.size() <= 100 && read2.size() <= 100));
        records.append(record);
    };
    if (kind == DictionaryFormat::Kvtml) {
        const KvtmlEntries entries(text);
        *usable = entries.error().isEmpty();
        for (const KvtmlEntries::Entry &entry : entries.entries)
            add(entry.place, entry.texts[0].value, entry.texts[1].value,
                text.sliced(entry.start, entry.end - entry.start));
        return records;
    }
    *usable = true;
    // Cuts the text into records, passing layout.headerLines and layout.separator to
    // DictionaryText. Records marked as headers are skipped below.
    const DictionaryText cut(text, kind, layout.headerLines, layout.separator);
    // Anki columns in the layout count from 1, so a wordColumn of 2 reads field 1. The other kinds
    // read fields 0 and 1.
    const int columns[2] = {kind == DictionaryFormat::AnkiText ? layout.wordColumn - 1 : 0,
                            kind == DictionaryFormat::AnkiText ? layout.translationColumn - 1 : 1};
    for (const DictionaryText::Record &record : cut.records) {
        if (record.header)
            continue;
        QString values[2];
        for (int i = 0; i < 2; ++i) {
            // QList::value gives an empty field when a record has fewer fields than the column
            // asks for, so a short record gets an empty side and gives no pair.
            values[i] = record.fields.value(columns[i]).value;
            if (kind == DictionaryFormat::AnkiText && layout.html)
                values[i] = AnkiMarkup::toText(values[i]);
        }
        add(record.place, values[0], values[1],
            text.sliced(record.start, record.contentEnd - record.start));
    }
    return records;
}

// Keeps only the records that give pairs, in file order, in the same form as readBack.
QStringList pairsOf(const QList<Record> &records)
{
    QStringList pairs;
    for (const Record &record : records)
        if (record.pair)
            pairs << pairOf(record.sides[0], record.sides[1]);
    return pairs;
}

// The 21 words used in edits. They hold separators, quotes, markup, tabs, a newline, an empty word
// and a 99-letter word, so that each format's quoting and escaping gets exercised.
const QStringList words{
    QStringLiteral("hause"),  QStringLiteral("кот"),       QStringLiteral("a b"),
    QStringLiteral("x,y"),    QStringLiteral("\"q\""),     QStringLiteral("&amp;"),
    QStringLiteral("<b>"),    QStringLiteral("über"),      QStringLiteral("日本"),
    QStringLiteral(""),       QStringLiteral("a;b"),       QStringLiteral("t\tb"),
    QStringLiteral(" lead"),  QStringLiteral("#html:"),    QStringLiteral("ёж"),
    QString(99, u'w'),        QStringLiteral("|"),         QStringLiteral("</text>"),
    QStringLiteral("\"a\nb"), QStringLiteral("[sound:x]"), QStringLiteral("x\uFFFF")};

// Picks by byte modulo 21. For example, byte 22 gives index 1, "кот".
const QString &wordOf(unsigned char byte)
{
    return words.at(byte % words.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The last eight bytes drive the edits and the first byte picks the kind, so a shorter input
    // has nothing to edit.
    constexpr size_t editBytes = 8;
    if (size < 1 + editBytes)
        return 0;
    const Kind kinds[] = {DictionaryFormat::Tab, DictionaryFormat::Csv, DictionaryFormat::AnkiText,
                          DictionaryFormat::Kvtml};
    // For example, a first byte of 6 gives 6 % 4 = 2, AnkiText.
    const Kind kind = kinds[data[0] % 4];
    const uint8_t *e = data + size - editBytes;
    // The file is whatever lies between the kind byte and the edit bytes, and it may be empty.
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1),
                           qsizetype(size - 1 - editBytes));

    const Text before = decoded(bytes);
    AnkiTextReader::Layout layout;
    // The Anki layout comes from the file's own headers, so the model reads the same columns,
    // separator and HTML setting that the program does.
    if (kind == DictionaryFormat::AnkiText) {
        DictionaryReader reader(bytes);
        layout = AnkiTextReader::readHeaders(reader);
    }
    // A file the rewriter takes as it is (no edit) is the same file; one it refuses whole
    // (bytes no encoding reads, a KDE document it cannot edit) is not looked at further.
    {
        DictionaryRewriter rewriter;
        QString refusal;
        // A rewrite with an empty edit list has to give back the same bytes, unless it refuses the
        // file.
        const QByteArray same = rewriter.rewrite(bytes, kind, {}, &refusal);
        if (!refusal.isEmpty()) {
            if (!same.isEmpty())
                fail("bytes from a refused file");
            return 0;
        }
        if (same != bytes)
            fail("no edit changed the file");
    }
    bool usable = true;
    QList<Record> records = model(before.text, kind, layout, &usable);
    report = QStringLiteral("kind %1\nmodel: %2\nread: %3")
                 .arg(kind)
                 .arg(pairsOf(records).join(u'|'), readBack(bytes, kind).join(u'|'));
    // Before any edit, the model must already agree with what the reader reads. Otherwise a later
    // mismatch could not be blamed on the rewriter.
    if (pairsOf(records) != readBack(bytes, kind))
        fail("the model of the records reads otherwise than the reader");

    // One edit of a record that gives a pair, or an append.
    QList<qsizetype> pairs;
    // Only records that give a pair can be the target of an edit.
    for (qsizetype i = 0; i < records.size(); ++i)
        if (records.at(i).pair)
            pairs << i;
    RecordEdit edit;
    // Without any pair, the only possible edit is an append. Otherwise e[0] % 4 is cast to the
    // operation.
    edit.op = pairs.isEmpty() ? RecordEdit::Append : RecordEdit::Op(e[0] % 4);
    // A backward edit works on the translation column, so side becomes 1.
    edit.backward = e[1] & 1;
    const int side = edit.backward ? 1 : 0;
    edit.newWord = wordOf(e[2]);
    // e[3] % 3 gives zero to two translations, taken from e[4] and e[5].
    for (int i = 0; i < e[3] % 3; ++i)
        edit.translations << wordOf(e[4 + i]);
    qsizetype target = -1;
    if (edit.op != RecordEdit::Append) {
        // e[6] picks the target among the pairs, and e[7] picks which of the variants on the
        // edited side is the word.
        target = pairs.at(e[6] % pairs.size());
        const Record &record = records.at(target);
        edit.place = record.place;
        edit.word = record.sides[side].at(e[7] % record.sides[side].size());
    }

    DictionaryRewriter rewriter;
    QString refusal;
    // Now and then a record appended besides.
    QList<RecordEdit> edits{edit};
    // When the high bit of e[7] is set, a second edit appends a record made from wordOf(e[5]) and
    // wordOf(e[4]).
    if (e[7] & 0x80)
        edits.append({RecordEdit::Append, 0, false, {}, wordOf(e[5]), {wordOf(e[4])}});
    const QByteArray after = rewriter.rewrite(bytes, kind, edits, &refusal);
    // A refused edit must give no bytes. A refusal saying "нет в записи" counts as a failure,
    // because the edited word was taken from the model's own record.
    if (!refusal.isEmpty()) {
        if (!after.isEmpty())
            fail("bytes from a refused edit");
        if (refusal.contains(QStringLiteral("нет в записи")))
            fail("the word was not found where the model has it");
        return 0;
    }

    // What the tables should read now.
    QList<Record> expected = records;
    // Removes the word from its side and clears the content. If that side is left empty, the whole
    // target record leaves the expected list.
    const auto removeWord = [&](Record &record) {
        record.sides[side].removeOne(edit.word);
        record.content.clear();
        if (record.sides[side].isEmpty())
            expected.removeAt(target);
    };
    // A record the edit creates is a pair. Its content marker "\x01new" makes the final check skip
    // it.
    Record added;
    added.pair = true;
    added.content = QStringLiteral("\x01new");
    switch (edit.op) {
    case RecordEdit::RenameWord: {
        QStringList &variants = expected[target].sides[side];
        // A rename replaces the variant where it stands, keeping the order of the other variants.
        variants[variants.indexOf(edit.word)] = edit.newWord;
        expected[target].content.clear();
        break;
    }
    case RecordEdit::RemoveWord:
        removeWord(expected[target]);
        break;
    case RecordEdit::SetTranslations: {
        Record &record = expected[target];
        // Setting no translations removes the word. The same translations change nothing. A word
        // that is alone on its side gets the new translations, and a word sharing its side moves
        // into a new record right after the target.
        if (edit.translations.isEmpty()) {
            removeWord(record);
        } else if (record.sides[1 - side] == edit.translations) {
        } else if (record.sides[side].size() == 1) {
            record.sides[1 - side] = edit.translations;
            record.content.clear();
        } else {
            // For example, setting {y} for "a" in the record "a;b: x" leaves "b: x" followed by a
            // new "a: y".
            removeWord(record);
            added.sides[side] = QStringList{edit.word};
            added.sides[1 - side] = edit.translations;
            expected.insert(target + 1, added);
        }
        break;
    }
    case RecordEdit::Append:
        // An append adds its record after all the others.
        added.sides[side] = QStringList{edit.newWord};
        added.sides[1 - side] = edit.translations;
        expected.append(added);
        break;
    }
    report = QStringLiteral("kind %1, op %2, place %3, backward %4, word [%5], new [%6], "
                            "translations [%7]\nbefore: %8\nafter: %9\nread: %10\nexpected: %11")
                 .arg(kind)
                 .arg(edit.op)
                 .arg(edit.place)
                 .arg(edit.backward)
                 .arg(edit.word, edit.newWord, edit.translations.join(u'|'),
                      QString::fromUtf8(bytes.toHex(' ')), QString::fromUtf8(after.toHex(' ')),
                      readBack(after, kind).join(u'|'), pairsOf(expected).join(u'|'));
    // The second append ends up after everything else, after the first edit's own record.
    if (edits.size() > 1) {
        Record also = added;
        also.sides[0] = QStringList{edits.last().newWord};
        also.sides[1] = edits.last().translations;
        expected.append(also);
    }
    // The edited file has to read exactly as the expected list predicts.
    if (readBack(after, kind) != pairsOf(expected))
        fail("the edited file reads otherwise than expected");

    // Every record not edited is still there, as it was, in its order.
    bool afterUsable = true;
    const Text now = decoded(after);
    // Both the encoding and the bytes in front of the text must survive the rewrite unchanged.
    if (now.encoding != before.encoding ||
        after.first(now.textStart) != bytes.first(before.textStart))
        fail("the encoding changed");
    AnkiTextReader::Layout layoutNow;
    if (kind == DictionaryFormat::AnkiText) {
        DictionaryReader reader(after);
        layoutNow = AnkiTextReader::readHeaders(reader);
    }
    // The model is built again from the edited file, with its own Anki layout, to compare record
    // texts.
    const QList<Record> found = model(now.text, kind, layoutNow, &afterUsable);
    qsizetype at = 0;
    // Each record that was not edited has to appear in the edited file with the same text and in
    // the same order. Scanning forward past records that do not match allows records to be
    // inserted or removed between them.
    for (const Record &record : std::as_const(expected)) {
        if (record.content.isEmpty() || record.content == QStringLiteral("\x01new"))
            continue;
        while (at < found.size() && found.at(at).content != record.content)
            ++at;
        if (at == found.size())
            fail("a record not edited changed");
        ++at;
    }
    return 0;
}
