// KDE vocabulary documents made here, line by line, in both versions of the format, and the
// documents a careless or hostile writer could make of it.
#include "dictionarydata.h"
#include "vocabulary/dictionaryline.h"
#include "vocabulary/kvtmlreader.h"
#include "vocabulary/wordpairs.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {
// The lines before the first entry of document().
constexpr int firstEntryLine = 5;

// A document of version 2 with the languages "0" and "1"; each of entries is a line of its own,
// the first of them line firstEntryLine.
QByteArray document(const QStringList &entries)
{
    QStringList lines{
        QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"),
        QStringLiteral(R"(<kvtml version="2.0">)"),
        QStringLiteral(R"(<identifiers><identifier id="0"><name>Русский</name></identifier>)"
                       R"(<identifier id="1"><name>English</name></identifier></identifiers>)"),
        QStringLiteral("<entries>")};
    // Each entry is kept as one line, so entry i lands on line firstEntryLine + i. The place
    // checks in breaksOff and sizeLimit rely on this.
    lines += entries;
    lines << QStringLiteral("</entries>") << QStringLiteral("</kvtml>");
    // The lines are joined with no newline after the last one. breaksOff chops exact suffixes such
    // as "</entries>\n</kvtml>", so that text must stay as it is. Other rows swap out the
    // declaration's exact text.
    return lines.join(u'\n').toUtf8();
}

// One entry of document(), the XML of its texts as given.
QString entry(const QString &word, const QString &translation)
{
    // The word and translation go in as raw XML, not escaped, so rows can pass markup, CDATA and
    // references. The two-argument arg() fills %1 and %2 in one pass, so a word that holds "%2" is
    // not replaced again.
    return QStringLiteral(R"(<entry id="0"><translation id="0"><text>%1</text></translation>)"
                          R"(<translation id="1"><text>%2</text></translation></entry>)")
        .arg(word, translation);
}

// Entries "word<n>: слово<n>" from 0 to count - 1.
QStringList numbered(int count)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << entry(QStringLiteral("word%1").arg(i), QStringLiteral("слово%1").arg(i));
    return entries;
}

// Gives the pairs that numbered() entries read back as, over the half-open range from..to. For
// example, numberedPairs(0, 2) is "word0: слово0", "word1: слово1".
QStringList numberedPairs(int from, int to)
{
    QStringList pairs;
    for (int i = from; i < to; ++i)
        pairs << QStringLiteral("word%1: слово%1").arg(i);
    return pairs;
}

// Turns one handed-on batch into the "word: translation" strings that every row compares against.
QStringList listed(const DictionaryChunk &all)
{
    return pairsOf(all);
}

// What one reading gave. The pairs are taken from the batches handed on, so that a reading that
// did not finish() loses its last ones.
struct Reading
{
    QStringList pairs;
    bool failed = false;
    // The line a failure was blamed on. Every refusal, every success and every size refusal of a
    // buffer or file expects 0 here.
    int place = 0;
    QString message;
    // tooLong counts the entries dropped because a side was longer than a column. firstTooLong is
    // the line of the first of them, which longSides expects to be firstEntryLine + 1.
    int tooLong = 0;
    int firstTooLong = 0;
};

Reading readFrom(QIODevice &device)
{
    Reading reading;
    // The callback keeps each batch and returns true so the reading goes on. stops() shows that
    // returning false ends it.
    WordPairs pairs(WordPairs::Lines, [&reading](DictionaryChunk &batch) {
        reading.pairs += listed(batch);
        return true;
    });
    KvtmlReader::read(device, pairs);
    // Every result is read back from pairs after read() returns; read() itself is not asked for
    // one.
    reading.failed = pairs.failed();
    reading.place = pairs.failPlace();
    reading.message = pairs.failMessage();
    reading.tooLong = pairs.tooLong();
    reading.firstTooLong = pairs.firstTooLong();
    return reading;
}

Reading readFrom(const QByteArray &bytes)
{
    // A QBuffer tells its size up front, unlike Stream. sizeLimit relies on this to refuse before
    // reading.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readFrom(buffer);
}

// Hands out its bytes without telling how many there are, as a pipe does.
class Stream : public QIODevice
{
public:
    // The device opens in the constructor so it can be read at once. Being sequential, QIODevice
    // reports no total size, only what is available, which is how a pipe behaves.
    explicit Stream(const QByteArray &bytes) : bytes(bytes) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Hands out whatever is asked for, up to what remains. Once all bytes are given, count is
        // 0, so the reader sees no more data.
        const qint64 count = qMin(maxSize, qint64(bytes.size()) - at);
        std::memcpy(data, bytes.constData() + at, size_t(count));
        at += count;
        return count;
    }
    // Writes always fail; the device is only ever opened for reading.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes;
    qint64 at = 0;
};

