/*
 * Tests how Anki's HTML fields become plain text. AnkiMarkup::toText is checked against tags,
 * sounds, whitespace and character references. HtmlEntities is checked through its size and its
 * find() lookup. DictionaryLoader is checked on a tab-separated export and an Anki21b package
 * whose fields are written as references. Each _data slot fills a table of rows, and the slot of
 * the same name fetches its columns and checks one row at a time.
 */
#include "ankipackagedata.h"
#include "dictionaryfolder.h"
#include "vocabulary/ankimarkup.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/htmlentities.h"
#include "vocabulary/word.h"

#include <QtTest>

// The plain text made of Anki's HTML fields: tags, sounds and character references, and what
// the loader makes of decks and exports whose fields hold references.
class TestAnkiMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markup_data();
    void markup();
    void references_data();
    void references();
    void table_data();
    void table();
    void deckThroughTheLoader_data();
    void deckThroughTheLoader();
};

// Each row pairs a field as Anki stores it with the text toText must make of it.
void TestAnkiMarkup::markup_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "cat"
                           << "cat";
    QTest::newRow("bold") << "<b>cat</b>"
                          << "cat";
    // Both <br> and <br/> become one space, and <div> blocks are parted the same way, while an
    // inline <span> joins its text to the letters before it with no space.
    QTest::newRow("line break") << "one<br>two<br/>three"
                                << "one two three";
    QTest::newRow("blocks") << "<div>one</div><div>two</div>"
                            << "one two";
    QTest::newRow("inline joins") << "ca<span style=\"x\">t</span>"
                                  << "cat";
    // The content of script and style elements is dropped along with their tags, so the letters on
    // either side join.
    QTest::newRow("script and style") << "a<script>alert(1)</script>b<style>p{}</style>c"
                                      << "abc";
    // A [sound:...] reference leaves no text of its own.
    QTest::newRow("sound") << "cat[sound:cat.mp3]"
                           << "cat";
    // A < not followed by a tag stays a letter.
    QTest::newRow("lone <") << "a < b"
                            << "a < b";
    // Runs of spaces, newlines and tabs shrink to one space, and the ends are trimmed.
    QTest::newRow("spaces collapse") << "  a \n\t b  "
                                     << "a b";
    QTest::newRow("image") << "<img src=\"cat.jpg\">cat"
                           << "cat";
}

void TestAnkiMarkup::markup()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(AnkiMarkup::toText(html), text);
}

