/*
 * Drives DictionaryRewriter against small dictionaries of four kinds: tab-separated text, CSV,
 * Anki text exports and KDE vocabulary documents. It checks the exact bytes written, the pairs the
 * program's own readers then find, and the place each edit lands on. Each data-driven slot takes
 * its rows from its _data twin, and those rows build RecordEdit values with the helpers in the
 * unnamed namespace. File checks write the dictionary into a QTemporaryDir, take a FileSeen
 * snapshot and call apply(), which returns an empty string on success or a refusal text; after a
 * refusal the file must be untouched. placesAfter() and placesAsRead() work on bytes alone,
 * through rewrite() and DictionaryText, with no file.
 */
#include "dictionarydata.h"
#include "vocabulary/ankitextreader.h"
#include "vocabulary/csvreader.h"
#include "vocabulary/delimitedtext.h"
#include "vocabulary/dictionarychunk.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/dictionaryrewriter.h"
#include "vocabulary/dictionarytext.h"
#include "vocabulary/wordpairs.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Edits of words written back into the files they came from: the bytes after each edit, what the
// program's own readers then read, and the files that are never written.
class TestDictionaryRewriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each slot that has a _data twin once per row added there, and QFETCH reads that
    // row's columns; slots without a twin run once.
    void rewrite_data();
    void rewrite();
    void refused_data();
    void refused();
    void fileRefused_data();
    void fileRefused();
    void changedByAnother();
    void diskFull();
    void newFile();
    void placesAfter();
    void placesAsRead_data();
    void placesAsRead();
};

// Registration lets these types be table columns and QFETCH values; the Edits column, a QList of
// RecordEdit, depends on RecordEdit being registered here.
Q_DECLARE_METATYPE(RecordEdit)
Q_DECLARE_METATYPE(DictionaryFormat::Kind)

namespace {
using Kind = DictionaryFormat::Kind;
using Edits = QList<RecordEdit>;

// The builders fill RecordEdit by position: kind, place, back, word, new word, translations. With
// back set, the edit addresses the word on the translation side, as the backward rows show.
RecordEdit rename(qint32 place, const QString &word, const QString &newWord, bool back = false)
{
    return {RecordEdit::RenameWord, place, back, word, newWord, {}};
}
RecordEdit remove(qint32 place, const QString &word, bool back = false)
{
    return {RecordEdit::RemoveWord, place, back, word, {}, {}};
}
RecordEdit translate(qint32 place, const QString &word, const QStringList &to, bool back = false)
{
    return {RecordEdit::SetTranslations, place, back, word, {}, to};
}
// An append names no existing record, so its place is 0. The new word goes into the new-word slot
// and the old word is left empty.
RecordEdit append(const QString &word, const QStringList &to, bool back = false)
{
    return {RecordEdit::Append, 0, back, {}, word, to};
}

QByteArray utf8(const char *text)
{
    return QByteArray(text);
}
QByteArray utf16(const QString &text, bool littleEndian)
{
    // Starts with the byte order mark for the chosen order, then writes each UTF-16 code unit as
    // two bytes: for д, U+0434, little-endian gives 34 04 and big-endian gives 04 34.
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1}
                              : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}
// Latin letters and Russian ones only, in Windows-1251.
QByteArray cp1251(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        // ASCII passes through unchanged. А through я (U+0410 to U+044F) map in order onto 0xC0 to
        // 0xFF, so д, U+0434, becomes 0xC0 + 0x24 = 0xE4. ё is the one letter outside that run and
        // gets its own byte. Other characters are outside what this helper handles.
        if (c.unicode() < 0x80)
            bytes += char(c.unicode());
        else if (c == u'ё')
            bytes += '\xB8';
        else
            bytes += char(0xC0 + (c.unicode() - 0x0410));
    }
    return bytes;
}

// The pairs the program's reader of kind reads from bytes, as pairsOf() gives them.
QStringList readBack(const QByteArray &bytes, Kind kind)
{
    // Text dictionaries go through the same probe the reader uses, so a BOM, UTF-16 or
    // Windows-1251 file is decoded as the program would decode it. Decoding starts at
    // probe.textStart, and only then is the chunk parsed.
    if (kind == DictionaryFormat::Tab) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const DictionaryReader::Probe probe = DictionaryReader::probe(buffer);
        DictionaryChunk chunk;
        chunk.parse(DictionaryReader::decode(probe.encoding, bytes.sliced(probe.textStart)), u";");
        return pairsOf(chunk);
    }
    // The other kinds are read by DictionaryLoader::readPairs into a WordPairs and listed in the
    // same form as the tab branch, so every row states its pairs one way.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    WordPairs pairs;
    DictionaryLoader::readPairs(kind, buffer, pairs);
    return pairsOf(pairs.all());
}