// These strings must equal the reader's fail messages character for character, because the rows
// compare them with QCOMPARE.
const QString broken = QStringLiteral("документ XML повреждён");
const QString notKde = QStringLiteral("не словарь KDE");
const QString oneLanguage = QStringLiteral("не словарь KDE: один язык");
const QString entities = QStringLiteral("сущности XML не поддерживаются");
const QString tooBig = QStringLiteral("файл слишком велик");
} // namespace

// QtTest runs the private slots in the order declared. Each *_data slot adds the rows its namesake
// runs once per row.
class TestKvtmlReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void pairs_data();
    void pairs();
    void elementsInsideText_data();
    void elementsInsideText();
    void refused_data();
    void refused();
    void breaksOff_data();
    void breaksOff();
    void entitiesRefused_data();
    void entitiesRefused();
    void longSides_data();
    void longSides();
    void charactersAcrossBlocks_data();
    void charactersAcrossBlocks();
    void sizeLimit_data();
    void sizeLimit();
    void stops_data();
    void stops();
    void manyEntries();

private:
    QTemporaryDir folder;
    // The reader's own limit, saved so that sizeLimit's changes to the static value can be undone.
    qint64 maxFileSize = 0;
};

void TestKvtmlReader::initTestCase()
{
    QVERIFY(folder.isValid());
    // Runs once before all tests, so this records the limit the reader starts with.
    maxFileSize = KvtmlReader::maxFileSize;
}

void TestKvtmlReader::cleanup()
{
    // sizeLimit sets the static KvtmlReader::maxFileSize to a few bytes. Without restoring it
    // after each test, later tests such as manyEntries would run against that tiny limit.
    KvtmlReader::maxFileSize = maxFileSize;
}

void TestKvtmlReader::pairs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("pairs");

    // Comments, pronunciations, grades, lessons and word types add nothing. The side "собака; пёс"
    // comes back as "собака;пёс", so the blank after a semicolon does not survive into the pair.
    QTest::addRow("as KWordQuiz writes it") << QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">
<kvtml version="2.0">
  <information>
    <generator>kwordquiz 0.9.2</generator>
    <title>Животные</title>
    <date>2024-03-01</date>
  </information>
  <identifiers>
    <identifier id="0">
      <name>Русский</name>
      <locale>ru</locale>
    </identifier>
    <identifier id="1">
      <name>English</name>
      <locale>en</locale>
    </identifier>
  </identifiers>
  <entries>
    <entry id="0">
      <translation id="0">
        <text>кошка</text>
      </translation>
      <translation id="1">
        <text>cat</text>
        <comment>a pet</comment>
      </translation>
    </entry>
    <entry id="1">
      <inactive>false</inactive>
      <translation id="0">
        <text>собака; пёс</text>
        <pronunciation>sɐˈbakə</pronunciation>
      </translation>
      <translation id="1">
        <text>dog</text>
        <grade>
          <currentgrade>2</currentgrade>
          <count>3</count>
          <errorcount>1</errorcount>
          <date>2024-03-02T10:00:00</date>
        </grade>
      </translation>
    </entry>
  </entries>
  <lessons>
    <container>
      <name>Урок 1</name>
      <inpractice>true</inpractice>
      <entry id="0"/>
      <entry id="1"/>
    </container>
  </lessons>
  <wordtypes>
    <container>
      <name>Существительное</name>
    </container>
  </wordtypes>
