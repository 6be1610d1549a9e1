/*
 * Feeds bytes through DictionaryReader into CsvReader::read or AnkiTextReader::read, then compares
 * the collected WordPairs, rendered by pairsOf, with the expected list, along with a text of
 * remarks on failures and entries left out for length. Other rows check which separator
 * CsvReader::separatorOf picks for a line and which starts DictionaryFormat::ofText takes for
 * Anki's text export. stopAsked checks that a batch callback returning false ends reading after
 * that batch.
 */
#include "dictionarydata.h"
#include "vocabulary/ankitextreader.h"
#include "vocabulary/csvreader.h"
#include "vocabulary/dictionaryformat.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/wordpairs.h"

#include <QtTest>

// The readers of tables saved as CSV and of Anki's text exports (the plain text of Anki's markup:
// tst_ankimarkup).
class TestDelimitedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void csv_data();
    void csv();
    void csvSeparator_data();
    void csvSeparator();
    void ankiText_data();
    void ankiText();
    void ankiHeader_data();
    void ankiHeader();
    void stopAsked();
};

namespace {

// What else the reader said: "<place>: <message>" for a failure, "<count> from <place>" for
// entries left out for their length.
QString remarksOf(const WordPairs &pairs)
{
    // The failure comes first, then the count of entries too long. Both are absent in the default
    // empty remarks; in the "too long" row they give "2 from 2".
    QStringList remarks;
    if (pairs.failed())
        remarks << QStringLiteral("%1: %2").arg(pairs.failPlace()).arg(pairs.failMessage());
    if (pairs.tooLong() > 0)
        remarks << QStringLiteral("%1 from %2").arg(pairs.tooLong()).arg(pairs.firstTooLong());
    return remarks.join(QStringLiteral(", "));
}

QByteArray utf16le(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    // Each UTF-16 code unit is two bytes, hence size() * 2 after the two-byte mark.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

void addCases(const char *name, const QByteArray &bytes, const QStringList &pairs,
              const QString &remarks = QString())
{
    // The values follow the order of addColumn in csv_data and ankiText_data: bytes, pairs,
    // remarks.
    QTest::newRow(name) << bytes << pairs << remarks;
}
} // namespace

void TestDelimitedText::csv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("remarks");
    addCases("commas", "cat,кошка\ndog,собака\n", {"cat: кошка", "dog: собака"});
    addCases("no line end at the end", "cat,кошка\ndog,собака", {"cat: кошка", "dog: собака"});
    addCases("CR LF", "cat,кошка\r\ndog,собака\r\n", {"cat: кошка", "dog: собака"});
    // Only the first two columns are taken.
    addCases("more columns", "cat,кошка,noun,3\n", {"cat: кошка"});
    addCases("spaces around", " cat , кошка \n", {"cat: кошка"});
    // A ";" inside a field is kept, so the variants stay in one word.
    addCases("variants", "cat;puss,кошка,noun\n", {"cat;puss: кошка"});
    addCases("separator in quotes", "\"cat, big\",\"кот, большой\"\n", {"cat, big: кот, большой"});
    addCases("doubled quotes", "\"say \"\"hi\"\"\",привет\n", {"say \"hi\": привет"});
    addCases("quote inside a field", "5\" disk,дискета\n", {"5\" disk: дискета"});
    // The line break inside quotes becomes a space, and reading goes on with the next row.
    addCases("line break in quotes", "\"two\nlines\",x\ny,z\n", {"two lines: x", "y: z"});
    // Rows with an empty side or a single column are dropped: the blank row, ",", "alone", ",кот"
    // and "dog,".
    addCases("empty rows and one column", "cat,кошка\n\n,\nalone\n,кот\ndog,\nfox,лиса\n",
             {"cat: кошка", "fox: лиса"});
    // A header is skipped only on the first line and only when it holds header words; "word,слово"
    // stays, and so does a header-like second line.
    addCases("English header", "Word,Translation\ncat,кошка\n", {"cat: кошка"});
    addCases("Russian header", "Слово;Перевод\nкот;cat\n", {"кот: cat"});
    addCases("flash-card header", "front,back\ncat,кошка\n", {"cat: кошка"});
    addCases("two words are no header", "word,слово\ncat,кошка\n", {"word: слово", "cat: кошка"});
    addCases("a header only first", "cat,кошка\nword,translation\n",
             {"cat: кошка", "word: translation"});
    addCases("UTF-8 BOM",
             "\xEF\xBB\xBF"
             "cat,кошка\n",
             {"cat: кошка"});
    addCases("UTF-16 BOM", utf16le("cat;кошка\r\n\"a;b\";c\r\n"), {"cat: кошка", "a;b: c"});
    // Bytes that are not UTF-8 are read as Windows-1251.
    addCases("Windows-1251", "cat,\xEA\xEE\xF8\xEA\xE0\n", {"cat: кошка"});
    addCases("control characters",
             "a\x01"
             "b,c\rd\n",
             {"a b: c d"});
    addCases("too long",
             "cat,кошка\n" + QByteArray(101, 'x') + ",long\ndog,собака\n" + QByteArray(100, 'y') +
                 ",fits\nz," + QByteArray(200, 'w') + "\n",
             {"cat: кошка", "dog: собака", QString(100, u'y') + ": fits"}, "2 from 2");
    addCases("unclosed quote", "cat,кошка\ndog,собака\n\"fox,лиса\nowl,сова\n",
             {"cat: кошка", "dog: собака"}, "3: кавычка не закрыта");
    addCases("unclosed after a closed one", "\"a\",b\n\"c\"\"\n", {"a: b"},
             "2: кавычка не закрыта");
    addCases("a quote in a long field", "\"" + QByteArray(10000, 'x') + "\",y\nz,w\n", {"z: w"},
             "1 from 1");
    addCases("empty", "", {});
}