const char *const kvtmlDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">
<kvtml version="2.0">
 <identifiers>
  <identifier id="0"><name>English</name></identifier>
  <identifier id="1"><name>Русский</name></identifier>
 </identifiers>
 <entries>
  <entry id="0">
   <translation id="0">
    <text>house;home</text>
   </translation>
   <translation id="1">
    <text>дом</text>
   </translation>
  </entry>
  <entry id="1">
   <translation id="0"><text>cat &amp; dog</text></translation>
   <translation id="1"><text>кошка</text></translation>
  </entry>
 </entries>
 <lessons>
  <container>
   <name>Урок</name>
   <entry id="0"/>
   <entry id="1"/>
  </container>
 </lessons>
</kvtml>
)";

QByteArray replaced(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    // Aborts the whole run when from is absent, so a mistyped expectation fails loudly instead of
    // quietly equalling the input; every occurrence of from is replaced.
    if (!bytes.contains(from))
        qFatal("no %s in the test's file", from.constData());
    return bytes.replace(from, to);
}
} // namespace

void TestDictionaryRewriter::rewrite_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QList<qint32>>("places");

    // The places column is what placesWritten() reports per edit: where the edited word stands
    // after the rewrite, or -1 once removed. For line-based kinds a place is the line a record
    // starts on, so in lf house is at 1 and cat at 2.
    const Kind tab = DictionaryFormat::Tab;
    const QByteArray lf = "house;home\tдом\ncat\tкошка\n";
    QTest::newRow("variant renamed in its column")
        << tab << lf << Edits{rename(1, "house", "hause")} << utf8("hause;home\tдом\ncat\tкошка\n")
        << QStringList{"hause;home: дом", "cat: кошка"} << QList<qint32>{1};
    QTest::newRow("translations of a word alone in its column")
        << tab << lf << Edits{translate(2, "cat", {"кот", "кошка"})}
        << utf8("house;home\tдом\ncat\tкот;кошка\n")
        << QStringList{"house;home: дом", "cat: кот;кошка"} << QList<qint32>{2};
    // Only home gets new translations, so it leaves house;home and becomes its own line right
    // after, at place 2, while house keeps дом.
    QTest::newRow("translations of a variant: a record of its own after")
        << tab << lf << Edits{translate(1, "home", {"жильё"})}
        << utf8("house\tдом\nhome\tжильё\ncat\tкошка\n")
        << QStringList{"house: дом", "home: жильё", "cat: кошка"} << QList<qint32>{2};
    QTest::newRow("variant removed")
        << tab << lf << Edits{remove(1, "house")} << utf8("home\tдом\ncat\tкошка\n")
        << QStringList{"home: дом", "cat: кошка"} << QList<qint32>{-1};
    QTest::newRow("last variant removed: the line goes")
        << tab << lf << Edits{remove(2, "cat")} << utf8("house;home\tдом\n")
        << QStringList{"house;home: дом"} << QList<qint32>{-1};
    QTest::newRow("appended") << tab << lf << Edits{append("dog", {"собака", "пёс"})}
                              << utf8("house;home\tдом\ncat\tкошка\ndog\tсобака;пёс\n")
                              << QStringList{"house;home: дом", "cat: кошка", "dog: собака;пёс"}
                              << QList<qint32>{3};
    QTest::newRow("backward: the translation renamed")
        << tab << lf << Edits{rename(1, "дом", "жилище", true)}
        << utf8("house;home\tжилище\ncat\tкошка\n")
        << QStringList{"house;home: жилище", "cat: кошка"} << QList<qint32>{1};
    // Setting the translations of дом to house alone drops home from that record's word column.
    QTest::newRow("backward: translations of a translation")
        << tab << lf << Edits{translate(1, "дом", {"house"}, true)}
        << utf8("house\tдом\ncat\tкошка\n") << QStringList{"house: дом", "cat: кошка"}
        << QList<qint32>{1};
    QTest::newRow("several edits, later lines moved")
        << tab << lf
        << Edits{translate(1, "home", {"жильё"}), rename(2, "cat", "kitten"), append("a", {"б"})}
        << utf8("house\tдом\nhome\tжильё\nkitten\tкошка\na\tб\n")
        << QStringList{"house: дом", "home: жильё", "kitten: кошка", "a: б"}
        << QList<qint32>{2, 3, 4};

    // A UTF-8 BOM, CR LF line ends and no final line end. The rows below check that the BOM and CR
    // LF survive, and that an append or split joins lines with CR LF without adding an end after
    // the last one.
    const QByteArray crlf = "\xEF\xBB\xBFhouse;home\tдом\r\ncat\tкошка";
    QTest::newRow("BOM, CR LF, no last line end: renamed")
        << tab << crlf << Edits{rename(2, "cat", "kitten")}
        << utf8("\xEF\xBB\xBFhouse;home\tдом\r\nkitten\tкошка")
        << QStringList{"house;home: дом", "kitten: кошка"} << QList<qint32>{2};
    QTest::newRow("BOM, CR LF, no last line end: appended")
        << tab << crlf << Edits{append("dog", {"собака"})}
        << utf8("\xEF\xBB\xBFhouse;home\tдом\r\ncat\tкошка\r\ndog\tсобака")
        << QStringList{"house;home: дом", "cat: кошка", "dog: собака"} << QList<qint32>{3};
    QTest::newRow("BOM, CR LF, no last line end: variant split")
        << tab << crlf << Edits{translate(1, "home", {"жильё"})}
        << utf8("\xEF\xBB\xBFhouse\tдом\r\nhome\tжильё\r\ncat\tкошка")
        << QStringList{"house: дом", "home: жильё", "cat: кошка"} << QList<qint32>{2};
    QTest::newRow("BOM, CR LF, no last line end: last line removed")
        << tab << crlf << Edits{remove(2, "кошка", true)} << utf8("\xEF\xBB\xBFhouse;home\tдом\r\n")
        << QStringList{"house;home: дом"} << QList<qint32>{-1};
    // Line ends differ per line. The appended line is joined with CR LF, as the first line ends,
    // and still no end follows it.
    QTest::newRow("mixed line ends kept")
        << tab << utf8("a\tb\r\nc\td\ne\tf") << Edits{rename(2, "c", "x"), append("g", {"h"})}
        << utf8("a\tb\r\nx\td\ne\tf\r\ng\th") << QStringList{"a: b", "x: d", "e: f", "g: h"}
        << QList<qint32>{2, 4};
    // Trailing empty lines stay last: the append goes after the last record and before them.
    QTest::newRow("empty lines at the end: appended before them")
        << tab << utf8("a\tb\n\n\n") << Edits{append("c", {"d"})} << utf8("a\tb\nc\td\n\n\n")
        << QStringList{"a: b", "c: d"} << QList<qint32>{2};
    QTest::newRow("a broken line and what follows it stay unread")
        << tab << utf8("a\tb\nbroken\nc\td\n") << Edits{append("n", {"m"})}
        << utf8("a\tb\nn\tm\nbroken\nc\td\n") << QStringList{"a: b", "n: m"} << QList<qint32>{2};
    // Only the variant's text is replaced: the spaces around variants and columns stay, while
    // readBack trims them.
    QTest::newRow("blanks around variants kept")
        << tab << utf8(" house ; home \t дом ;жильё\n") << Edits{rename(1, "home", "flat")}
        << utf8(" house ; flat \t дом ;жильё\n") << QStringList{"house;flat: дом;жильё"}
        << QList<qint32>{1};

    const QString russian = QStringLiteral("house\tдом\ncat\tкошка\n");
    QTest::newRow("Windows-1251") << tab << cp1251(russian)
                                  << Edits{rename(1, "дом", "жилище", true)}
                                  << cp1251(QStringLiteral("house\tжилище\ncat\tкошка\n"))
                                  << QStringList{"house: жилище", "cat: кошка"} << QList<qint32>{1};
    QTest::newRow("UTF-16 LE, CR LF")
        << tab << utf16(QStringLiteral("house\tдом\r\ncat\tкошка\r\n"), true)
        << Edits{rename(2, "cat", "кот"), append("ёж", {"hedgehog"})}
        << utf16(QStringLiteral("house\tдом\r\nкот\tкошка\r\nёж\thedgehog\r\n"), true)
        << QStringList{"house: дом", "кот: кошка", "ёж: hedgehog"} << QList<qint32>{2, 3};
    QTest::newRow("UTF-16 BE") << tab << utf16(russian, false) << Edits{remove(1, "house")}
                               << utf16(QStringLiteral("cat\tкошка\n"), false)
                               << QStringList{"cat: кошка"} << QList<qint32>{-1};

    const Kind csv = DictionaryFormat::Csv;
    const QByteArray table = "word,translation\nhouse,дом\n\"cat, big\",\"кошка\"\"s\"\n";
    QTest::newRow("CSV: plain field")
        << csv << table << Edits{rename(2, "house", "hause")} << replaced(table, "house,", "hause,")
        << QStringList{"hause: дом", "cat, big: кошка\"s"} << QList<qint32>{2};
    QTest::newRow("CSV: quoted field stays quoted")
        << csv << table << Edits{rename(3, "cat, big", "big cat")}
        << replaced(table, "\"cat, big\"", "\"big cat\"")
        << QStringList{"house: дом", "big cat: кошка\"s"} << QList<qint32>{3};
    // New translations are joined by ';' into one field. Because that text has a comma and quotes,
    // the field is quoted and its inner quotes are doubled.
    QTest::newRow("CSV: a field that needs quotes gets them")
        << csv << table << Edits{translate(2, "house", {"дом, здание", "\"жильё\""})}
        << replaced(table, ",дом\n", ",\"дом, здание;\"\"жильё\"\"\"\n")
        << QStringList{"house: дом, здание;\"жильё\"", "cat, big: кошка\"s"} << QList<qint32>{2};
    QTest::newRow("CSV: appended after the last row")
        << csv << table << Edits{append("dog", {"собака"})} << table + "dog,собака\n"
        << QStringList{"house: дом", "cat, big: кошка\"s", "dog: собака"} << QList<qint32>{4};
    const QByteArray multiLine = "a,\"line1\r\nline2\"\r\nb,c\r\n";
    QTest::newRow("CSV: a record over two lines, CR LF")
        << csv << multiLine << Edits{rename(3, "b", "x")} << utf8("a,\"line1\r\nline2\"\r\nx,c\r\n")
        << QStringList{"a: line1 line2", "x: c"} << QList<qint32>{3};
    QTest::newRow("CSV: a record over two lines removed")
        << csv << multiLine << Edits{remove(1, "a"), rename(3, "b", "x")} << utf8("x,c\r\n")
        << QStringList{"x: c"} << QList<qint32>{-1, 1};
    // With semicolons as the separator, the translation field keeps its quotes even though house
    // alone would not need them.
    QTest::newRow("CSV: semicolons")
        << csv << utf8("слово;перевод\nдом;\"house;home\"\n")
        << Edits{translate(2, "дом", {"house"})} << utf8("слово;перевод\nдом;\"house\"\n")
        << QStringList{"дом: house"} << QList<qint32>{2};

    const Kind anki = DictionaryFormat::AnkiText;
    const QByteArray export_ = "#separator:tab\n#html:true\n#notetype column:1\n"
                               "Basic\thouse &amp; home\tдом\nBasic\t<b>cat</b>\tкошка\n";
    QTest::newRow("Anki: a field with a reference written whole")
        << anki << export_ << Edits{rename(4, "house & home", "house & flat")}
        << replaced(export_, "house &amp; home", "house &amp; flat")
        << QStringList{"house & flat: дом", "cat: кошка"} << QList<qint32>{4};
    // A renamed field loses its markup and only the plain text is written; untouched fields keep
    // theirs.
    QTest::newRow("Anki: markup replaced by the text")
        << anki << export_ << Edits{rename(5, "cat", "kitten")}
        << replaced(export_, "<b>cat</b>", "kitten")
        << QStringList{"house & home: дом", "kitten: кошка"} << QList<qint32>{5};
    QTest::newRow("Anki: new text escaped")
        << anki << export_ << Edits{rename(4, "дом", "дом<1>", true)}
        << replaced(export_, "\tдом\n", "\tдом&lt;1&gt;\n")
        << QStringList{"house & home: дом<1>", "cat: кошка"} << QList<qint32>{4};
    // The appended row has an empty note type column, and readBack still reads it as dog: собака.
    QTest::newRow("Anki: appended, headers untouched")
        << anki << export_ << Edits{append("dog", {"собака"})} << export_ + "\tdog\tсобака\n"
        << QStringList{"house & home: дом", "cat: кошка", "dog: собака"} << QList<qint32>{6};
    QTest::newRow("Anki: row removed") << anki << export_ << Edits{remove(4, "house & home")}
                                       << replaced(export_, "Basic\thouse &amp; home\tдом\n", "")
                                       << QStringList{"cat: кошка"} << QList<qint32>{-1};

    // KDE places count entries in document order, not lines. Translation id 0 is the word side and
    // id 1 the translation side.
    const Kind kvtml = DictionaryFormat::Kvtml;
    const QByteArray kde = kvtmlDocument;
    QTest::newRow("KDE: variant renamed")
        << kvtml << kde << Edits{rename(1, "house", "hause")}
        << replaced(kde, "<text>house;home", "<text>hause;home")
        << QStringList{"hause;home: дом", "cat & dog: кошка"} << QList<qint32>{1};
    QTest::newRow("KDE: text escaped")
        << kvtml << kde << Edits{rename(2, "cat & dog", "cat & <mouse>")}
        << replaced(kde, "cat &amp; dog", "cat &amp; &lt;mouse&gt;")
        << QStringList{"house;home: дом", "cat & <mouse>: кошка"} << QList<qint32>{2};
    // The split variant becomes a new entry with id 2, written on one line right after its source
    // entry. As the second entry, it gets place 2.
    QTest::newRow("KDE: variant split into an entry after")
        << kvtml << kde << Edits{translate(1, "home", {"жильё"})}
        << replaced(replaced(kde, "house;home", "house"), "  </entry>\n  <entry id=\"1\">",
                    "  </entry>\n  <entry id=\"2\"><translation id=\"0\"><text>home</text>"
                    "</translation><translation id=\"1\"><text>жильё</text></translation>"
                    "</entry>\n  <entry id=\"1\">")
        << QStringList{"house: дом", "home: жильё", "cat & dog: кошка"} << QList<qint32>{2};
    // Removing the entry also removes its reference inside the lesson container, so the lesson
    // lists no missing id.
    QTest::newRow("KDE: entry removed with its lessons' references")
        << kvtml << kde << Edits{remove(2, "кошка", true)}
        << replaced(replaced(kde,
                             "  <entry id=\"1\">\n   <translation id=\"0\"><text>cat &amp; "
                             "dog</text></translation>\n   <translation "
                             "id=\"1\"><text>кошка</text></translation>\n  </entry>\n",
                             ""),
                    "   <entry id=\"1\"/>\n", "")
        << QStringList{"house;home: дом"} << QList<qint32>{-1};
    // An appended entry goes last in entries, with id 2, written on one line like a split.
    QTest::newRow("KDE: appended")
        << kvtml << kde << Edits{append("dog", {"собака"})}
        << replaced(kde, "  </entry>\n </entries>",
                    "  </entry>\n  <entry id=\"2\"><translation id=\"0\"><text>dog</text>"
                    "</translation><translation id=\"1\"><text>собака</text></translation>"
                    "</entry>\n </entries>")
        << QStringList{"house;home: дом", "cat & dog: кошка", "dog: собака"} << QList<qint32>{3};
    QTest::newRow("KDE: translations set")
        << kvtml << kde << Edits{translate(2, "cat & dog", {"кошка", "собака"})}
        << replaced(kde, "<text>кошка</text>", "<text>кошка;собака</text>")
        << QStringList{"house;home: дом", "cat & dog: кошка;собака"} << QList<qint32>{2};
}