</kvtml>
)") << QStringList{"кошка: cat", "собака;пёс: dog"};

    // The columns are the first two languages named, in their order, whatever their ids; the
    // translations of an entry come in any order.
    QTest::addRow("languages by their ids") << QByteArray(R"(<?xml version="1.0"?>
<kvtml version="2.0">
<identifiers>
<identifier id="5"><name>Deutsch</name></identifier>
<identifier id="2"><name>English</name></identifier>
<identifier id="0"><name>Русский</name></identifier>
</identifiers>
<entries>
<entry id="0"><translation id="0"><text>собака</text></translation><translation id="2"><text>dog</text></translation><translation id="5"><text>Hund</text></translation></entry>
<entry id="1"><translation id="2"><text>cat</text></translation><translation id="5"><text>Katze</text></translation></entry>
<entry id="2"><translation id="0"><text>дом</text></translation><translation id="5"><text>Haus</text></translation></entry>
</entries>
</kvtml>)") << QStringList{"Hund: dog", "Katze: cat"};

    // Neither identifier has a name, and id 0 is declared twice, yet ids 0 and 1 still give the
    // pair. A repeated id counts once, and names are not required.
    QTest::addRow("a language named twice") << QByteArray(R"(<kvtml version="2.0">
<identifiers><identifier id="0"/><identifier id="0"/><identifier id="1"/></identifiers>
<entries><entry><translation id="0"><text>a</text></translation><translation id="1"><text>b</text></translation></entry></entries>
</kvtml>)") << QStringList{"a: b"};

    // Each entry with a side that is empty, blank, missing or without text is skipped without
    // failing. Reading goes on, so "f: g" after them still comes through, and pairs() also checks
    // that none counts as too long.
    QTest::addRow("a side empty or missing")
        << document({entry("a", "b"), entry("", "no word"), entry("no translation", ""),
                     entry(" \t ", "blank word"),
                     R"(<entry><translation id="0"><text>c</text></translation></entry>)",
                     R"(<entry><translation id="0"><text>d</text></translation>)"
                     R"(<translation id="1"/></entry>)",
                     R"(<entry><translation id="0"><text/></translation>)"
                     R"(<translation id="1"><text>e</text></translation></entry>)",
                     R"(<entry/>)", entry("f", "g")})
        << QStringList{"a: b", "f: g"};

    // Only the first text found for a side counts, so "x" and "y" are ignored. In the second entry
    // an empty translation id 0 comes first, and "c" is still taken from the later one.
    QTest::addRow("only the first text of a side")
        << document({R"(<entry><translation id="0"><text>a</text><text>x</text></translation>)"
                     R"(<translation id="1"><text>b</text></translation>)"
                     R"(<translation id="0"><text>y</text></translation></entry>)",
                     R"(<entry><translation id="0"/><translation id="0"><text>c</text>)"
                     R"(</translation><translation id="1"><text>d</text></translation></entry>)"})
        << QStringList{"a: b", "c: d"};

    // Only an entry directly inside entries counts, and only a translation directly inside that
    // entry. The lessons and container wrappers hide their words.
    QTest::addRow("entries elsewhere are not pairs")
        << document({entry("a", "b"),
                     R"(<lessons><entry><translation id="0"><text>x</text>)"
                     R"(</translation><translation id="1"><text>y</text>)"
                     R"(</translation></entry></lessons>)",
                     R"(<entry><container><translation id="0"><text>x</text></translation>)"
                     R"(<translation id="1"><text>y</text></translation></container></entry>)"})
        << QStringList{"a: b"};

    // CDATA is taken literally, markup and "&amp;" included. It joins the text around it:
    // "a<![CDATA[ & ]]>b" gives "a & b", and an empty section adds nothing, so "c" and "d" give
    // "cd".
    QTest::addRow("CDATA") << document({entry("<![CDATA[<b>&amp;</b>]]>", "tag"),
                                        entry("a<![CDATA[ & ]]>b", "c<![CDATA[]]>d")})
                           << QStringList{"<b>&amp;</b>: tag", "a & b: cd"};

    QTest::addRow("character references")
        << document({entry("&amp; &lt;&gt; &quot;&apos;", "&#1076;&#x43E;&#x43c;")})
        << QStringList{"& <> \"': дом"};

    // Line breaks and TABs become spaces, but are not merged.
    QTest::addRow("line breaks in a text") << document({entry("to\n  go", "идти\r\nпешком"),
                                                        entry("\tone\r", "&#10;two&#9;three&#13;")})
                                           << QStringList{"to   go: идти пешком", "one: two three"};

    // Version 1 has no version attribute and uses e, o and t. Only the first t after o is the
    // translation, so the Russian t is ignored. An e with only o or only t gives no pair, and the
    // lesson block adds nothing.
    QTest::addRow("version 1") << QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml SYSTEM "kvoctrain.dtd">
<kvtml encoding="UTF-8" generator="kvoctrain v0.8.0" cols="3" lines="3" title="Дом">
 <lesson width="100">
  <desc no="1">Урок 1</desc>
 </lesson>
 <e m="1">
  <o width="200" l="en">house</o>
  <t width="200" l="de">Haus</t>
  <t width="200" l="ru">дом</t>
 </e>
 <e m="1"><o l="en">tree</o></e>
 <e><t l="de">Baum</t></e>
 <e><o>garden</o><t>Garten</t></e>