void TestDelimitedText::csv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, pairs);
    QFETCH(QString, remarks);
    DictionaryReader text(bytes);
    WordPairs read;
    CsvReader::read(text, read);
    QCOMPARE(pairsOf(read.all()), pairs);
    QCOMPARE(remarksOf(read), remarks);
    // Dropped rows are not counted as added.
    QCOMPARE(read.added(), int(pairs.size()));
}

void TestDelimitedText::csvSeparator_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("separator");
    // The separator seen most often outside quotes wins. "a,b;c;d" has one comma and two
    // semicolons, so ";" wins; with none, a comma is assumed.
    QTest::newRow("comma") << "a,b"
                           << ",";
    QTest::newRow("semicolon") << "a;b"
                               << ";";
    QTest::newRow("TAB") << "a\tb"
                         << "\t";
    QTest::newRow("more semicolons") << "a,b;c;d"
                                     << ";";
    QTest::newRow("more commas") << "a;b,c,d"
                                 << ",";
    QTest::newRow("quoted commas do not count") << "\"a,b,c\";d"
                                                << ";";
    QTest::newRow("none") << "abc"
                          << ",";
    QTest::newRow("a tie takes the TAB") << "a,b\tc"
                                         << "\t";
}

void TestDelimitedText::csvSeparator()
{
    QFETCH(QString, line);
    QFETCH(QString, separator);
    QCOMPARE(QString(CsvReader::separatorOf(line)), separator);
}

