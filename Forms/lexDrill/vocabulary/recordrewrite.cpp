/*
 * Applies a list of record edits to a dictionary's text and builds the new text, copying what the
 * edits don't touch as it stands. The constructor indexes the records: through DictionaryText for
 * line-based kinds, or through KvtmlEntries for XML documents. For line records, recordAt loads a
 * record's column texts the first time an edit reaches it. apply runs edit for each edit in order,
 * which checks the edit and marks changed columns, removed records and new records to go after a
 * record or at the end; only then does buildText or buildKvtml splice the result. Both builders
 * fill moved (each record's place as read and as written) and the places of new records in
 * written, and apply fills in the rest of written from moved.
 */
#include "vocabulary/recordrewrite.h"

#include "vocabulary/ankimarkup.h"
#include "vocabulary/dictionaryline.h"
#include "vocabulary/dictionarytext.h"
#include "vocabulary/kvtmlentries.h"
#include "vocabulary/variantspans.h"
#include "vocabulary/wordpairs.h"

#include <algorithm>
#include <utility>

namespace {
// True for an empty view too, so an element that starts its line counts as having only blanks
// before it.
bool isBlankRun(QStringView text)
{
    for (const QChar c : text)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

// Escapes only &, < and >; quotes are left as they are, so text put in an attribute has its quotes
// replaced by the caller, as newRecord does for the ids.
QString xmlEscaped(const QString &text)
{
    QString out = text;
    // & goes first: done after <, it would turn &lt; into &amp;lt;.
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}
} // namespace

// Reading happens here, so the records and any refusal of the document exist before apply. Only
// the AnkiText kind passes its header line count; the other text kinds read from the first line.
RecordRewrite::RecordRewrite(const QString &text, DictionaryFormat::Kind kind,
                             const AnkiTextReader::Layout &layout,
                             std::function<bool(const QString &)> encodable)
    : text(text), kind(kind), layout(layout), encodable(std::move(encodable))
{
    if (kind == DictionaryFormat::Kvtml)
        readKvtml();
    else
        readText(kind == DictionaryFormat::AnkiText ? layout.headerLines : 0);
}

void RecordRewrite::readText(int headerLines)
{
    // cut is kept after reading because load takes each record's fields from it later, by index.
    cut = std::make_unique<DictionaryText>(text, kind, headerLines, layout.separator);
    recordsStart = cut->recordsStart;
    recordsEnd = cut->recordsEnd;
    separator = cut->separator;
    lineEnd = cut->lineEnd;
    records.reserve(cut->records.size());
    // Only where the records lie: the texts of their columns are taken when one is edited.
    for (const DictionaryText::Record &read : std::as_const(cut->records)) {
        Record record;
        record.place = read.place;
        record.start = read.start;
        record.contentEnd = read.contentEnd;
        record.end = read.end;
        record.header = read.header;
        records.append(record);
    }
}

void RecordRewrite::load(Record &record) const
{
    if (record.loaded || !cut)
        return;
    record.loaded = true;
    // The record's index in records is its index in cut->records, since readText appended them one
    // for one in the same order; this needs record to be an element of records, not a copy.
    const DictionaryText::Record &read = cut->records.at(&record - records.constData());
    const bool html = kind == DictionaryFormat::AnkiText && layout.html;
    // Word and translation default to the first two fields; the AnkiText layout numbers columns
    // from 1, so wordColumn 3 picks field 2.
    int fields[2] = {0, 1};
    if (kind == DictionaryFormat::AnkiText) {
        fields[0] = layout.wordColumn - 1;
        fields[1] = layout.translationColumn - 1;
    }
    for (int side = 0; side < 2; ++side) {
        // A row shorter than the wanted column leaves that side with exists false, and edit then
        // reports the word as not in the record.
        if (fields[side] >= read.fields.size())
            continue;
        const DictionaryText::Field &field = read.fields.at(fields[side]);
        Column &column = record.columns[side];
        column.exists = true;
        column.start = field.start;
        column.end = field.end;
        column.raw = text.sliced(field.start, field.end - field.start);
        column.text = html ? AnkiMarkup::toText(field.value) : field.value;
        column.quoted = field.quoted;
        // plain: the characters in the file equal the text as read, e.g. an unquoted field with no
        // markup. Only then can setColumn splice an edit into raw at the text's offsets.
        column.plain = !field.quoted && column.raw == column.text;
    }
}

RecordRewrite::Record *RecordRewrite::recordAt(qint32 place)
{
    // The records are in the order of their places.
    const auto found =
        std::lower_bound(records.begin(), records.end(), place,
                         [](const Record &record, qint32 wanted) { return record.place < wanted; });
    // A missing place or a header row gives null, so an edit aimed there is refused as not finding
    // its word.
    if (found == records.end() || found->place != place || found->header)
        return nullptr;
    load(*found);
    return &*found;
}

// Binary search in moved, which the builders fill in record order, so its first members rise.
// Gives -1 both for a place that was not read and for a removed record.
qint32 RecordRewrite::movedTo(qint32 place) const
{
    const auto found = std::lower_bound(
        moved.cbegin(), moved.cend(), place,
        [](const std::pair<qint32, qint32> &entry, qint32 wanted) { return entry.first < wanted; });
    return found != moved.cend() && found->first == place ? found->second : -1;
}

void RecordRewrite::readKvtml()
{
    const KvtmlEntries document(text);
    refusalOfDocument = document.error();
    version2 = document.version2;
    ids[0] = document.ids[0];
    ids[1] = document.ids[1];
    entriesClose = document.entriesClose;
    // The line end is judged by the first line alone: a CR before the first LF means CRLF. A text
    // with no LF gets LF.
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    lineEnd = firstLineEnd > 0 && text.at(firstLineEnd - 1) == u'\r' ? QStringLiteral("\r\n")
                                                                     : QStringLiteral("\n");
    for (const KvtmlEntries::Reference &reference : document.references)
        references.append({reference.start, reference.end, reference.id});
    for (const KvtmlEntries::Entry &entry : document.entries) {
        Record record;
        record.place = entry.place;
        record.start = entry.start;
        record.end = record.contentEnd = entry.end;
        record.id = entry.id;
        bool numeric = false;
        // nextId ends one past the largest numeric id, so new entries don't take an id already in
        // use; ids that aren't numbers are skipped. E.g. ids 3, x and 7 give 8.
        const qint64 id = entry.id.toLongLong(&numeric);
        if (numeric && id >= nextId)
            nextId = id + 1;
        for (int side = 0; side < 2; ++side) {
            const KvtmlEntries::Text &found = entry.texts[side];
            if (!found.found)
                continue;
            Column &column = record.columns[side];
            column.exists = true;
            column.start = found.start;
            column.end = found.end;
            column.raw = text.sliced(found.start, found.end - found.start);
            column.text = found.value;
            // No quoting in XML: plain is just whether the element's raw text, entities included,
            // reads as it stands.
            column.plain = column.raw == column.text;
            column.selfClosing = found.selfClosing;
            column.name = found.name;
        }
        // XML entries are read whole here, and cut stays null, so load has nothing to do for them.
        record.loaded = true;
        records.append(record);
    }
}

bool RecordRewrite::apply(const QList<RecordEdit> &edits, QString &refusal)
{
    // A document that could not be read refuses every edit before any is tried.
    if (!refusalOfDocument.isEmpty()) {
        refusal = refusalOfDocument;
        return false;
    }
    // target is reset on each call; entries of appends stay -1, as they find no record.
    target = QList<int>(edits.size(), -1);
    // Edits are taken in order, and the first refusal stops them all: later edits see the columns
    // as earlier ones left them, and nothing is built, so result stays as it was.
    for (int i = 0; i < int(edits.size()); ++i)
        if (!edit(edits.at(i), i, refusal))
            return false;
    // A TAB dictionary's limit holds for a column as it stands in the line, blanks and all: a
    // longer one would end the reading of the file there.
    if (kind == DictionaryFormat::Tab) {
        // checkColumn measured the cleaned or trimmed text; here the raw column with its blanks is
        // measured, after all edits, since several edits may each grow one column.
        for (const Record &record : std::as_const(records)) {
            for (const Column &column : record.columns) {
                if (!record.removed && column.changed &&
                    column.raw.size() > DictionaryLine::maxColumn) {
                    refusal = tr("«%1»: длиннее %2 знаков")
                                  .arg(column.raw)
                                  .arg(DictionaryLine::maxColumn);
                    return false;
                }
            }
        }
    }
    // The builders fill written only for new records, whether after a record or appended; the loop
    // below fills the edits that stayed in place.
    written = QList<qint32>(edits.size(), -1);
    if (kind == DictionaryFormat::Kvtml)
        buildKvtml();
    else
        buildText();
    // The edits that left their word in its record (a word taken out of it went to a new
    // record, or is gone).
    for (int i = 0; i < int(edits.size()); ++i) {
        const RecordEdit &edit = edits.at(i);
        // A rename always stays in its record. SetTranslations stays when it had translations and
        // made no new record; a new record has a place from the builder already. Removals and
        // emptied translations keep -1.
        const bool inPlace = edit.op == RecordEdit::RenameWord ||
                             (edit.op == RecordEdit::SetTranslations &&
                              !edit.translations.isEmpty() && written.at(i) < 0);
        if (inPlace && target.at(i) >= 0)
            written[i] = movedTo(records.at(target.at(i)).place);
    }
    return true;
}

// Returns an empty string when the variant can be written, else the reason; the order of the
// checks decides which reason a variant failing several of them gets.
QString RecordRewrite::checkVariant(const QString &variant) const
{
    if (WordPairs::clean(variant).isEmpty())
        return tr("пустое слово");
    if (variant.contains(VariantSpans::separator))
        return tr("«%1»: точка с запятой разделяет варианты и не может быть частью слова")
            .arg(variant);
    // clean must leave the variant unchanged, so the word as stored is exactly what a reader would
    // clean it to.
    if (WordPairs::clean(variant) != variant)
        return tr("«%1»: в слове не может быть табуляции, перевода строки и других управляющих "
                  "знаков, а по его краям — пробелов")
            .arg(variant);
    if (!encodable(variant))
        return tr("«%1» нельзя записать в кодировке файла").arg(variant);
    // What the reader makes of the text as written: Anki's markup drops sound references, XML
    // has no room for U+FFFE and U+FFFF.
    const bool html = kind == DictionaryFormat::AnkiText && layout.html;
    // The variant is escaped as it would be written, then read back as markup; any difference is
    // refused.
    if ((html && AnkiMarkup::toText(escaped(variant)) != variant) ||
        (kind == DictionaryFormat::Kvtml &&
         (variant.contains(QChar(0xFFFE)) || variant.contains(QChar(0xFFFF)))))
        return tr("«%1»: в этом файле это прочлось бы иначе").arg(variant);
    return QString();
}

// The TAB kind only trims; the others clean as their reader does, so the limit is checked on what
// would be read.
QString RecordRewrite::checkColumn(const QString &column) const
{
    const QString read =
        kind == DictionaryFormat::Tab ? column.trimmed() : WordPairs::clean(column);
    if (read.size() > DictionaryLine::maxColumn)
        return tr("«%1»: длиннее %2 знаков").arg(read).arg(DictionaryLine::maxColumn);
    return QString();
}

QString RecordRewrite::escaped(const QString &text) const
{
    // Only XML and HTML AnkiText need escaping; a TAB or CSV column carries its text as it is, its
    // quoting being left to whole.
    if (kind == DictionaryFormat::Kvtml || (kind == DictionaryFormat::AnkiText && layout.html))
        return xmlEscaped(text);
    return text;
}

// Whether raw can stand unquoted in a separated line: no quote at its start, no separator, no CR
// or LF. TAB and XML kinds never quote, so any raw fits there.
bool RecordRewrite::fitsPlain(const QString &raw) const
{
    if (kind == DictionaryFormat::Tab || kind == DictionaryFormat::Kvtml)
        return true;
    return !raw.startsWith(u'"') && !raw.contains(separator) && !raw.contains(u'\n') &&
           !raw.contains(u'\r');
}

// The text of a column written whole: quoted as the file quoted it or as it must be.
QString RecordRewrite::whole(const Column &column, const QString &text) const
{
    QString raw = escaped(text);
    if (kind == DictionaryFormat::Tab || kind == DictionaryFormat::Kvtml)
        return raw;
    // A column the file quoted stays quoted even when its new text would fit bare.
    if (!column.quoted && fitsPlain(raw))
        return raw;
    // Inner quotes are doubled, and LFs inside become the file's line end so a CRLF file stays
    // CRLF; e.g. a"b becomes "a""b".
    raw.replace(u'"', QStringLiteral("\"\""));
    if (lineEnd != u"\n")
        raw.replace(u'\n', lineEnd);
    return u'"' + raw + u'"';
}

// from and to bound the replaced span in column.text; -1 asks for the whole column to be
// rewritten. Splicing into raw at these offsets works only because plain means raw and text share
// offsets.
void RecordRewrite::setColumn(Column &column, const QString &newText, qsizetype from, qsizetype to,
                              const QString &inserted) const
{
    bool done = false;
    if (column.plain && from >= 0) {
        // The rest of the column keeps its characters.
        const QString raw = QString(column.raw).replace(from, to - from, escaped(inserted));
        if (fitsPlain(raw)) {
            column.raw = raw;
            // plain stays true only if raw still equals the text: an inserted & becomes &amp; in
            // raw, and later edits of this column then rewrite it whole.
            column.plain = raw == newText;
            done = true;
        }
    }
    if (!done) {
        column.raw = whole(column, newText);
        column.plain = false;
    }
    column.text = newText;
    column.changed = true;
}

bool RecordRewrite::edit(const RecordEdit &edit, int index, QString &refusal)
{
    // The translations as one column, e.g. a and b give "a;b", with no blank after the separator.
    const QString translations = edit.translations.join(VariantSpans::separator);
    if (edit.op == RecordEdit::SetTranslations || edit.op == RecordEdit::Append) {
        for (const QString &translation : edit.translations) {
            refusal = checkVariant(translation);
            if (!refusal.isEmpty())
                return false;
        }
        // Each variant and then the joined column must pass, so a column over the length limit is
        // refused even when each variant is fine.
        refusal = checkColumn(translations);
        if (!refusal.isEmpty())
            return false;
    }
    if (edit.op == RecordEdit::Append) {
        refusal = checkVariant(edit.newWord);
        // An appended word needs at least one translation, or its record would have an empty side.
        if (refusal.isEmpty() && edit.translations.isEmpty())
            refusal = tr("«%1»: нет перевода").arg(edit.newWord);
        if (!refusal.isEmpty())
            return false;
        // backward puts the word in the second column; appended records are written by the
        // builders after all the records.
        appended.append(edit.backward ? NewRecord{translations, edit.newWord, index}
                                      : NewRecord{edit.newWord, translations, index});
        return true;
    }
    const int side = edit.backward ? 1 : 0;
    Record *record = recordAt(edit.place);
    // TAB columns are split with plain whitespace and kept as written; other kinds clean their
    // variants as their readers do, so find compares with the words as read.
    const bool cleaned = kind != DictionaryFormat::Tab;
    qsizetype at = -1;
    // A record removed by an earlier edit of the same call counts as missing.
    if (record && !record->removed && record->columns[side].exists)
        at = VariantSpans(record->columns[side].text, cleaned).find(edit.word);
    if (at < 0) {
        refusal = tr("слова «%1» нет в записи %2: файл изменён?").arg(edit.word).arg(edit.place);
        return false;
    }
    Column &column = record->columns[side];
    // Kept so that apply can give the edit its record's place as written.
    target[index] = int(record - records.data());
    // The spans are offsets in column.text, taken once; each edit acts on one variant, so one set
    // serves it.
    const VariantSpans variants(column.text, cleaned);
    const auto removeWord = [&] {
        // Removing the only variant removes the whole record rather than leaving an empty column.
        if (variants.spans.size() == 1) {
            record->removed = true;
            record->removedBy = index;
            return;
        }
        qsizetype from = 0;
        qsizetype to = 0;
        // removed gives the span taken out with its separator, so setColumn can splice it out of
        // raw.
        const QString rest = variants.removed(at, &from, &to);
        setColumn(column, rest, from, to, QString());
    };
    switch (edit.op) {
    case RecordEdit::RenameWord: {
        refusal = checkVariant(edit.newWord);
        // The rename is also checked on the whole column it yields, e.g. for the length limit.
        const QString renamed = variants.renamed(at, edit.newWord);
        if (refusal.isEmpty())
            refusal = checkColumn(renamed);
        if (!refusal.isEmpty())
            return false;
        const VariantSpans::Span &span = variants.spans.at(at);
        setColumn(column, renamed, span.start, span.end, edit.newWord);
        break;
    }
    case RecordEdit::RemoveWord:
        removeWord();
        break;
    case RecordEdit::SetTranslations: {
        // The translations are the other column of the same record.
        Column &other = record->columns[1 - side];
        // Four cases: no translations removes the word; translations equal to the present ones
        // change nothing; a word alone in its column gets the other column replaced; a word
        // sharing its column is taken out and goes to a new record right after this one, with the
        // new translations.
        if (edit.translations.isEmpty()) {
            removeWord();
        } else if (VariantSpans(other.text, cleaned).texts() == edit.translations) {
            // Nothing changes.
        } else if (variants.spans.size() == 1) {
            // A record without the other column can't take the translations in place.
            if (!other.exists) {
                refusal =
                    tr("слова «%1» нет в записи %2: файл изменён?").arg(edit.word).arg(edit.place);
                return false;
            }
            // -1 makes setColumn rewrite the column whole.
            setColumn(other, translations, -1, -1, QString());
        } else {
            removeWord();
            // side keeps the word in the column it stood in, the translations in the other.
            record->after.append(side == 0 ? NewRecord{edit.word, translations, index}
                                           : NewRecord{translations, edit.word, index});
        }
        break;
    }
    case RecordEdit::Append:
        // Append returned above, before any record was looked for.
        break;
    }
    return true;
}

qsizetype RecordRewrite::lineStart(qsizetype pos) const
{
    return text.lastIndexOf(u'\n', pos - 1) + 1;
}

// Where the line pos stands on ends, after its LF; the end of the text when it has none.
qsizetype RecordRewrite::afterLine(qsizetype pos) const
{
    const qsizetype end = text.indexOf(u'\n', pos);
    return end < 0 ? text.size() : end + 1;
}

// One new record's text, without a line end. Not const because each version-2 entry takes the next
// id.
QString RecordRewrite::newRecord(const NewRecord &record)
{
    if (kind == DictionaryFormat::Tab)
        return record.column1 + u'\t' + record.column2;
    if (kind == DictionaryFormat::Kvtml) {
        const QString word = xmlEscaped(record.column1);
        const QString translation = xmlEscaped(record.column2);
        // Older documents get o and t elements with no id; version 2 gets an entry with a fresh id
        // and two translations under the document's language ids, their quotes escaped for the
        // attribute.
        if (!version2)
            return QStringLiteral("<e><o>%1</o><t>%2</t></e>").arg(word, translation);
        return QStringLiteral("<entry id=\"%1\"><translation id=\"%2\"><text>%3</text>"
                              "</translation><translation id=\"%4\"><text>%5</text>"
                              "</translation></entry>")
            .arg(QString::number(nextId++),
                 xmlEscaped(ids[0]).replace(u'"', QStringLiteral("&quot;")), word,
                 xmlEscaped(ids[1]).replace(u'"', QStringLiteral("&quot;")), translation);
    }
    int columns[2] = {0, 1};
    if (kind == DictionaryFormat::AnkiText) {
        columns[0] = layout.wordColumn - 1;
        columns[1] = layout.translationColumn - 1;
    }
    // Columns the layout leaves out stay empty, e.g. word column 3 and translation column 1 give
    // translation, empty and word, joined by the separator.
    QStringList fields(std::max(columns[0], columns[1]) + 1);
    // A default Column is not quoted, so whole quotes only when the text needs it.
    const Column plain;
    fields[columns[0]] = whole(plain, record.column1);
    fields[columns[1]] = whole(plain, record.column2);
    return fields.join(separator);
}

// New records of a text file at the end of out: each with the line end given, a line end first
// when the text so far ends without one (and then the last record without one, as the file
// ended). starts: where each record starts in what is returned.
QString RecordRewrite::insertion(qsizetype pos, const QList<NewRecord> &added,
                                 const QString &recordEnd, QList<qsizetype> *starts)
{
    QString out;
    // result, not text: pos is how far the builder has written.
    const bool unended = pos > 0 && result.at(pos - 1) != u'\n';
    // A lone CR that ends the text is part of it: an LF right after it would take it.
    if (unended)
        out += result.at(pos - 1) == u'\r' ? QStringLiteral("\r\n") : lineEnd;
    for (qsizetype i = 0; i < added.size(); ++i) {
        starts->append(out.size());
        out += newRecord(added.at(i));
        // E.g. result ending in "x", two records A and B and LF: "\nA\nB", the records starting at
        // 1 and 3.
        if (!unended || i + 1 < added.size())
            out += recordEnd;
    }
    return out;
}

void RecordRewrite::buildText()
{
    // Everything before the records is copied as it is.
    result = text.first(recordsStart);
    // line is the 1-based number of the line being written, so moved and written hold line numbers
    // for text kinds.
    qint32 line = 1 + qint32(result.count(u'\n'));
    const auto insert = [&](const QList<NewRecord> &added, const QString &recordEnd) {
        QList<qsizetype> starts;
        const QString in = insertion(result.size(), added, recordEnd, &starts);
        for (qsizetype k = 0; k < added.size(); ++k)
            written[added.at(k).edit] =
                line + qint32(QStringView(in).first(starts.at(k)).count(u'\n'));
        result += in;
        line += qint32(in.count(u'\n'));
    };
    // Records not edited are copied in runs, their lines counted once.
    qsizetype runStart = recordsStart;
    // Two cursors: run* marks what is copied when the run ends; scanned* counts lines up to each
    // unedited record, so its line in moved is found without copying it.
    qint32 runLine = line;
    qsizetype scanned = recordsStart;
    qint32 scannedLine = line;
    const auto endRun = [&](qsizetype at) {
        const QStringView run = QStringView(text).sliced(runStart, at - runStart);
        result += run;
        line = runLine + qint32(run.count(u'\n'));
    };
    for (const Record &record : std::as_const(records)) {
        const bool edited = record.removed || !record.after.isEmpty() ||
                            record.columns[0].changed || record.columns[1].changed;
        if (!edited) {
            // Edits only touch later records' columns, so an unedited record's line is its line as
            // read, shifted by what the edited records before it changed, which scannedLine
            // carries.
            scannedLine +=
                qint32(QStringView(text).sliced(scanned, record.start - scanned).count(u'\n'));
            scanned = record.start;
            moved.append({record.place, scannedLine});
            continue;
        }
        // Copy the unedited run up to this record; this also sets line to where this record now
        // starts.
        endRun(record.start);
        if (record.removed) {
            moved.append({record.place, -1});
        } else {
            moved.append({record.place, line});
            const qsizetype from = result.size();
            qsizetype pos = record.start;
            // Text between and after the changed columns comes from the original, each changed
            // column from its raw.
            for (const Column &column : record.columns) {
                if (!column.changed)
                    continue;
                result += QStringView(text).sliced(pos, column.start - pos);
                result += column.raw;
                pos = column.end;
            }
            result += QStringView(text).sliced(pos, record.end - pos);
            // line advances by the LFs of the record as written, which differ from the original
            // when a quoted column gained or lost line breaks.
            line += qint32(QStringView(result).sliced(from).count(u'\n'));
        }
        if (!record.after.isEmpty()) {
            // New records after this one end as it ended; a record with no line end of its own
            // gets lineEnd.
            const QString own = text.sliced(record.contentEnd, record.end - record.contentEnd);
            insert(record.after, own.isEmpty() ? lineEnd : own);
        }
        // Both cursors resume after this record's line end, at the line reached.
        runStart = scanned = record.end;
        runLine = scannedLine = line;
    }
    // The last run reaches the end of the records; appended records follow it, then the text after
    // the records.
    endRun(recordsEnd);
    if (!appended.isEmpty())
        insert(appended, lineEnd);
    result += QStringView(text).sliced(recordsEnd);
}

void RecordRewrite::buildKvtml()
{
    // A span [start, end) of the original text and what replaces it; an insertion has start equal
    // to end.
    struct Replacement
    {
        qsizetype start;
        qsizetype end;
        QString text;
    };
    QList<Replacement> replacements;
    // An element alone on its lines goes with them.
    const auto takeOut = [&](qsizetype start, qsizetype end) {
        // With only blanks before the element on its line and only blanks after it to the line's
        // end, the whole line, LF included, is removed; otherwise just the element, so a shared
        // line keeps the rest.
        const qsizetype from = lineStart(start);
        const qsizetype to = afterLine(end);
        const QStringView rest = QStringView(text).sliced(end, to - end).trimmed();
        if (isBlankRun(QStringView(text).sliced(from, start - from)) && rest.isEmpty())
            replacements.append({from, to, QString()});
        else
            replacements.append({start, end, QString()});
    };
    // New entries after the element at [start, end), or before the end of the entries.
    const auto insertAfter = [&](qsizetype start, qsizetype end, const QList<NewRecord> &added) {
        QString indent;
        qsizetype pos = end;
        bool ownLines = false;
        // start < 0: no entry to follow, so the entries go before the closing tag of the entries;
        // when that tag starts its line, on lines of their own, indented one space deeper than the
        // tag.
        if (start < 0) {
            const qsizetype from = lineStart(entriesClose);
            ownLines = isBlankRun(QStringView(text).sliced(from, entriesClose - from));
            pos = ownLines ? from : entriesClose;
            if (ownLines)
                indent = text.sliced(from, entriesClose - from) + u' ';
        } else {
            const qsizetype from = lineStart(start);
            const qsizetype to = afterLine(end);
            // New entries get lines of their own only when the element ends its line with an LF,
            // taking its indent if only blanks precede it; otherwise they follow it on the same
            // line.
            ownLines = QStringView(text).sliced(end, to - end).trimmed().isEmpty() && to > end &&
                       text.at(to - 1) == u'\n';
            if (ownLines) {
                pos = to;
                if (isBlankRun(QStringView(text).sliced(from, start - from)))
                    indent = text.sliced(from, start - from);
            }
        }
        QString in;
        for (const NewRecord &record : added)
            in += ownLines ? indent + newRecord(record) + lineEnd : newRecord(record);
        replacements.append({pos, pos, in});
    };
    // XML places count entries from 1 in their new order, new ones counted where they go.
    qint32 place = 0;
    for (const Record &record : std::as_const(records)) {
        if (record.removed) {
            moved.append({record.place, -1});
            takeOut(record.start, record.end);
            // References to a removed entry by its id go with it; an entry without an id removes
            // none.
            for (const Reference &reference : std::as_const(references))
                if (!record.id.isEmpty() && reference.id == record.id && reference.end > 0)
                    takeOut(reference.start, reference.end);
        } else {
            moved.append({record.place, ++place});
            for (const Column &column : record.columns) {
                if (!column.changed)
                    continue;
                // For a self-closing element, column.start is at its "/>"; those two characters
                // become ">", the new text and a closing tag with the element's name.
                if (column.selfClosing)
                    replacements.append(
                        {column.start, column.start + 2,
                         u'>' + column.raw + QStringLiteral("</") + column.name + u'>'});
                else
                    replacements.append({column.start, column.end, column.raw});
            }
        }
        for (const NewRecord &added : record.after)
            written[added.edit] = ++place;
        if (!record.after.isEmpty())
            insertAfter(record.start, record.end, record.after);
    }
    for (const NewRecord &added : std::as_const(appended))
        written[added.edit] = ++place;
    if (!appended.isEmpty()) {
        if (records.isEmpty())
            insertAfter(-1, -1, appended);
        else
            insertAfter(records.last().start, records.last().end, appended);
    }
    // Sorted by start; stable, so replacements starting at the same point keep the order they were
    // added in. The splice below needs the spans not to overlap.
    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const Replacement &a, const Replacement &b) { return a.start < b.start; });
    result.clear();
    qsizetype pos = 0;
    // The gaps between replacements are copied from text; each replacement moves pos past what it
    // replaced.
    for (const Replacement &replacement : std::as_const(replacements)) {
        result += QStringView(text).sliced(pos, replacement.start - pos);
        result += replacement.text;
        pos = replacement.end;
    }
    result += QStringView(text).sliced(pos);
}