</kvtml>
)") << QStringList{"house: Haus", "garden: Garten"};

    // A root that says version 1.0 is still read as version 1.
    QTest::addRow("version 1 with a version")
        << QByteArray("<kvtml version=\"1.0\"><e><o>a</o><t>b</t></e></kvtml>")
        << QStringList{"a: b"};

    {
        // There are 10 000 levels of nesting outside the entries and inside a text. Depth must
        // neither fail the reading nor hide the entries after it. The empty y elements add no
        // characters, so the side stays "c".
        QStringList deep{entry("a", "b")};
        deep << QStringLiteral("<information>") + QString("<x>").repeated(10000) +
                    QString("</x>").repeated(10000) + QStringLiteral("</information>");
        deep << R"(<entry><translation id="0"><text>c</text>)" + QString("<y>").repeated(10000) +
                    QString("</y>").repeated(10000) +
                    R"(</translation><translation id="1"><text>d</text></translation></entry>)";
        deep << entry("e", "f");
        QTest::addRow("10 000 nested elements")
            << document(deep) << QStringList{"a: b", "c: d", "e: f"};
    }

    {
        // The declaration is changed to UTF-16, and the text is copied as raw UTF-16 code units
        // after a byte-order mark. The reader has to follow the mark and the declaration rather
        // than take the bytes as UTF-8.
        const QString text = QString::fromUtf8(document({entry("ёж", "hedgehog")}))
                                 .replace(QStringLiteral("UTF-8"), QStringLiteral("UTF-16"));
        QByteArray utf16("\xff\xfe");
        utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QTest::addRow("UTF-16") << utf16 << QStringList{"ёж: hedgehog"};
    }

    // toLatin1 makes "é" a single byte, which UTF-8 would reject, so the reader must use the
    // declared encoding. The Cyrillic identifier names turn into question marks, which does not
    // matter because the columns come from the identifiers, not their names.
    QTest::addRow("Latin-1 as declared")
        << QString::fromUtf8(document({entry("café", "coffee")}))
               .replace(QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-1"))
               .toLatin1()
        << QStringList{"café: coffee"};

    // The lessons element after the entries is malformed, yet failed stays false. The reader stops
    // at the end of the entries and never parses it.
    QTest::addRow("nothing after the entries is read")
        << document({entry("a", "b")})
               .replace("</entries>", "</entries>\n<lessons><container><entry id=\"0\"></lessons>")
        << QStringList{"a: b"};
    // Text after the closing root tag is never read, so it causes no failure.
    QTest::addRow("nothing after the root is read")
        << document({entry("a", "b")}) + "\n<kvtml>garbage" << QStringList{"a: b"};

    // Two languages and no entries give an empty success. Compare "one language and no entries" in
    // refused_data, which is refused.
    QTest::addRow("no entries") << QByteArray(
                                       R"(<kvtml version="2.0"><identifiers><identifier id="0"/>)"
                                       R"(<identifier id="1"/></identifiers></kvtml>)")
                                << QStringList();
}

// Every row must succeed with no message, no place and no overlong side. That separates "skipped"
// from "failed" for the odd inputs above.
void TestKvtmlReader::pairs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, pairs);
    const Reading reading = readFrom(bytes);
    QCOMPARE(reading.pairs, pairs);
    QCOMPARE(reading.failed, false);
    QCOMPARE(reading.message, QString());
    QCOMPARE(reading.place, 0);
    QCOMPARE(reading.tooLong, 0);
}

// A text is all the characters within it, those of the elements inside it too, in their order.
void TestKvtmlReader::elementsInsideText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("pairs");
    // Each case sits between a "first" and a "last" entry. A text that is read wrongly would show
    // by swallowing or breaking its neighbours.
    const auto row =
        [](const char *name, const QString &word, const QString &translation, const QString &pair) {
            QTest::addRow("%s", name)
                << document({entry("first", "1"), entry(word, translation), entry("last", "2")})
                << QStringList{"first: 1", pair, "last: 2"};
        };
    row("bold only", "<b>bold</b>", "жирный", "bold: жирный");
    row("on both sides", "<i>cat</i>", "<u>кошка</u>", "cat: кошка");
    row("mixed with text", "a<b>x</b>c", "d<i>e</i>", "axc: de");
    row("nested", "<span><i>very</i> <b>bo<u>l</u>d</b></span>!", "x", "very bold!: x");
    row("empty elements", "one<br/>two<img src=\"a.png\"/>", "x", "onetwo: x");
    row("comments and instructions", "d<!-- note -->e<?pi x?>f", "x", "def: x");
    row("CDATA inside an element", "<b><![CDATA[x<y]]></b>", "x", "x<y: x");
    row("references inside an element", "<b>&amp;&#1076;</b>", "x", "&д: x");
    // Element names the format uses, even inside a text, are only more characters there. They
    // start no new entry or side.
    row("names of the format inside a text",
        "a<entry>b</entry><translation id=\"1\"><text>c</text></translation>", "x", "abc: x");
    row("a hundred levels", QString("<i>").repeated(100) + "deep" + QString("</i>").repeated(100),
        "x", "deep: x");
    row("line breaks between elements", "<b>a</b>\n<b>b</b>", "x", "a b: x");

    // 60 x and 60 y make 120 characters. As in longSides' "in pieces" row, this counts as too
    // long, so length is measured on the joined text and the entry is dropped without failing.
    QTest::addRow("too long across elements")
        << document({entry("first", "1"),
                     entry(QString(60, u'x') + "<b>" + QString(60, u'y') + "</b>", "z"),
                     entry("last", "2")})
        << QStringList{"first: 1", "last: 2"};
    // In version 1, elements inside o and t join as well: "a<b>x</b>" gives "ax". A t nested in t
    // gives "zw", and the t after it ("v") is ignored as a second translation.
    QTest::addRow("version 1")
        << QByteArray("<kvtml><e><o>a<b>x</b></o><t><i>y</i></t></e>"
                      "<e><o><span>b</span></o><t>z<t>w</t></t><t>v</t></e></kvtml>")
        << QStringList{"ax: y", "b: zw"};
}