void TestDictionaryRewriter::rewrite()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, before);
    QFETCH(Edits, edits);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, pairs);
    QFETCH(QList<qint32>, places);

    // Through a file, as the view writes it.
    QTemporaryDir folder;
    // Each kind gets its own file name inside the temporary folder, which is removed with its
    // contents when the slot ends.
    const QString path = folder.filePath(kind == DictionaryFormat::Csv     ? "words.csv"
                                         : kind == DictionaryFormat::Kvtml ? "words.kvtml"
                                                                           : "words.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();
    // A mode other than the one a new file gets, so the final check notices a rewrite that leaves
    // a freshly created file's default mode.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    DictionaryRewriter rewriter;
    // An empty string means every edit was written. The snapshot is taken just before, so no
    // change by another program is expected.
    QCOMPARE(rewriter.apply(path, kind, FileSeen::of(path), edits), QString());
    QVERIFY(!rewriter.changedSince());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    // The hex comparison runs first so a mismatch prints readable bytes; the raw comparison then
    // checks the same thing exactly.
    QCOMPARE(QString::fromUtf8(written.toHex(' ')), QString::fromUtf8(after.toHex(' ')));
    QCOMPARE(written, after);
    // The program's own reading of the result, so bytes that match but read differently would
    // still fail.
    QCOMPARE(readBack(written, kind), pairs);
    QCOMPARE(rewriter.placesWritten(), places);
    // The file stays the learner's: its permissions as they were.
    QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::ReadUser | QFile::WriteUser);
}