// References as HTML reads them in a page's text.
void TestAnkiMarkup::references_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // Names of the whole table, not only the common ones.
    QTest::newRow("umlaut inside a word") << "M&auml;dchen"
                                          << "Mädchen";
    QTest::newRow("accent at the end") << "caf&eacute;"
                                       << "café";
    QTest::newRow("sharp s") << "Stra&szlig;e"
                             << "Straße";
    QTest::newRow("capitals") << "&Uuml;bung &AElig; &Ccedil;"
                              << "Übung Æ Ç";
    QTest::newRow("Greek and arrows") << "&alpha;&Omega;&rarr;&hArr;"
                                      << "αΩ→⇔";
    // Characters beyond the BMP are surrogate pairs in a QString, so the expected text is built
    // from UCS-4.
    QTest::newRow("beyond the BMP") << "&Afr;&zopf;" << QString::fromUcs4(U"\U0001D504\U0001D56B");
    // Some names stand for two code points: a letter with a combining mark, and the two letters f
    // and j.
    QTest::newRow("two characters")
        << "&NotEqualTilde;&fjlig;" << QString::fromUcs4(U"\u2242\u0338fj");
    // At 32 characters with its ;, this is the length that HtmlEntities::longestName checks.
    QTest::newRow("longest name") << "&CounterClockwiseContourIntegral;"
                                  << "\u2233";
    QTest::newRow("common ones") << "&lt;a&gt; &amp; &quot;b&quot; &apos;"
                                 << "<a> & \"b\" '";
    // The non-breaking space is kept as U+00A0 and is not collapsed like the plain spaces.
    QTest::newRow("non-breaking space") << "a&nbsp;b"
                                        << "a\u00A0b";
    // What a reference stands for is text, never read again as markup or as a reference.
    QTest::newRow("a tag written out") << "&lt;b&gt;"
                                       << "<b>";
    QTest::newRow("a script written out") << "&lt;script&gt;x&lt;/script&gt;y"
                                          << "<script>x</script>y";
    // The & made by one reference does not start another, so &amp;auml; stops at &auml;.
    QTest::newRow("a reference written out") << "&amp;auml;"
                                             << "&auml;";
    QTest::newRow("a sound written out") << "&#91;sound:a.mp3]"
                                         << "[sound:a.mp3]";
    // Numbers.
    QTest::newRow("hexadecimal") << "&#x41;&#X42;&#x434;&#X43E;"
                                 << "ABдо";
    QTest::newRow("decimal") << "&#65;&#1076;&#1086;&#1084;"
                             << "Aдом";
    QTest::newRow("number beyond the BMP") << "&#128512;" << QString::fromUcs4(U"\U0001F600");
    // Zero, numbers past U+10FFFF, numbers too large for any integer and lone surrogates all
    // become U+FFFD.
    QTest::newRow("zero") << "&#0;"
                          << "\uFFFD";
    QTest::newRow("beyond Unicode") << "&#x110000;"
                                    << "\uFFFD";
    QTest::newRow("far beyond Unicode") << "&#99999999999999999999999;"
                                        << "\uFFFD";
    QTest::newRow("surrogates") << "&#xD800;&#57343;"
                                << "\uFFFD\uFFFD";
    // Numbers from 0x80 to 0x9F are read as the Windows-1252 letters of those bytes.
    QTest::newRow("Windows-1252") << "&#x80;&#150;&#x9F;"
                                  << "€–Ÿ";
    // Where Windows-1252 has no letter, as for 0x81 and 0x9D, the number gives that C1 control
    // unchanged.
    QTest::newRow("holes of Windows-1252") << "&#x81;&#x9D;"
                                           << "\u0081\u009D";
    QTest::newRow("leading zeros") << "&#x0000041;&#00065;"
                                   << "AA";
    // A number ends at its first non-digit even without a ;, so b and g stay letters.
    QTest::newRow("number without ;") << "&#65b &#x41g"
                                      << "Ab Ag";
    QTest::newRow("semicolon as a number") << "a&#59;b"
                                           << "a;b";
    // With no digit after &# or &#x, the text stays as written, ; included.
    QTest::newRow("no digits") << "&#; &#x; &#xg; &#a;"
                               << "&#; &#x; &#xg; &#a;";
    // Legacy names, which HTML reads also without ";" in a page's text.
    QTest::newRow("legacy without ;") << "&amp &eacute &copy2024"
                                      << "& é ©2024";
    // &notit; is no full name, so the legacy prefix &not is read and it; is kept; &ampfoo; gives &
    // and foo; the same way.
    QTest::newRow("legacy prefix") << "&notit; &ampfoo;"
                                   << "¬it; &foo;";
    // &notinva; is a full name of its own, so the longest match wins over the legacy prefix &not.
    QTest::newRow("the longer name wins") << "&notin; &notinva;"
                                          << "∉ ∉";
    QTest::newRow("legacy at the end") << "x&not"
                                       << "x¬";
    // No such name: as written.
    QTest::newRow("unknown name") << "&foo; &bogus; &"
                                  << "&foo; &bogus; &";
    // zwnj and alpha are names only with a ;, so without one they stay as written.
    QTest::newRow("name not legacy, no ;") << "&zwnj &alpha"
                                           << "&zwnj &alpha";
    QTest::newRow("case matters") << "&Amp; &AUML;"
                                  << "&Amp; &AUML;";
    // A run of 40 letters is longer than any name, matches none and is kept.
    QTest::newRow("longer than any name") << "&" + QString(40, u'a') + ";"
                                          << "&" + QString(40, u'a') + ";";
    QTest::newRow("ampersands") << "&&amp;&"
                                << "&&&";
    QTest::newRow("non-ASCII after &") << "&äuml;"
                                       << "&äuml;";
}

void TestAnkiMarkup::references()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(AnkiMarkup::toText(html), text);
}

// The table is the standard's, whole: its size, its ends, and the legacy names both ways.
void TestAnkiMarkup::table_data()
{
    // find() takes the name with or without its ;, and returns up to two code points: second is 0
    // for a single character, and both are 0 when nothing is found.
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("first");
    QTest::addColumn<uint>("second");
    QTest::newRow("first name") << "AElig" << 0xC6u << 0u;
    QTest::newRow("last name") << "zwnj;" << 0x200Cu << 0u;
    QTest::newRow("legacy with ;") << "szlig;" << 0xDFu << 0u;
    QTest::newRow("legacy bare") << "szlig" << 0xDFu << 0u;
    // zwnj is in the table only with its ;, so its bare form finds nothing, unlike szlig.
    QTest::newRow("not legacy, bare") << "zwnj" << 0u << 0u;
    QTest::newRow("two characters") << "bne;" << 0x3Du << 0x20E5u;
    QTest::newRow("empty") << "" << 0u << 0u;
    QTest::newRow("only ;") << ";" << 0u << 0u;
    QTest::newRow("past the last") << "zzzz;" << 0u << 0u;
    QTest::newRow("before the first") << "0;" << 0u << 0u;
}