void TestKvtmlReader::elementsInsideText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, pairs);
    const Reading reading = readFrom(bytes);
    QCOMPARE(reading.pairs, pairs);
    QCOMPARE(reading.failed, false);
    QCOMPARE(reading.message, QString());
}

void TestKvtmlReader::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    // The word lists of KDE's word games: one language, with hints.
    QTest::addRow("one language") << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">
<kvtml version="2.0">
  <information><title>Animals</title></information>
  <identifiers>
    <identifier id="0"><locale>en</locale></identifier>
  </identifiers>
  <entries>
    <entry id="0">
      <translation id="0">
        <text>bear</text>
        <comment>Large heavy animal</comment>
      </translation>
    </entry>
  </entries>
</kvtml>
)") << oneLanguage;
    // Unlike two languages with no entries, which succeed empty, a single language is refused even
    // when there is nothing to read.
    QTest::addRow("one language and no entries")
        << QByteArray(R"(<kvtml version="2.0"><identifiers><identifier id="0"/></identifiers>)"
                      R"(</kvtml>)")
        << oneLanguage;
    // A version 1 list that never has a t counts as one language.
    QTest::addRow("one language, version 1")
        << QByteArray("<?xml version=\"1.0\"?>\n<kvtml>\n<e><o>bear</o></e>\n<e><o>cat</o></e>\n"
                      "</kvtml>\n")
        << oneLanguage;
    // With no identifiers at all, the document is not taken as a dictionary, even though its
    // entries look complete.
    QTest::addRow("no languages")
        << QByteArray(R"(<kvtml version="2.0"><entries><entry><translation id="0"><text>a</text>)"
                      R"(</translation><translation id="1"><text>b</text></translation></entry>)"
                      R"(</entries></kvtml>)")
        << notKde;
    // The identifiers must come before the entries. Found after them, they do not count.
    QTest::addRow("languages after the entries")
        << QByteArray(R"(<kvtml version="2.0"><entries/><identifiers><identifier id="0"/>)"
                      R"(<identifier id="1"/></identifiers></kvtml>)")
        << notKde;
    QTest::addRow("nothing in the root") << QByteArray(R"(<kvtml version="2.0"/>)") << notKde;
    QTest::addRow("another root")
        << QByteArray("<?xml version=\"1.0\"?>\n<html><body><p>cat: кошка</p></body></html>")
        << notKde;
    QTest::addRow("not XML") << QByteArray("cat\tкошка\ndog\tсобака\n") << notKde;
    QTest::addRow("empty") << QByteArray() << notKde;
    QTest::addRow("only the declaration") << QByteArray("<?xml version=\"1.0\"?>\n") << notKde;
}

// A refusal gives no pairs and blames no line, so it happens before any entry is handed on.
void TestKvtmlReader::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const Reading reading = readFrom(bytes);
    QCOMPARE(reading.pairs, QStringList());
    QCOMPARE(reading.failed, true);
    QCOMPARE(reading.message, message);
    QCOMPARE(reading.place, 0);
}

void TestKvtmlReader::breaksOff_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<int>("place");

    const QStringList two{entry("a", "b"), entry("c", "d")};
    const QStringList twoPairs{"a: b", "c: d"};
    const int third = firstEntryLine + 2;
    // In each row the two entries before the broken one are kept, and the failure is placed on the
    // broken entry's line.
    QTest::addRow("a tag not closed")
        << document(two + QStringList{entry("e", "f").replace("</text>", "</txt>")}) << twoPairs
        << third;
    QTest::addRow("a bare ampersand")
        << document(two + QStringList{entry("e & f", "g")}) << twoPairs << third;
    QTest::addRow("an entity not declared")
        << document(two + QStringList{entry("&nbsp;", "g")}) << twoPairs << third;
    // The document ends with 19 bytes after the last entry. Chopping 60 bytes therefore cuts 41
    // bytes into the third entry's line.
    QTest::addRow("cut off in an entry")
        << document(two + QStringList{entry("e", "f")}).chopped(60) << twoPairs << third;
    QTest::addRow("cut off after an entry")
        << document(two).chopped(int(strlen("</entries>\n</kvtml>"))) << twoPairs << third;
    // A document saved again in another encoding than it declares.
    {
        QByteArray cp1251 = document(numbered(3000) + QStringList{entry("cat", "CAT")});
        // Puts bytes in the encoding the row names where "CAT" stood. The declaration still says
        // UTF-8.
        cp1251.replace("CAT", "\xea\xee\xf8\xea\xe0");
        QTest::addRow("a word in windows-1251")
            << cp1251 << numberedPairs(0, 3000) << firstEntryLine + 3000;
    }
    QTest::addRow("a character cut off")
        << document(two).chopped(int(strlen("\n</entries>\n</kvtml>"))) + "\xd0" << twoPairs
        << third - 1;
    QTest::addRow("a byte that is no UTF-8")
        << document(two + QStringList{entry("e", "f")}).replace("<text>e", "<text>\xff") << twoPairs
        << third;
}