void TestDictionaryRewriter::refused_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<QString>("reason");

    const Kind tab = DictionaryFormat::Tab;
    const QByteArray lf = "house;home\tдом\ncat\tкошка\n";
    // A package kind is refused as a whole, whatever edit is asked.
    QTest::newRow("Anki package") << DictionaryFormat::AnkiPackage << QByteArray("PK")
                                  << Edits{rename(1, "a", "b")} << "колоды Anki изменяются в Anki";
    QTest::newRow("TAB in a word") << tab << lf << Edits{rename(1, "house", "ho\tuse")}
                                   << "«ho\tuse»: в слове не может быть табуляции, перевода "
                                      "строки и других управляющих знаков, а по его краям — "
                                      "пробелов";
    QTest::newRow("line break in a translation")
        << tab << lf << Edits{translate(2, "cat", {"кош\nка"})}
        << "«кош\nка»: в слове не может быть табуляции, перевода строки и других управляющих "
           "знаков, а по его краям — пробелов";
    QTest::newRow("separator in a word")
        << tab << lf << Edits{append("a;b", {"c"})}
        << "«a;b»: точка с запятой разделяет варианты и не может быть частью слова";
    QTest::newRow("empty word") << tab << lf << Edits{rename(1, "house", " ")} << "пустое слово";
    QTest::newRow("no translation")
        << tab << lf << Edits{append("dog", {})} << "«dog»: нет перевода";
    // 98 x's plus ;home make a column of 103 characters, over the limit of 100 in the message,
    // even though the word alone is under it.
    QTest::newRow("column too long")
        << tab << lf << Edits{rename(1, "house", QString(98, u'x'))}
        << QStringLiteral("«%1;home»: длиннее 100 знаков").arg(QString(98, u'x'));
    // Here the word is only 40 characters, but the 60 leading blanks are kept and counted: 60 + 40
    // + 5 = 105. The message quotes the column with its blanks.
    QTest::newRow("column too long with the blanks around it")
        << tab << QByteArray(QByteArray(60, ' ') + "house;home\tдом\n")
        << Edits{rename(1, "house", QString(40, u'x'))}
        << QStringLiteral("«%1%2;home»: длиннее 100 знаков")
               .arg(QString(60, u' '), QString(40, u'x'));
    // A word that is not at the given place is taken as a sign the file changed, and so is a place
    // past the last record.
    QTest::newRow("word not where it was read") << tab << lf << Edits{rename(2, "house", "x")}
                                                << "слова «house» нет в записи 2: файл изменён?";
    QTest::newRow("no such record")
        << tab << lf << Edits{remove(7, "house")} << "слова «house» нет в записи 7: файл изменён?";
    // The first edit is valid, but the control character in the second refuses the whole batch.
    // refused() then checks the file is byte for byte as before, so nothing is partly written.
    QTest::newRow("a later edit refused: none is written")
        << tab << lf << Edits{rename(1, "house", "hause"), rename(2, "cat", "c\x01t")}
        << "«c\x01t»: в слове не может быть табуляции, перевода строки и других управляющих "
           "знаков, "
           "а по его краям — пробелов";
    // ü has no byte in Windows-1251, so the file's own encoding cannot hold the new word.
    QTest::newRow("Windows-1251 cannot hold it")
        << tab << cp1251(QStringLiteral("house\tдом\n")) << Edits{rename(1, "house", "Haus über")}
        << "«Haus über» нельзя записать в кодировке файла";
    // These edits would produce bytes the readers take differently: a first row that changes the
    // detected CSV separator or becomes a header, or text that the probe would decode another way.
    const QString readOtherwise = QStringLiteral(
        "после этой правки файл читался бы иначе (кодировка, разделитель столбцов, заголовки): "
        "она не записана");
    QTest::newRow("CSV: the first row would change the separator")
        << DictionaryFormat::Csv << QByteArray("a;b\nc;d\n")
        << Edits{rename(1, "a", "x,y"), rename(1, "b", "p,q", true)} << readOtherwise;
    QTest::newRow("Windows-1251 that would read as UTF-8")
        << tab << QByteArray("\xD0\xB4\tx\n\xE4\xEE\xEC\tdom\n") << Edits{remove(2, "dom", true)}
        << readOtherwise;
    QTest::newRow("CSV: the first row would become a header")
        << DictionaryFormat::Csv << QByteArray("a,b\nc,d\n")
        << Edits{rename(1, "a", "word"), rename(1, "b", "translation", true)} << readOtherwise;
    // In a file with html on, a field holding a sound reference would read as something other than
    // its text.
    QTest::newRow("Anki: a sound reference in a field with markup")
        << DictionaryFormat::AnkiText << QByteArray("#html:true\na\tb\n")
        << Edits{rename(2, "a", "[sound:a.mp3]")}
        << "«[sound:a.mp3]»: в этом файле это прочлось бы иначе";
    // A byte the probe cannot decode makes the whole file refused, whatever the edit.
    QTest::newRow("a byte no encoding reads")
        << tab << QByteArray("a\tb\x98\n") << Edits{rename(1, "a", "c")}
        << "в файле есть байты, которые не прочесть как текст: он не изменяется, чтобы не "
           "испортить их";
    // Documents that declare entities, or that declare an encoding other than UTF-8, are refused
    // whatever the edit.
    QTest::newRow("KDE document with entities")
        << DictionaryFormat::Kvtml
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE kvtml [<!ENTITY a \"b\">]><kvtml "
                      "version=\"2.0\"></kvtml>")
        << Edits{rename(1, "a", "b")} << "сущности XML не поддерживаются";
    QTest::newRow("KDE document in another encoding")
        << DictionaryFormat::Kvtml
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><kvtml "
                      "version=\"2.0\"></kvtml>")
        << Edits{rename(1, "a", "b")} << "документы KDE изменяются, только когда они в UTF-8";
}