void TestAnkiMarkup::table()
{
    QFETCH(QString, name);
    QFETCH(uint, first);
    QFETCH(uint, second);
    // The sizes are checked in every row: 2231 names, 32 characters for the longest, and 6 for the
    // longest legacy name usable without a ;.
    QCOMPARE(HtmlEntities::count, 2231);
    QCOMPARE(HtmlEntities::longestName, 32);
    QCOMPARE(HtmlEntities::longestBareName, 6);
    const HtmlEntities::Characters found = HtmlEntities::find(name);
    QCOMPARE(uint(found.first), first);
    QCOMPARE(uint(found.second), second);
}

namespace {
// Notes as a deck writer that spells every letter beyond ASCII as a reference writes them.
const QList<QPair<QString, QString>> referenceNotes{
    {"M&auml;dchen", "девочка"},
    {"caf&eacute;", "кафе"},
    {"Stra&szlig;e", "улица"},
    {"&Uuml;bung", "упражнение"},
    {"sch&ouml;n", "красивый"},
    {"Gr&uuml;&szlig;e", "приветы"},
    {"Fu&szlig;", "нога"},
    {"&Auml;rger", "досада"},
    {"M&uuml;ller", "мельник"},
    {"gro&szlig;", "большой"},
    {"K&auml;se", "сыр"},
    {"T&uuml;r", "дверь"},
    {"&Ouml;l", "масло"},
    {"h&ouml;ren", "&#1089;&#1083;&#1099;&#1096;&#1072;&#1090;&#1100;"},
    {"B&auml;r", "&laquo;медведь&raquo;"},
    {"fr&uuml;h", "рано"},
    {"na&iuml;ve", "наивный"},
};
} // namespace

// The same seventeen notes go in twice: as a tab-separated Anki export whose header declares HTML
// fields, and as an Anki21b package of basic notes.
void TestAnkiMarkup::deckThroughTheLoader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QByteArray exported = "#separator:tab\n#html:true\n";
    for (const auto &note : referenceNotes)
        exported += note.first.toUtf8() + '\t' + note.second.toUtf8() + '\n';
    QTest::newRow("Anki text export") << "notes.txt" << exported;

    // scratch only has to last until data.package() has returned the package's bytes; the folder
    // goes when this function ends.
    QTemporaryDir scratch;
    AnkiPackageData data(scratch.path());
    QList<AnkiPackageData::Note> notes;
    // Note ids run from 1 in the list's order.
    for (qsizetype i = 0; i < referenceNotes.size(); ++i)
        notes.append(
            {i + 1, AnkiPackageData::basicType,
             AnkiPackageData::fieldsOf(referenceNotes.at(i).first, referenceNotes.at(i).second)});
    QTest::newRow("Anki package") << "deck.apkg"
                                  << data.package(AnkiPackageData::Container::Anki21b,
                                                  AnkiPackageData::Layout::Newer, notes);
}

void TestAnkiMarkup::deckThroughTheLoader()
{
    // One word for every note: a reference's ";" does not cut a word in two.
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    DictionaryFolder folder;
    // folder.add writes the bytes under the row's file name and gives back the path that load()
    // reads.
    const QString path = folder.add(name, bytes);
    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
    DictionaryLoader loader(forward, forwardByName, back, backByName);
    // One path is loaded, load() must report 1, and no stop may be recorded.
    QCOMPARE(loader.load(QStringList{path}), 1);
    QVERIFY(loader.stops().isEmpty());
    QStringList words;
    // The words are copied out first, because the Word objects in forward and back are deleted
    // just below.
    for (const Word *word : std::as_const(forward))
        words << word->word;
    words.sort();
    QStringList translations = backByName.keys();
    translations.sort();
    qDeleteAll(forward);
    qDeleteAll(back);
    QStringList expected{"Mädchen", "café",  "Straße", "Übung", "schön", "Grüße",
                         "Fuß",     "Ärger", "Müller", "groß",  "Käse",  "Tür",
                         "Öl",      "hören", "Bär",    "früh",  "naïve"};
    expected.sort();
    QCOMPARE(words, expected);
    // Each note has a distinct translation, so one key per note shows that no translation was
    // split at a reference's ;.
    QCOMPARE(translations.size(), referenceNotes.size());
    // The guillemets come from &laquo; and &raquo;, and слышать comes from decimal references
    // only.
    QVERIFY(translations.contains(QStringLiteral("«медведь»")));
    QVERIFY(translations.contains(QStringLiteral("слышать")));
}

QTEST_GUILESS_MAIN(TestAnkiMarkup)
#include "tst_ankimarkup.moc"