void TestKvtmlReader::breaksOff()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, pairs);
    QFETCH(int, place);
    const Reading reading = readFrom(bytes);
    QCOMPARE(reading.pairs, pairs);
    QCOMPARE(reading.failed, true);
    QCOMPARE(reading.message, broken);
    QCOMPARE(reading.place, place);
}

void TestKvtmlReader::entitiesRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // What must not appear among the pairs: the text an entity stands for, or a word of the
    // document refused.
    QTest::addColumn<QString>("hidden");

    // l0 is "ha", and each of l1 to l29 holds ten references to the one before. Expanding l29
    // would give 10^29 copies of "ha".
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE kvtml [\n<!ENTITY l0 \"ha\">\n";
    for (int i = 1; i < 30; ++i) {
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + QByteArray::number(i - 1) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n";
    // The body's own XML declaration is cut off because laughs already begins with one, and a
    // second one after the DOCTYPE would not be well-formed.
    const QByteArray body = document({entry("a", "b"), entry("&l29;", "laugh")})
                                .sliced(strlen("<?xml version=\"1.0\" "
                                               "encoding=\"UTF-8\"?>"));
    QTest::addRow("billion laughs") << laughs + body << QStringLiteral("haha");

    // An external entity names a file outside the test. hidden is a word that file would put among
    // the pairs if it were loaded.
    QTest::addRow("a file elsewhere")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE kvtml [<!ENTITY file SYSTEM "
           "\"file:///etc/passwd\">]>" +
               document({entry("a", "b"), entry("&file;", "passwords")})
                   .replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "")
        << QStringLiteral("root");

    // A file of known content in the temporary folder. This row can tell for sure whether an
    // external entity's text leaked in.
    const QString secret = folder.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("hidden word");
    file.close();
    QTest::addRow("a file of ours")
        << "<!DOCTYPE kvtml [<!ENTITY secret SYSTEM \"" + QUrl::fromLocalFile(secret).toEncoded() +
               "\">]>" +
               document({entry("&secret;", "secret")})
                   .replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "")
        << QStringLiteral("hidden");

    // A parameter entity declares the entity the entry uses, so refusing only plain entity
    // declarations is not enough.
    QTest::addRow("an entity declared through another")
        << "<!DOCTYPE kvtml [<!ENTITY % p \"<!ENTITY w 'word'>\"> %p;]>" +
               document({entry("&w;", "translation")})
                   .replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "")
        << QStringLiteral("word");

    // The entity is never used, and still even the plain pair "a" must not appear. The refusal
    // comes from the declaration itself.
    QTest::addRow("declared but not used")
        << "<!DOCTYPE kvtml [<!ENTITY unused \"x\">]>" +
               document({entry("a", "b")}).replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "")
        << QStringLiteral("a");
}

// The leak check comes before the stricter empty-list check, so a failure shows that hidden text
// got through.
void TestKvtmlReader::entitiesRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, hidden);
    const Reading reading = readFrom(bytes);
    QVERIFY(!reading.pairs.join(u'\n').contains(hidden));
    QCOMPARE(reading.pairs, QStringList());
    QCOMPARE(reading.failed, true);
    QCOMPARE(reading.message, entities);
    QCOMPARE(reading.place, 0);
}