// A refused edit leaves the file as it was, to the byte and to its time.
void TestDictionaryRewriter::refused()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, before);
    QFETCH(Edits, edits);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    const QString path = folder.filePath("words.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();
    // The snapshot is compared again at the end; equality means the file was neither written nor
    // replaced.
    const FileSeen seen = FileSeen::of(path);
    DictionaryRewriter rewriter;
    QCOMPARE(rewriter.apply(path, kind, seen, edits), reason);
    QVERIFY(!rewriter.changedSince());
    QVERIFY(FileSeen::of(path) == seen);
    // Only the original file remains, hidden files included, so no temporary or backup copy was
    // left behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"words.txt"});
}

void TestDictionaryRewriter::fileRefused_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("reason");
    // Each setUp string names a state that fileRefused() puts words.txt or its folder into before
    // the same rename; a FIFO and a folder share one refusal text.
    QTest::newRow("read-only") << "read-only"
                               << "файл «words.txt» только для чтения";
    QTest::newRow("link") << "link"
                          << "«words.txt» — ссылка на другой файл: через ссылки словари не "
                             "изменяются";
    QTest::newRow("FIFO") << "fifo"
                          << "«words.txt» — не обычный файл";
    QTest::newRow("folder") << "folder"
                            << "«words.txt» — не обычный файл";
    QTest::newRow("locked") << "locked"
                            << "файл «words.txt» занят другой программой";
    QTest::newRow("office lock file") << "lock file"
                                      << "файл «words.txt» занят другой программой";
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "в папку файла «words.txt» нельзя писать";
}