void TestDelimitedText::ankiText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("remarks");
    addCases("TAB and HTML", "#separator:tab\n#html:true\ncat\t<b>кошка</b>\ndog\tсобака<br>пёс\n",
             {"cat: кошка", "dog: собака пёс"});
    // The ";" of a reference left as written separates variants, as in any dictionary.
    addCases("plain text keeps tags", "#separator:tab\n#html:false\na<b>\t&amp;\n", {"a<b>: &amp"});
    addCases("no html header is plain text", "#separator:tab\n<i>a</i>\tb\n", {"<i>a</i>: b"});
    addCases("comma", "#separator:comma\ncat,кошка\n", {"cat: кошка"});
    addCases("semicolon", "#separator:Semicolon\ncat;кошка\n", {"cat: кошка"});
    addCases("pipe", "#separator:pipe\ncat|кошка\n", {"cat: кошка"});
    addCases("colon", "#separator:colon\ncat:кошка\n", {"cat: кошка"});
    addCases("space", "#separator:space\ncat кошка\n", {"cat: кошка"});
    addCases("a literal character", "#separator:/\ncat/кошка\n", {"cat: кошка"});
    // With html:true, entities are decoded, and &nbsp; becomes U+00A0, not a plain space.
    addCases("entities", "#separator:tab\n#html:true\nA&amp;B\t&#1076;&#x43E;&nbsp;м\n",
             {"A&B: до\u00A0м"});
    addCases("quoted field over lines",
             "#separator:tab\n#html:true\n\"one\nline\"\tодин\n\"say \"\"hi\"\"\"\tпривет\n",
             {"one line: один", "say \"hi\": привет"});
    // The guid, note type and deck columns 1 to 3 are skipped, so cat is the first field left; the
    // trailing tag is ignored.
    addCases("id, note type and deck first",
             "#separator:tab\n#html:true\n#guid column:1\n#notetype column:2\n#deck column:3\n"
             "Ab12\tBasic\tEnglish\tcat\tкошка\ttag\n",
             {"cat: кошка"});
    // The tags column 2 is skipped, so the translation comes from column 3.
    addCases("tags between", "#separator:comma\n#tags column:2\ncat,animal,кошка\n",
             {"cat: кошка"});
    addCases("columns named", "#separator:tab\n#columns:Deck\tFront\tBack\nEnglish\tcat\tкошка\n",
             {"cat: кошка"});
    addCases("CR LF headers", "#separator:tab\r\n#html:true\r\ncat\tкошка\r\n", {"cat: кошка"});
    // After the headers, a line starting with # that is not a header key is read as a note.
    addCases("a note starting with #", "#separator:tab\n#hash\tрешётка\n", {"#hash: решётка"});
    addCases("unclosed quote", "#separator:tab\n#html:true\ncat\tкошка\n\"dog\tсобака\n",
             {"cat: кошка"}, "4: кавычка не закрыта");
    addCases("too long after the markup is gone",
             "#separator:tab\n#html:true\n<b>" + QByteArray(100, 'x') + "</b>\tok\n" +
                 QByteArray(101, 'y') + "\tno\n",
             {QString(100, u'x') + ": ok"}, "1 from 4");
}

void TestDelimitedText::ankiText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, pairs);
    QFETCH(QString, remarks);
    DictionaryReader text(bytes);
    WordPairs read;
    AnkiTextReader::read(text, read);
    QCOMPARE(pairsOf(read.all()), pairs);
    QCOMPARE(remarksOf(read), remarks);
}

void TestDelimitedText::ankiHeader_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("anki");
    // Taken as Anki text only with #, a known key in any case, a colon and no TAB on the line.
    QTest::newRow("separator") << "#separator:tab\ncat\tкошка\n" << true;
    QTest::newRow("html first") << "#html:true\r\n" << true;
    QTest::newRow("deck column") << "#deck column:3" << true;
    QTest::newRow("upper case key") << "#Separator:Tab\n" << true;
    QTest::newRow("a TAB line") << "#separator:tab\tкошка\n" << false;
    QTest::newRow("TAB dictionary") << "cat\tкошка\n" << false;
    QTest::newRow("unknown key") << "#comment:one\n" << false;
    QTest::newRow("no hash") << "separator:tab\n" << false;
    QTest::newRow("no colon") << "#separator tab\n" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDelimitedText::ankiHeader()
{
    QFETCH(QString, start);
    QFETCH(bool, anki);
    QCOMPARE(DictionaryFormat::ofText(start) == DictionaryFormat::AnkiText, anki);
}

void TestDelimitedText::stopAsked()
{
    // A load that is stopped ends the reading at the next batch.
    QByteArray bytes;
    // Three batches of lines, so stopping after the first one is visible in added().
    for (int i = 0; i < 3 * WordPairs::batchPairs; ++i)
        bytes += "w" + QByteArray::number(i) + ",t\n";
    int batches = 0;
    // The callback returns false on its first call, because ++batches < 1 gives 1 < 1.
    WordPairs pairs(WordPairs::Lines, [&batches](DictionaryChunk &) { return ++batches < 1; });
    DictionaryReader text(bytes);
    CsvReader::read(text, pairs);
    QCOMPARE(batches, 1);
    QVERIFY(!pairs.goOn());
    // Only the first batch was kept: added() equals batchPairs, and goOn() is false.
    QCOMPARE(pairs.added(), WordPairs::batchPairs);
}

QTEST_GUILESS_MAIN(TestDelimitedText)
#include "tst_delimitedtext.moc"