void TestKvtmlReader::longSides_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<int>("tooLong");

    // A side of exactly maxColumn characters is the longest one kept.
    const QString longest(DictionaryLine::maxColumn, u'x');
    QTest::addRow("as long as a column") << longest << QStringList{longest + ": b"} << 0;
    QTest::addRow("one character more") << longest + "y" << QStringList() << 1;
    // 5000 blanks before and 5000 line breaks after are trimmed before the length is checked,
    // leaving "word".
    QTest::addRow("blanks around a word")
        << QString(5000, u' ') + "word" + QString("\n").repeated(5000) << QStringList{"word: b"}
        << 0;
    QTest::addRow("blanks after the longest")
        << longest + QString(5000, u' ') << QStringList{longest + ": b"} << 0;
    // Inner blanks are kept, not merged, so "a", 200 blanks and "b" make 202 characters, past the
    // column as the expected count shows.
    QTest::addRow("blanks inside") << "a" + QString(200, u' ') + "b" << QStringList() << 1;
    // The tabs become spaces inside the side, so they count toward its length even though only one
    // more non-blank character follows.
    QTest::addRow("a word after many blanks")
        << longest + QString(5000, u'\t') + "y" << QStringList() << 1;
    // A CDATA piece of 60 and 60 plain characters after it count as one side of 120.
    QTest::addRow("in pieces") << "<![CDATA[" + QString(60, u'x') + "]]>" + QString(60, u'y')
                               << QStringList() << 1;
    // Twenty million characters must be dropped and counted, not make the reading fail.
    QTest::addRow("twenty million characters") << QString(20'000'000, u'x') << QStringList() << 1;
}

void TestKvtmlReader::longSides()
{
    QFETCH(QString, word);
    QFETCH(QStringList, pairs);
    QFETCH(int, tooLong);
    const Reading reading =
        readFrom(document({entry("first", "1"), entry(word, "b"), entry("last", "2")}));
    QCOMPARE(reading.pairs, QStringList{"first: 1"} + pairs + QStringList{"last: 2"});
    QCOMPARE(reading.failed, false);
    QCOMPARE(reading.tooLong, tooLong);
    QCOMPARE(reading.firstTooLong, tooLong ? firstEntryLine + 1 : 0);
}

void TestKvtmlReader::charactersAcrossBlocks_data()
{
    QTest::addColumn<int>("padding");
    // The run repeats a 9-byte group, so paddings 0 to 8 place every byte of the group at each
    // possible block boundary.
    for (int padding = 0; padding < 9; ++padding)
        QTest::addRow("%d bytes before", padding) << padding;
}