void TestDictionaryRewriter::fileRefused()
{
    QFETCH(QString, setUp);
    QFETCH(QString, reason);

    QTemporaryDir folder;
    const QString path = folder.filePath("words.txt");
    const QString target = folder.filePath("target.txt");
    const QByteArray bytes = "house\tдом\n";
    {
        QFile file(setUp == "link" ? target : path);
        if (setUp == "fifo") {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (setUp == "folder") {
            QVERIFY(QDir(folder.path()).mkdir("words.txt"));
        } else {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
    }
    // words.txt becomes a symbolic link to target.txt, so the rewriter sees a link at path.
    if (setUp == "link")
        QVERIFY(QFile::link(target, path));
    // The snapshot is taken once the path exists, before the read-only, lock and folder states are
    // applied.
    const FileSeen seen = FileSeen::of(path);
    int holder = -1;
    if (setUp == "read-only")
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
    if (setUp == "locked") {
        // Another program's lock: an open file of its own, locked.
        holder = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        QVERIFY(holder >= 0);
        // flock on a descriptor of the test's own holds an exclusive lock, which the rewriter must
        // report as another program's hold on the file.
        QCOMPARE(flock(holder, LOCK_EX), 0);
    }
    if (setUp == "lock file") {
        // An empty office-style lock file beside words.txt; it stays in the folder while apply
        // runs.
        QFile lock(folder.filePath(".~lock.words.txt#"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
    }
    // Read and execute only: the file inside stays writable, but nothing new can be created in the
    // folder.
    if (setUp == "read-only folder")
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                         QFile::ReadUser | QFile::ExeUser));

    DictionaryRewriter rewriter;
    QCOMPARE(rewriter.apply(path, DictionaryFormat::Tab, seen, {rename(1, "house", "hause")}),
             reason);
    QVERIFY(!rewriter.changedSince());
    // A writable folder is restored for every setUp so the checks below and the temporary folder's
    // removal work. The lock is released only after apply.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (holder >= 0)
        ::close(holder);
    // A FIFO would block a read and a folder has no bytes, so only regular files are compared; for
    // the link, the target holds the bytes.
    if (setUp != "fifo" && setUp != "folder") {
        QFile file(setUp == "link" ? target : path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }
    // Whatever the setUp, no copy named with a trailing ~ may be left beside the file.
    QVERIFY(!QFileInfo::exists(folder.filePath("words.txt~")));
}

void TestDictionaryRewriter::changedByAnother()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("words.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("house\tдом\n");
    file.close();
    // The file is rewritten at the same size, so only something other than its length can tell the
    // two versions apart.
    const FileSeen seen = FileSeen::of(path);
    // Another program writes the file again, the same size.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("mouse\tдом\n");
    file.close();
    DictionaryRewriter rewriter;
    QCOMPARE(rewriter.apply(path, DictionaryFormat::Tab, seen, {rename(1, "house", "hause")}),
             QString("файл «words.txt» изменён другой программой"));
    // changedSince() marks this refusal as caused by another program, apart from the other
    // refusals, after which it stays false in the tests above.
    QVERIFY(rewriter.changedSince());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("mouse\tдом\n"));
    file.close();
    // Gone since it was read.
    QVERIFY(file.remove());
    // The same old snapshot against a missing file gives a different refusal, and it too counts as
    // a change.
    QCOMPARE(rewriter.apply(path, DictionaryFormat::Tab, seen, {rename(1, "house", "hause")}),
             QString("файла «words.txt» больше нет"));
    QVERIFY(rewriter.changedSince());
    QVERIFY(!QFileInfo::exists(path));
}

// A write that fails as on a full disk (here: beyond the largest file this process may write).
void TestDictionaryRewriter::diskFull()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("words.txt");
    // Each line is 13 bytes in UTF-8 (5 + 1 + 6 + 1), 13000 in all, far past the 4096-byte limit
    // set below, so any write at or beyond 4096 bytes fails.
    const QByteArray bytes = QByteArray("house\tдом\n").repeated(1000);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const FileSeen seen = FileSeen::of(path);

    rlimit before = {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Ignoring SIGXFSZ makes an oversized write return an error instead of ending the process; the
    // old handler is kept so it can be restored.
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    DictionaryRewriter rewriter;
    const QString reason =
        rewriter.apply(path, DictionaryFormat::Tab, seen, {append("dog", {"собака"})});
    // Limit and handler are restored before any check, since a failing check returns from the slot
    // at once and would leave the limit in force.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);

    // Only the start of the refusal is compared, and the full reason is printed when it differs.
    QVERIFY2(reason.startsWith(QStringLiteral("файл «words.txt» не запис")), qPrintable(reason));
    QVERIFY(!rewriter.changedSince());
    QVERIFY(FileSeen::of(path) == seen);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"words.txt"});
}