void TestKvtmlReader::charactersAcrossBlocks()
{
    // Characters of two, three and four bytes in UTF-8, nine bytes together, over more bytes than
    // any block the reader takes at a time: wherever a block ends, the character it cuts must not
    // read as a wrong one.
    QFETCH(int, padding);
    // 30 000 repeats make 270 000 bytes, which is far past any column. The long entry must be
    // counted as too long, not fail as broken UTF-8.
    const QString run = QStringLiteral("я€😀").repeated(30'000);
    const Reading reading =
        readFrom(document({entry(QString(padding, u'x') + run, "b"), entry("a", "b")}));
    QCOMPARE(reading.failed, false);
    QCOMPARE(reading.tooLong, 1);
    QCOMPARE(reading.pairs, QStringList{"a: b"});
}

void TestKvtmlReader::sizeLimit_data()
{
    QTest::addColumn<int>("entries");
    // The limit, in bytes more than the document has.
    QTest::addColumn<qint64>("over");
    // How the bytes come: told by a buffer, by a file or in a stream.
    QTest::addColumn<QString>("device");

    // Buffers and files use 3 entries, since their size is refused up front. Streams use 3000 so
    // the limit falls deep among the entries, and the place check has lines to count.
    QTest::addRow("at the limit") << 3 << qint64(0) << "buffer";
    QTest::addRow("at the limit, a file") << 3 << qint64(0) << "file";
    QTest::addRow("at the limit, a stream") << 3000 << qint64(0) << "stream";
    QTest::addRow("a byte more") << 3 << qint64(-1) << "buffer";
    QTest::addRow("a byte more, a file") << 3 << qint64(-1) << "file";
    QTest::addRow("a byte more, a stream") << 3000 << qint64(-1) << "stream";
    QTest::addRow("far more, a stream") << 3000 << qint64(-100'000) << "stream";
}

void TestKvtmlReader::sizeLimit()
{
    QFETCH(int, entries);
    QFETCH(qint64, over);
    QFETCH(QString, device);
    const QByteArray bytes = document(numbered(entries));
    // The limit is the document's size plus over. For example, -1 puts it one byte under the size,
    // and 0 exactly at it.
    KvtmlReader::maxFileSize = bytes.size() + over;

    Reading reading;
    if (device == "buffer") {
        reading = readFrom(bytes);
    } else if (device == "file") {
        // The file is written, closed and reopened read-only, so QFile reports its full size the
        // way a file opened by a user would.
        QFile file(folder.filePath(QStringLiteral("limit.kvtml")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        reading = readFrom(file);
    } else {
        Stream stream(bytes);
        reading = readFrom(stream);
    }
    // At or above the size, everything reads as usual.
    if (over >= 0) {
        QCOMPARE(reading.pairs, numberedPairs(0, entries));
        QCOMPARE(reading.failed, false);
        return;
    }
    QCOMPARE(reading.failed, true);
    QCOMPARE(reading.message, tooBig);
    if (device != "stream") {
        // The size told is enough to refuse the file before reading any of it.
        QCOMPARE(reading.place, 0);
        QCOMPARE(reading.pairs, QStringList());
        return;
    }
    // A stream is read up to the limit: the entries before the line where it was reached stay,
    // and perhaps one on that line.
    const int complete = reading.place - firstEntryLine;
    QVERIFY2(complete > 0 && complete <= entries, qPrintable(QString::number(reading.place)));
    // The entry on the limit's own line may or may not have been handed on, so either count is
    // accepted.
    QVERIFY(reading.pairs == numberedPairs(0, complete) ||
            reading.pairs == numberedPairs(0, complete + 1));
}

void TestKvtmlReader::stops_data()
{
    QTest::addColumn<bool>("byBatch");
    // The first row stops through the callback, the second through the poll.
    QTest::addRow("the tables refuse a batch") << true;
    QTest::addRow("the load is stopped") << false;
}

void TestKvtmlReader::stops()
{
    QFETCH(bool, byBatch);
    QStringList entries = numbered(12'000);
    // 50 000 comment lines ahead of the entries make the polls fall where no pair has been read
    // yet.
    if (!byBatch) {
        // A stop is heard even while there are no pairs to hand on.
        entries.prepend(QStringLiteral("<information>") +
                        QStringLiteral("<comment>words</comment>\n").repeated(50'000) +
                        QStringLiteral("</information>"));
    }
    QBuffer buffer;
    buffer.setData(document(entries));
    buffer.open(QIODevice::ReadOnly);
    int batches = 0;
    int polls = 0;
    WordPairs pairs(WordPairs::Lines, [&batches](DictionaryChunk &batch) {
        ++batches;
        // Returns false, and so stops, only for a batch exactly batchPairs long.
        return batch.goodLines != WordPairs::batchPairs;
    });
    if (!byBatch) {
        // Returns true nine times and false on the tenth call.
        pairs.setPoll([&polls] { return ++polls < 10; });
    }
    KvtmlReader::read(buffer, pairs);
    // Stopping is not a failure.
    QCOMPARE(pairs.failed(), false);
    if (byBatch) {
        QCOMPARE(batches, 1);
        // The refused batch still counts as added.
        QCOMPARE(pairs.added(), WordPairs::batchPairs);
    } else {
        // Exactly ten polls means no poll comes after the one that said stop.
        QCOMPARE(polls, 10);
        QCOMPARE(batches, 0);
        QCOMPARE(pairs.added(), 0);
    }
    // The reading ended soon after the stop, long before the end of the document.
    QVERIFY2(buffer.pos() < buffer.size() - 200'000,
             qPrintable(QStringLiteral("%1 of %2").arg(buffer.pos()).arg(buffer.size())));
}

void TestKvtmlReader::manyEntries()
{
    // A hundred thousand entries laid out as KWordQuiz lays them out, with a lesson that lists
    // them all.
    QByteArray bytes(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">
<kvtml version="2.0">
  <information>
    <generator>kwordquiz 0.9.2</generator>
    <title>Большой словарь</title>
  </information>
  <identifiers>
    <identifier id="0">
      <name>English</name>
    </identifier>
    <identifier id="1">
      <name>Русский</name>
    </identifier>
  </identifiers>
  <entries>
)");
    // The lesson repeats all 100 000 ids as empty entry elements. They must not become pairs, and
    // the reader can stop before them.
    constexpr int count = 100'000;
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "    <entry id=\"" + n + "\">\n      <translation id=\"0\">\n        <text>word" +
                 n + "</text>\n      </translation>\n      <translation id=\"1\">\n        <text>" +
                 QByteArray("слово") + n + "</text>\n      </translation>\n    </entry>\n";
    }
    bytes += "  </entries>\n  <lessons>\n    <container>\n      <name>Урок 1</name>\n";
    for (int i = 0; i < count; ++i)
        bytes += "      <entry id=\"" + QByteArray::number(i) + "\"/>\n";
    bytes += "    </container>\n  </lessons>\n</kvtml>\n";
    // cleanup() has restored the reader's own limit. The document must fit under it, or this test
    // would exercise the size refusal instead.
    QVERIFY(bytes.size() < KvtmlReader::maxFileSize);

    const Reading reading = readFrom(bytes);
    QCOMPARE(reading.pairs, numberedPairs(0, count));
    QCOMPARE(reading.failed, false);
}

// The test runs without a GUI. Because TestKvtmlReader is declared in this .cpp with Q_OBJECT, the
// file includes its own moc output.
QTEST_GUILESS_MAIN(TestKvtmlReader)
#include "tst_kvtmlreader.moc"