void TestDictionaryRewriter::newFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("new.txt");
    DictionaryRewriter rewriter;
    // With no file at path, a batch of only appends creates one. The backward append puts кошка in
    // the translation column, giving the line cat\tкошка.
    QCOMPARE(rewriter.apply(path, DictionaryFormat::Tab, FileSeen::of(path),
                            {append("dog", {"собака"}), append("кошка", {"cat"}, true)}),
             QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("dog\tсобака\ncat\tкошка\n"));
    QCOMPARE(rewriter.placesWritten(), (QList<qint32>{1, 2}));
    // Only appends make a file; nor is one made for another program's kind.
    const QString other = folder.filePath("other.txt");
    QCOMPARE(
        rewriter.apply(other, DictionaryFormat::Tab, FileSeen::of(other), {rename(1, "a", "b")}),
        QString("файла «other.txt» нет"));
    // A missing CSV file gets the same kind of refusal as a rename on a missing text file, even
    // for an append alone.
    QCOMPARE(rewriter.apply(folder.filePath("x.csv"), DictionaryFormat::Csv,
                            FileSeen::of(folder.filePath("x.csv")), {append("a", {"b"})}),
             QString("файла «x.csv» нет"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"new.txt"});
}

// Where the records read stand after an edit that adds and removes lines.
void TestDictionaryRewriter::placesAfter()
{
    DictionaryRewriter rewriter;
    QString refusal;
    QCOMPARE(rewriter.rewrite("a\tb\nc;d\te\nf\tg\nh\ti\n", DictionaryFormat::Tab,
                              {translate(2, "d", {"x"}), remove(3, "f")}, &refusal),
             QByteArray("a\tb\nc\te\nd\tx\nh\ti\n"));
    QCOMPARE(rewriter.placesWritten(), (QList<qint32>{3, -1}));
    // placeAfter() maps a place as read to where that record starts now. 1 and 2 stay and 3 was
    // removed; 4 stays at 4 because one line was added and one removed before it.
    const QList<qint32> after{rewriter.placeAfter(1), rewriter.placeAfter(2),
                              rewriter.placeAfter(3), rewriter.placeAfter(4)};
    QCOMPARE(after, (QList<qint32>{1, 2, -1, 4}));

    // Removing the first KDE entry by its translation drops that entry, so entry 2 becomes entry
    // 1.
    QVERIFY(
        !rewriter
             .rewrite(kvtmlDocument, DictionaryFormat::Kvtml, {remove(1, "дом", true)}, &refusal)
             .isEmpty());
    QCOMPARE(rewriter.placeAfter(1), -1);
    QCOMPARE(rewriter.placeAfter(2), 1);

    QVERIFY(!rewriter
                 .rewrite("a,\"b\nc\"\nd,e\n", DictionaryFormat::Csv,
                          {append("f", {"g"}), remove(1, "a")}, &refusal)
                 .isEmpty());
    QCOMPARE(rewriter.placeAfter(3), 1);
    QCOMPARE(rewriter.placesWritten(), (QList<qint32>{2, -1}));
}

void TestDictionaryRewriter::placesAsRead_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("bytes");
    // Quoted fields across CR LF and LF, doubled quotes, an empty line, a lone CR and a last line
    // with no end: the cases where a line count can drift.
    QTest::newRow("CSV") << DictionaryFormat::Csv
                         << QByteArray("a,\"b\r\n\"\"c\"\"\"x,d\r\n\r\n\"e\nf\",g\rh\nlast,\"x\"");
    QTest::newRow("CSV, unclosed") << DictionaryFormat::Csv << QByteArray("a;b\nc;\"d\ne;f\n");
    QTest::newRow("Anki") << DictionaryFormat::AnkiText
                          << QByteArray("#separator:Pipe\r\n#html:false\r\na|\"b\r\nc\"|d\r\ne|f");
}

// Records are where the readers find them: the same fields, starting on the same lines.
void TestDictionaryRewriter::placesAsRead()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, bytes);
    DictionaryReader reader(bytes);
    AnkiTextReader::Layout layout;
    // Comma is only the starting value. For CSV the separator is chosen from the first line as
    // CsvReader chooses it, and the layout keeps its default header count.
    QChar separator = u',';
    if (kind == DictionaryFormat::AnkiText) {
        layout = AnkiTextReader::readHeaders(reader);
        separator = layout.separator;
    } else {
        separator = CsvReader::separatorOf(QString::fromUtf8(bytes.first(bytes.indexOf('\n'))));
    }
    // Numbering starts after the header lines, so line() counts lines of the whole file, as
    // DictionaryText places do.
    DelimitedText records(reader, separator, layout.headerLines + 1);
    QStringList expected;
    QList<QString> fields;
    while (records.next(fields))
        expected << QString::number(records.line()) + u':' + fields.join(u'|');
    // DictionaryText gets the same bytes as UTF-8, with the same header count and separator; each
    // record's place must equal the line the reader reports.
    const DictionaryText text(QString::fromUtf8(bytes), kind, layout.headerLines, separator);
    QStringList found;
    for (const DictionaryText::Record &record : text.records) {
        QStringList values;
        for (const DictionaryText::Field &field : record.fields)
            values << field.value;
        found << QString::number(record.place) + u':' + values.join(u'|');
    }
    // Joining both lists into one string makes a mismatch show every record of both sides at once.
    QCOMPARE(found.join(u'/'), expected.join(u'/'));
}

// Runs the tests under a QCoreApplication. The moc include is needed because a Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestDictionaryRewriter)
#include "tst_dictionaryrewriter.moc"
