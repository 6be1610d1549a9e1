/*
 * Tests that DictionaryLoader fills the forward and back word tables, with their by-name indexes,
 * from TAB dictionaries and from CSV, Anki text, Anki package and KVTML files. It also tests that
 * it reports where reading of each file stopped, and that it counts the files that added anything.
 * Most checks compare two ways of loading the same input. One reads each file in turn with `read`;
 * the other loads them together with `load` or `loadContents`, which cut the bytes into pieces of
 * `DictionaryLoader::pieceBytes`. The results must match in entries, keys, stops and word origins.
 * The folder, table and package helpers come from the test support headers, and every loader
 * writes into tables the test owns.
 */
#include "ankipackagedata.h"
#include "dictionarydata.h"
#include "dictionaryfolder.h"
#include "loadedtables.h"
#include "vocabulary/dictionaryformat.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/myfunctions.h"
#include "vocabulary/word.h"
#include "vocabulary/wordorigins.h"
#include "vocabulary/wordpairs.h"
#include "wordtables.h"

#include <QtTest>

#include <sys/stat.h>

class TestDictionaryLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void badLineEndsOnlyItsFile();
    void dictionaryCount_data();
    void dictionaryCount();
    void wordAdd_data();
    void wordAdd();
    void stops_data();
    void stops();
    void progress();
    void addsToWhatIsThere();
    void sameAsReadingInTurn_data();
    void sameAsReadingInTurn();
    void manyTranslationsOfOneWord();
    void tablesSizedToTheWords_data();
    void tablesSizedToTheWords();
    void onlyRegularFilesAreOpened();
    void stopDuringTheProbe_data();
    void stopDuringTheProbe();
    void otherKinds_data();
    void otherKinds();
    void otherKindsAsTabLines_data();
    void otherKindsAsTabLines();
    void everyKindInOneFolder();
};

namespace {

QStringList filesOf(const DictionaryFolder &folder)
{
    // Only `*.txt` files are found, so these tests read them all as TAB dictionaries, in the order
    // `filesFind` returns.
    return MyFunctions().filesFind(folder.path(), QStringLiteral("*.txt"));
}

void checkInvariants(const LoadedTables &t)
{
    WordTables::check(t.forward, t.forwardByName, t.back, t.backByName);
}

// The partial-read report of the last load, a stop a line: "<file name>:<line>:<message>".
QStringList stopsOf(const DictionaryLoader &loader)
{
    QStringList stops;
    // Only the file name is kept, so the expected stops do not depend on where the temporary
    // folder was made.
    for (const DictionaryLoader::Stop &stop : loader.stops())
        stops << QStringLiteral("%1:%2:%3")
                     .arg(QFileInfo(stop.path).fileName())
                     .arg(stop.line)
                     .arg(stop.message);
    return stops;
}
} // namespace

void TestDictionaryLoader::badLineEndsOnlyItsFile()
{
    DictionaryFolder folder;
    folder.add("1.txt", "a\tb\n\nc\td\n");
    folder.add("2.txt", "e\tf\r\ng\t\n");
    // Five megabytes with no line end make the very first column too long, so this file adds
    // nothing.
    folder.add("3.txt", QByteArray(5 << 20, 'x')); // five megabytes on one line
    folder.add("4.txt", "same\tsame\n");
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    // Three: files 1, 2 and 4 each added a pair, and file 3 added none.
    QCOMPARE(loader.load(filesOf(folder)), 3);
    // Pairs read before a stop are kept, and each file's stop leaves the next files to be read.
    QCOMPARE(WordTables::entries(t.forward), (QStringList{"a: b", "e: f", "same: same"}));
    QCOMPARE(WordTables::entries(t.back), (QStringList{"b: a", "f: e", "same: same"}));
    checkInvariants(t);
    const QStringList stops = stopsOf(loader);
    // The messages are the loader's own Russian texts, compared character for character.
    QCOMPARE(stops, (QStringList{"1.txt:2:Неожиданные конец строки", "2.txt:2:Пустое слово №2",
                                 "3.txt:1:Слишком длинное слово №1"}));
}

void TestDictionaryLoader::dictionaryCount_data()
{
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<int>("count");
    // The count is the number of files that added a pair not already known. A file repeating known
    // pairs, or with no valid line, does not count.
    QTest::addRow("the same pair twice") << QByteArrayList{"a\tb\n", "a\tb\n"} << 1;
    QTest::addRow("a new translation counts") << QByteArrayList{"a\tb\n", "a\tc\n"} << 2;
    // `" a ; "` has the single variant `a` once its empty part is dropped, so the second file
    // repeats `a: b` and the count stays 1.
    QTest::addRow("a new backward pair only") << QByteArrayList{"a\tb\n", " a ; \tb\n"} << 1;
    QTest::addRow("only empty variants") << QByteArrayList{";\t;\n", "a\tb\n"} << 1;
    QTest::addRow("differs in case") << QByteArrayList{"a\tb\n", "A\tb\n"} << 2;
    // The second file is empty and the first has an empty first column, so nothing is loaded.
    QTest::addRow("no valid line") << QByteArrayList{"\tb\n", ""} << 0;
}

void TestDictionaryLoader::dictionaryCount()
{
    QFETCH(QByteArrayList, files);
    QFETCH(int, count);
    DictionaryFolder folder;
    // Files are named 0.txt, 1.txt and so on, in the order of the row.
    for (int i = 0; i < files.size(); ++i)
        folder.add(QString::number(i) + ".txt", files.at(i));
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    QCOMPARE(loader.load(filesOf(folder)), count);
    checkInvariants(t);
}

void TestDictionaryLoader::wordAdd_data()
{
    QTest::addColumn<QString>("str1");
    QTest::addColumn<QString>("str2");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("table");
    // The count is the number of words new to the table. Each variant of the first string gets
    // every variant of the second: for `"a;b"` and `"x;y"` that is two words, each with two
    // translations.
    QTest::addRow("variants both sides") << "a;b"
                                         << "x;y" << 2 << QStringList{"a: x; y", "b: x; y"};
    QTest::addRow("spaces around variants") << " a ; b "
                                            << " x " << 2 << QStringList{"a: x", "b: x"};
    QTest::addRow("empty variants skipped") << ";a;;"
                                            << ";x;" << 1 << QStringList{"a: x"};
    QTest::addRow("nothing but separators") << " ; "
                                            << "x" << 0 << QStringList{};
    QTest::addRow("a word twice in a line") << "a;a"
                                            << "x" << 1 << QStringList{"a: x"};
    QTest::addRow("translations all empty") << "a"
                                            << " ; " << 0 << QStringList{};
}

void TestDictionaryLoader::wordAdd()
{
    QFETCH(QString, str1);
    QFETCH(QString, str2);
    QFETCH(int, count);
    QFETCH(QStringList, table);
    QHash<int, Word *> words;
    QHash<QString, int> byName;
    // `wordAdd` works on one table and its index alone, so the back side is not involved here.
    QCOMPARE(DictionaryLoader::wordAdd(words, byName, str1, str2), count);
    QCOMPARE(WordTables::entries(words), table);
    // Every word must have exactly one entry in the by-name index.
    QCOMPARE(byName.size(), words.size());
    // The table holds owned `Word` pointers, and this test made it, so it deletes them.
    qDeleteAll(words);
}

void TestDictionaryLoader::stops_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line"); // 0: read to the end, or only white space after the last line
    QTest::addColumn<QString>("message");

    // Line numbers count from 1. Trailing blank lines, spaces or TABs are not a stop, whatever
    // their length.
    QTest::addRow("clean") << QByteArray("a\tx\nb\ty\n") << 0 << "";
    QTest::addRow("clean without a last LF") << QByteArray("a\tx\nb\ty") << 0 << "";
    QTest::addRow("empty file") << QByteArray() << 0 << "";
    QTest::addRow("only a blank line") << QByteArray("\n") << 0 << "";
    QTest::addRow("trailing blank line") << QByteArray("a\tx\n\n") << 0 << "";
    QTest::addRow("trailing CR LF") << QByteArray("a\tx\r\n\r\n") << 0 << "";
    QTest::addRow("blank lines at the end") << QByteArray("a\tx\n\n \n\t\n\n") << 0 << "";
    QTest::addRow("trailing spaces") << QByteArray("a\tx\n   ") << 0 << "";
    QTest::addRow("trailing spaces and a TAB") << QByteArray("a\tx\n \t ") << 0 << "";
    QTest::addRow("a long run of spaces at the end")
        << (QByteArray("a\tx\n") + QByteArray(300, ' ') + '\n') << 0 << "";
    // A blank line is a stop only when more text follows it. The reported line is that of the
    // blank line.
    QTest::addRow("a blank line in the middle")
        << QByteArray("a\tx\n\nb\ty\n") << 2 << "Неожиданные конец строки";
    QTest::addRow("a line of spaces in the middle")
        << QByteArray("a\tx\n   \nb\ty\n") << 2 << "Неожиданные конец строки";
    QTest::addRow("a line without TAB")
        << QByteArray("a\tx\nb y\n") << 2 << "Неожиданные конец строки";
    // A last line with no TAB is reported as an empty second column, not as a missing line end.
    QTest::addRow("a last line without TAB") << QByteArray("a\tx\nb") << 2 << "Пустое слово №2";
    QTest::addRow("an empty first column") << QByteArray("a\tx\n\ty\n") << 2 << "Пустое слово №1";
    QTest::addRow("an empty second column") << QByteArray("a\tx\nb\t\n") << 2 << "Пустое слово №2";
    QTest::addRow("a header over 100 characters")
        << (QByteArray(120, 'h') + "\na\tx\n") << 1 << "Слишком длинное слово №1";
    QTest::addRow("a 101-character word before the last LF")
        << (QByteArray(101, 'w') + "\n") << 1 << "Слишком длинное слово №1";
    // The first column here is only a space, yet the too-long second column is what gets reported.
    QTest::addRow("a translation over 100 characters, spaces before it")
        << (QByteArray(" \t") + QByteArray(101, 't') + "\n") << 1 << "Слишком длинное слово №2";
    QTest::addRow("a translation over 100 characters")
        << (QByteArray("a\t") + QByteArray(101, 't') + "\n") << 1 << "Слишком длинное слово №2";
    // Text after a blank line and spaces is still a stop at the blank line, even without a final
    // line end.
    QTest::addRow("blank, then spaces, then text")
        << QByteArray("a\tx\n\n   z") << 2 << "Неожиданные конец строки";
}

void TestDictionaryLoader::stops()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, message);
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    DictionaryReader reader(bytes);
    // `read` reports stops under the name it is given, which `stops()` checks next.
    loader.read(reader, QStringLiteral("d.txt"));
    if (!line) {
        QCOMPARE(loader.stops().size(), 0);
        return;
    }
    QCOMPARE(loader.stops().size(), 1);
    QCOMPARE(loader.stops()[0].path, QStringLiteral("d.txt"));
    QCOMPARE(loader.stops()[0].line, line);
    QCOMPARE(loader.stops()[0].message, message);
}

void TestDictionaryLoader::progress()
{
    DictionaryFolder folder;
    QByteArray big;
    // 10000 pairs in the first file, then a one-pair file and an empty one.
    for (int i = 0; i < 10000; ++i)
        big += "w" + QByteArray::number(i) + "\tt\n";
    folder.add("1.txt", big);
    folder.add("2.txt", "a\tb\n");
    folder.add("3.txt", "");
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    QList<int> calls;
    const Qt::HANDLE caller = QThread::currentThreadId();
    bool otherThread = false;
    // Two dictionaries, because the empty 3.txt adds nothing.
    QCOMPARE(loader.load(filesOf(folder),
                         [&](int filesDone) {
                             calls << filesDone;
                             // Records whether any call came from a thread other than the one that
                             // called `load`.
                             otherThread = otherThread || QThread::currentThreadId() != caller;
                         }),
             2);
    // Only on the calling thread, never backwards, and last with every file done.
    QVERIFY(!otherThread);
    QVERIFY(!calls.isEmpty());
    QVERIFY(std::is_sorted(calls.cbegin(), calls.cend()));
    // The argument is the number of files done: 0 first, 3 last for all three files, and never
    // falling in between.
    QCOMPARE(calls.first(), 0);
    QCOMPARE(calls.last(), 3);
    // 10000 `w` words plus `a`.
    QCOMPARE(t.forward.size(), 10001);
}

void TestDictionaryLoader::addsToWhatIsThere()
{
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    // `read` returns whether the reader added any new pair.
    DictionaryReader first(QByteArray("a\tx\nb\ty\n"));
    QVERIFY(loader.read(first));
    // Words met again keep their keys; only what is new is added.
    DictionaryReader second(QByteArray("c\tz\na\tx;w\n"));
    // `a` keeps its key and gains `w`, so its translations read `x; w`, while `c` gets the next
    // key.
    QVERIFY(loader.read(second));
    DictionaryReader third(QByteArray("b\ty\n"));
    // `b\ty` is already known, so this read adds nothing and returns false.
    QVERIFY(!loader.read(third));
    QCOMPARE(WordTables::entries(t.forward), (QStringList{"a: x; w", "b: y", "c: z"}));
    // `w` is the newest back word, so it comes after `z` even though it translates `a`.
    QCOMPARE(WordTables::entries(t.back), (QStringList{"x: a", "y: b", "z: c", "w: a"}));
    checkInvariants(t);
}

namespace {
// What a load leaves, in a form that compares and prints.
struct Outcome
{
    QStringList forward;
    QStringList back;
    QStringList stops;
    int dictionaries = 0;
    // The by-name indexes are compared too, so two loads must give every word the same key, not
    // just the same entries.
    QHash<QString, int> forwardByName;
    QHash<QString, int> backByName;
};

Outcome outcomeOf(const LoadedTables &t, const QList<DictionaryLoader::Stop> &stops,
                  int dictionaries)
{
    checkInvariants(t);
    // The table invariants are checked first, so broken tables fail here before any comparison.
    Outcome outcome{WordTables::entries(t.forward),
                    WordTables::entries(t.back),
                    {},
                    dictionaries,
                    t.forwardByName,
                    t.backByName};
    // Stops keep the full path as given, such as `1` for the first of the contents below, so both
    // loads must name their sources alike.
    for (const DictionaryLoader::Stop &stop : stops)
        outcome.stops << QStringLiteral("%1:%2 %3").arg(stop.path).arg(stop.line).arg(stop.message);
    return outcome;
}

// A KDE vocabulary document of two languages with these pairs.
QByteArray kvtml(const QList<QPair<QString, QString>> &pairs)
{
    // The header declares two languages with ids 0 and 1, and each pair becomes one entry whose
    // two translations use those ids.
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" "
        "\"http://edu.kde.org/kvtml/kvtml2.dtd\">\n<kvtml version=\"2.0\">\n<identifiers>\n"
        "<identifier id=\"0\"><name>English</name></identifier>\n"
        "<identifier id=\"1\"><name>Русский</name></identifier>\n</identifiers>\n<entries>\n");
    // Entry ids count from 0. Both texts are HTML-escaped, so `dog & co` is stored as `dog &amp;
    // co` and must read back with a plain `&`.
    for (qsizetype i = 0; i < pairs.size(); ++i)
        text += QStringLiteral("<entry id=\"%1\"><translation id=\"0\"><text>%2</text>"
                               "</translation><translation id=\"1\"><text>%3</text>"
                               "</translation></entry>\n")
                    .arg(i)
                    .arg(pairs.at(i).first.toHtmlEscaped(), pairs.at(i).second.toHtmlEscaped());
    return (text + QStringLiteral("</entries>\n</kvtml>\n")).toUtf8();
}

// An Anki package of the current layout with these notes, each of two fields.
QByteArray ankiPackage(const QList<QPair<QString, QString>> &fields)
{
    QTemporaryDir scratch;
    AnkiPackageData data(scratch.path());
    QList<AnkiPackageData::Note> notes;
    // Note ids start at 1, and each note is of the basic type with the two fields built by
    // `fieldsOf`.
    for (qsizetype i = 0; i < fields.size(); ++i)
        notes.append({i + 1, AnkiPackageData::basicType,
                      AnkiPackageData::fieldsOf(fields.at(i).first, fields.at(i).second)});
    // The package is returned as bytes, so the scratch folder can go when this returns.
    return data.package(AnkiPackageData::Container::Anki21b, AnkiPackageData::Layout::Newer, notes);
}

// The pairs that the reader of a file of the kind its name and text show gives, as the lines of a
// TAB dictionary.
QByteArray pairsAsTabLines(const QString &name, const QByteArray &bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    // A ".txt" here is an Anki export: a TAB dictionary needs no writing out.
    DictionaryFormat::Kind kind = DictionaryFormat::ofName(QFile::encodeName(name));
    // The name alone cannot tell an Anki export from a TAB dictionary, and only the Anki reader
    // needs converting, so a `.txt` is read as Anki text.
    if (kind == DictionaryFormat::Tab)
        kind = DictionaryFormat::AnkiText;
    // The pairs come back in one chunk. `counts` alternates between the number of word variants
    // and the number of translation variants, and `variants` is one flat list that `at` walks
    // through.
    WordPairs pairs;
    DictionaryLoader::readPairs(kind, device, pairs);
    const DictionaryChunk &chunk = pairs.all();
    QByteArray lines;
    qsizetype at = 0;
    // For example, counts {2, 1} with variants {a, b, x} give the line `a;b<TAB>x`. The `i + 1`
    // bound ignores an odd count left at the end.
    for (size_t i = 0; i + 1 < chunk.counts.size(); i += 2) {
        lines += QStringList(chunk.variants.mid(at, chunk.counts[i])).join(u';').toUtf8() + '\t';
        at += chunk.counts[i];
        lines += QStringList(chunk.variants.mid(at, chunk.counts[i + 1])).join(u';').toUtf8();
        at += chunk.counts[i + 1];
        lines += '\n';
    }
    return lines;
}

// Fails the running test unless the loads came out the same.
void compareOutcomes(const Outcome &actual, const Outcome &expected)
{
    // Stops are compared first, because a different stop usually explains every other difference.
    QCOMPARE(actual.stops, expected.stops);
    QCOMPARE(actual.dictionaries, expected.dictionaries);
    QCOMPARE(actual.forward, expected.forward);
    QCOMPARE(actual.back, expected.back);
    QCOMPARE(actual.forwardByName, expected.forwardByName);
    QCOMPARE(actual.backByName, expected.backByName);
}

QByteArray utf16(const QString &text, bool littleEndian)
{
    // The byte order mark is FF FE for little-endian and FE FF for big-endian.
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        // Each UTF-16 code unit becomes two bytes in the chosen order; д (U+0434) gives 34 04 in
        // little-endian. An emoji goes through as its two surrogate units.
        bytes += littleEndian ? QByteArray{&low, 1} + high : QByteArray{&high, 1} + low;
    }
    return bytes;
}
} // namespace

void TestDictionaryLoader::sameAsReadingInTurn_data()
{
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<qsizetype>("pieceBytes");

    QList<QList<QByteArray>> sets;
    QStringList names;
    // Every seed of the dictionary fuzzer, each alone and all together.
    const QDir seeds(QStringLiteral(MEMORANT_SOURCE_DIR "/tests/fuzz/corpus/dictionary"));
    // Every seed file is a set on its own, in name order, and all of them together form one more
    // set.
    QList<QByteArray> allSeeds;
    for (const QString &name : seeds.entryList(QDir::Files, QDir::Name)) {
        QFile file(seeds.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        allSeeds << file.readAll();
        sets << QList<QByteArray>{allSeeds.last()};
        names << QStringLiteral("seed ") + name;
    }
    // With no seed files the data function fails at once, rather than quietly testing fewer rows.
    QVERIFY(!allSeeds.isEmpty());
    sets << allSeeds;
    names << QStringLiteral("all seeds");
    // The same keys over and over in many files: shared variants, words met again with new
    // translations, a file that adds nothing, and a broken file in the middle.
    QList<QByteArray> repeated;
    // Twelve files of growing sizes, from 300 to 850 in steps of 50, so keys recur across many
    // files.
    for (int i = 0; i < 12; ++i)
        repeated << sharedVariantWords(300 + 50 * i);
    repeated.insert(5, numberedWords(100));
    repeated.insert(7, sharedVariantWords(200));
    repeated.insert(9, "a\tb;c\n\n" + sharedVariantWords(900));
    sets << repeated;
    names << QStringLiteral("repeated keys in many files");
    // 70 KiB lines are longer than a piece in most of the sizes below, so a line spans pieces.
    const QByteArray longLine(70 * 1024, 'x');
    const QByteArray longSpaces(70 * 1024, ' ');
    // U+3000 is three bytes in UTF-8. Thirty thousand of them make a long run of white space that
    // is not ASCII, after a blank line.
    const QByteArray wideSpace = QStringLiteral("\u3000").toUtf8();
    // These cover line ends, the pieces a file is cut into, encodings and column lengths.
    const QList<QPair<QString, QByteArray>> edges{
        {"CR LF, a lone CR in a translation", "a\tb\r\nc\td\re\r\nf\tg\r\n"},
        {"a CR LF in column 1", "a\tb\nc\r\nd\te\n"},
        {"a line longer than a piece may be", "a\tb\n" + longLine + "\nc\td\n"},
        {"a long line at the end", "a\tb\n" + longLine},
        {"blank, then a long run of spaces", "a\tb\n\n" + longSpaces + "\n" + longSpaces},
        {"blank, then spaces, then text far away", "a\tb\n\n" + longSpaces + "z"},
        {"wide spaces after a blank line", "a\tb\n\n" + wideSpace.repeated(30000)},
        {"wide spaces, then text", "a\tb\n\n" + wideSpace.repeated(30000) + "q"},
        {"Windows-1251", "\xE4\xEE\xEC\thouse\n\xEA\xEE\xF2\tcat;\xEA\xEE\xF8\xEA\xE0\n"},
        {"UTF-8 with a BOM", "\xEF\xBB\xBF\xD0\xB4\xD0\xBE\xD0\xBC\thouse\n"},
        {"UTF-16LE", utf16(QStringLiteral("дом\thouse\nкот\tcat\r\n\U0001F600\tsmile\n"), true)},
        {"UTF-16BE", utf16(QStringLiteral("дом\thouse\nкот\tcat\n"), false)},
        {"UTF-16 with an odd last byte",
         utf16(QStringLiteral("дом\thouse\n"), true) + QByteArray(1, 'x')},
        {"UTF-16, a long line of emoji",
         utf16(QStringLiteral("a\tb\n") + QStringLiteral("\U0001F600").repeated(20000), true)},
        {"a BOM and broken UTF-8", "\xEF\xBB\xBF"
                                   "a\xE0\x80\tb\nc\td\n"},
        {"nothing but continuation bytes", QByteArray(70 * 1024, '\x80') + "\tb\n"},
        {"100 and 101 characters", QByteArray(100, 'a') + "\t" + QByteArray(100, 'b') + "\n" +
                                       QByteArray(101, 'c') + "\td\n"},
        {"the last line without TAB", "a\tb\nc"},
        {"separators only", "a;;b\t;x; ;\n;\t;\n  \tz\n"},
    };
    for (const auto &edge : edges) {
        sets << QList<QByteArray>{edge.second};
        names << edge.first;
    }

    // Every set is loaded in pieces of 1 byte, 7 bytes, 4096 bytes and the default size.
    const QList<qsizetype> sizes{1, 7, 4096, DictionaryLoader::pieceBytes};
    for (qsizetype i = 0; i < sets.size(); ++i)
        for (const qsizetype size : sizes)
            QTest::addRow("%s, pieces of %lld", qPrintable(names.at(i)), qlonglong(size))
                << sets.at(i) << size;
}

void TestDictionaryLoader::sameAsReadingInTurn()
{
    QFETCH(QList<QByteArray>, contents);
    QFETCH(qsizetype, pieceBytes);

    LoadedTables inTurn;
    DictionaryLoader reference(inTurn.forward, inTurn.forwardByName, inTurn.back,
                               inTurn.backByName);
    // Where the words came from, too.
    WordOrigins inTurnOrigins;
    reference.setOrigins(&inTurnOrigins);
    int dictionaries = 0;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        DictionaryReader reader(contents.at(i));
        // `read` returns a bool, so the sum counts the contents that added something. Contents are
        // named by position from 1.
        dictionaries += reference.read(reader, QString::number(i + 1));
    }
    const Outcome expected = outcomeOf(inTurn, reference.stops(), dictionaries);

    const qsizetype defaultSize = DictionaryLoader::pieceBytes;
    // `pieceBytes` is static and shared by every loader. It is set only around `loadContents` and
    // restored before any comparison can fail, so the next rows get the default.
    DictionaryLoader::pieceBytes = pieceBytes;
    LoadedTables spread;
    DictionaryLoader loader(spread.forward, spread.forwardByName, spread.back, spread.backByName);
    WordOrigins spreadOrigins;
    loader.setOrigins(&spreadOrigins);
    // The stops are compared with their paths, so `loadContents` must name each content as the
    // reference did, by position from 1.
    const int loaded = loader.loadContents(contents);
    DictionaryLoader::pieceBytes = defaultSize;
    compareOutcomes(outcomeOf(spread, loader.stops(), loaded), expected);
    // `size(false)` counts forward origins and `size(true)` back ones; each must match its table.
    QCOMPARE(spreadOrigins.size(false), spread.forward.size());
    QCOMPARE(spreadOrigins.size(true), spread.back.size());
    QVERIFY(spreadOrigins == inTurnOrigins);
}

void TestDictionaryLoader::manyTranslationsOfOneWord()
{
    // One word with thousands of translations, some of them met again: each is kept once, in
    // the order first met.
    QByteArray lines;
    // `i % 2000` names t0 to t1999, and `i / 2` only repeats t0 to t1499, so exactly 2000 distinct
    // translations reach the single word `w`.
    for (int i = 0; i < 3000; ++i)
        lines += "w\tt" + QByteArray::number(i % 2000) + ";t" + QByteArray::number(i / 2) + "\n";
    LoadedTables inTurn;
    DictionaryLoader reference(inTurn.forward, inTurn.forwardByName, inTurn.back,
                               inTurn.backByName);
    DictionaryReader reader(lines);
    reference.read(reader);
    LoadedTables spread;
    DictionaryLoader loader(spread.forward, spread.forwardByName, spread.back, spread.backByName);
    // The cut falls just after a line end about a third of the way in, so each content holds whole
    // lines only.
    const qsizetype cut = lines.indexOf('\n', lines.size() / 3) + 1;
    loader.loadContents({lines.left(cut), lines.mid(cut)});
    QCOMPARE(spread.forward.size(), 1);
    // Duplicates met in the second content are merged with those of the first.
    QCOMPARE(spread.forward[0]->translations().size(), 2000);
    QCOMPARE(WordTables::entries(spread.forward), WordTables::entries(inTurn.forward));
    QCOMPARE(WordTables::entries(spread.back), WordTables::entries(inTurn.back));
}

// A FIFO (or a link to one) named like a dictionary would block the open for ever; a folder named
// so reads nothing. Neither is opened, and both are named with the reason.
void TestDictionaryLoader::tablesSizedToTheWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("forwardWords");
    QTest::addColumn<int>("backWords");

    // Lines get longer further into the file: the size is judged from places all over it.
    QByteArray numbered;
    QByteArray csv;
    // Each line gives one word and one translation, so 20000 on each side.
    for (int i = 0; i < 20000; ++i) {
        const QByteArray n = QByteArray::number(i);
        numbered += "word" + n + "\tперевод" + n + '\n';
        csv += "word" + n + ",\"перевод " + n + "\"\n";
    }
    QTest::addRow("one word a column") << "dict.txt" << numbered << 20000 << 20000;
    QByteArray variants;
    // Each line has two word variants and three translation variants, so 24000 forward and 36000
    // back.
    for (int i = 0; i < 12000; ++i) {
        const QByteArray n = QByteArray::number(i);
        variants += "a" + n + "; b" + n + "\tc" + n + ";d" + n + " ;e" + n + "\r\n";
    }
    // The space before `;` in `d ;e` is trimmed, so `d` and `e` count once each.
    QTest::addRow("variants") << "dict.txt" << variants << 24000 << 36000;
    const QString text = QString::fromUtf8(numbered);
    // A little-endian byte order mark followed by the string's raw code units.
    QTest::addRow("UTF-16") << "dict.txt"
                            << QByteArray("\xFF\xFE") +
                                   QByteArray(reinterpret_cast<const char *>(text.utf16()),
                                              text.size() * 2)
                            << 20000 << 20000;
    // The quoted CSV translation contains a space, which stays inside the field.
    QTest::addRow("CSV") << "dict.csv" << csv << 20000 << 20000;
}

void TestDictionaryLoader::tablesSizedToTheWords()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, forwardWords);
    QFETCH(int, backWords);

    DictionaryFolder folder;
    folder.add(name, content);
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    QCOMPARE(loader.load({folder.path() + QLatin1Char('/') + name}), 1);
    QCOMPARE(t.forward.size(), forwardWords);
    QCOMPARE(t.back.size(), backWords);
    // A table's room goes by powers of two: reserved for about the words it gets, it has room
    // for fewer than twice as many, and no more was kept.
    for (const qsizetype capacity : {t.forward.capacity(), t.forwardByName.capacity()})
        QVERIFY2(capacity >= forwardWords && capacity < 2 * forwardWords,
                 qPrintable(QString::number(capacity)));
    // The back table and its index are held to the same bounds as the forward one.
    for (const qsizetype capacity : {t.back.capacity(), t.backByName.capacity()})
        QVERIFY2(capacity >= backWords && capacity < 2 * backWords,
                 qPrintable(QString::number(capacity)));
    checkInvariants(t);
}

void TestDictionaryLoader::onlyRegularFilesAreOpened()
{
    DictionaryFolder folder;
    const QString root = folder.path();
    folder.add("a.txt", "a\tb\n");
    // `mkfifo` returns 0 on success. `x.txt` is a link to a FIFO, `y.txt` is a FIFO itself and
    // `z.txt` is a folder.
    QCOMPARE(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0644), 0);
    QVERIFY(QFile::link(root + "/pipe", root + "/x.txt"));
    QCOMPARE(::mkfifo(QFile::encodeName(root + "/y.txt").constData(), 0644), 0);
    folder.makeDir("z.txt");
    folder.add("c.txt", "c\td\n");
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    // The regular files on either side are still read, so two dictionaries load.
    QCOMPARE(loader.load({root + "/a.txt", root + "/x.txt", root + "/y.txt", root + "/z.txt",
                          root + "/c.txt"}),
             2);
    QCOMPARE(WordTables::entries(t.forward), (QStringList{"a: b", "c: d"}));
    const QStringList stops = stopsOf(loader);
    const QString reason = QStringLiteral("не обычный файл");
    QCOMPARE(stops, (QStringList{"x.txt:0:" + reason, "y.txt:0:" + reason, "z.txt:0:" + reason}));
}

void TestDictionaryLoader::stopDuringTheProbe_data()
{
    QTest::addColumn<QByteArrayList>("files");
    const QByteArray line = "слово\tword\n";
    // Four small files, to stop between files.
    QTest::addRow("between files") << QByteArrayList{"a\tb\n", "c\td\n", "e\tf\n", "g\th\n"};
    // Valid UTF-8 of a few megabytes: the probe reads it in pieces to the end.
    QTest::addRow("inside a file") << QByteArrayList{line.repeated(300000), "c\td\n"};
}

// "Прервать" pressed at the first sign of progress: the loader opens no further file and
// calls back no more.
void TestDictionaryLoader::stopDuringTheProbe()
{
    QFETCH(QByteArrayList, files);
    DictionaryFolder folder;
    for (int i = 0; i < files.size(); ++i)
        folder.add(QString::number(i) + ".txt", files.at(i));
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    int calls = 0;
    // The first progress call cancels. No file may add anything after that, so `load` returns 0.
    QCOMPARE(loader.load(filesOf(folder),
                         [&](int) {
                             ++calls;
                             loader.cancel();
                         }),
             0);
    // Once cancelled, progress is not called again.
    QCOMPARE(calls, 1);
    QVERIFY(loader.cancelled());
    // Nothing is added, not even from a file the probe had started.
    QVERIFY(t.forward.isEmpty());
    QVERIFY(t.back.isEmpty());
}

void TestDictionaryLoader::otherKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("forward");
    // "<line>:<message>", "partly:<message>" for entries left out.
    QTest::addColumn<QStringList>("stops");

    // The `word,translation` header row gives no pair, and a `;` inside a field separates
    // variants.
    QTest::newRow("CSV") << "words.csv" << QByteArray("word,translation\ncat,кошка;кот\n")
                         << QStringList{"cat: кошка; кот"} << QStringList{};
    // The extension matches in any case, and `;` is taken as the separator here.
    QTest::newRow("CSV in capitals")
        << "WORDS.CSV" << QByteArray("cat;кошка\n") << QStringList{"cat: кошка"} << QStringList{};
    // Rows before the unclosed quote are kept, and the stop gives its line.
    QTest::newRow("CSV with an unclosed quote")
        << "words.csv" << QByteArray("cat,кошка\n\"dog,собака\n") << QStringList{"cat: кошка"}
        << QStringList{"2:кавычка не закрыта"};
    // Records longer than 100 characters are left out with a partial-read stop. Its message counts
    // them and names the first line.
    QTest::newRow("CSV with a long word")
        << "words.csv" << QByteArray("cat,кошка\n" + QByteArray(101, 'x') + ",y\n")
        << QStringList{"cat: кошка"}
        << QStringList{"partly:пропущено записей длиннее 100 знаков: 1, первая — в строке 2"};
    QTest::newRow("CSV of one column") << "words.csv" << QByteArray("cat\ndog\n") << QStringList{}
                                       << QStringList{"0:в файле нет пар слов с переводом"};
    // With `#html:true` the markup is stripped from fields.
    QTest::newRow("Anki text") << "notes.txt"
                               << QByteArray("#separator:tab\n#html:true\ncat\t<b>кошка</b>\n")
                               << QStringList{"cat: кошка"} << QStringList{};
    QTest::newRow("Anki text with an unclosed quote")
        << "notes.txt" << QByteArray("#separator:comma\na,b\n\"c,d\n") << QStringList{"a: b"}
        << QStringList{"3:кавычка не закрыта"};
    // In a `.txt` with no headers, `#tag:x` is read as a word.
    QTest::newRow("TAB starting with #") << "words.txt" << QByteArray("#tag:x\tметка\n")
                                         << QStringList{"#tag:x: метка"} << QStringList{};
    // Markup and `&nbsp;` are stripped, and the note with an empty front adds nothing.
    QTest::newRow("Anki package") << "deck.apkg"
                                  << ankiPackage({{"<b>cat</b>", "кошка&nbsp;"}, {"", "пусто"}})
                                  << QStringList{"cat: кошка"} << QStringList{};
    QTest::newRow("Anki package, no archive") << "deck.apkg" << QByteArray("not a zip")
                                              << QStringList{} << QStringList{"0:архив повреждён"};
    // The escaped `&amp;` comes back as a plain `&`.
    QTest::newRow("KDE") << "words.kvtml" << kvtml({{"cat", "кошка"}, {"dog & co", "собака"}})
                         << QStringList{"cat: кошка", "dog & co: собака"} << QStringList{};
}

void TestDictionaryLoader::otherKinds()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, forward);
    QFETCH(QStringList, stops);
    DictionaryFolder folder;
    folder.add(name, bytes);
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    // `*` lists the file whatever its suffix. A row expecting words expects one dictionary.
    QCOMPARE(loader.load(MyFunctions().filesFind(folder.path(), QStringLiteral("*"))),
             forward.isEmpty() ? 0 : 1);
    QCOMPARE(WordTables::entries(t.forward), forward);
    checkInvariants(t);
    QStringList found;
    for (const DictionaryLoader::Stop &stop : loader.stops()) {
        QCOMPARE(QFileInfo(stop.path).fileName(), name);
        // Partial-read stops carry no useful line, so they are shown as `partly`.
        found << (stop.partly ? QStringLiteral("partly") : QString::number(stop.line)) +
                     QLatin1Char(':') + stop.message;
    }
    QCOMPARE(found, stops);
}

void TestDictionaryLoader::otherKindsAsTabLines_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QByteArray>>("contents");

    QByteArray manyRows;
    QByteArray manyNotes = "#separator:semicolon\n#html:true\n";
    QList<QPair<QString, QString>> manyEntries;
    // Three batches' worth of pairs, so each reader hands over several batches.
    for (int i = 0; i < 3 * WordPairs::batchPairs; ++i) {
        const QByteArray n = QByteArray::number(i % 5000);
        // The comma in the quoted field stays inside it, so each row has one translation. Words
        // repeat every 5000 rows.
        manyRows += "w" + n + ",\"t" + QByteArray::number(i % 7) + ", t" + n + "\"\n";
        // Anki text separated by semicolons; the `<i>` markup must be stripped.
        manyNotes += "<i>w" + n + "</i>;s" + QByteArray::number(i % 3) + "\n";
        // Nine hundred KVTML words share thousands of distinct translations.
        manyEntries.append({"w" + QString::number(i % 900), "k" + QString::number(i)});
    }
    // One file per non-TAB kind, all sharing words so that keys interleave.
    QTest::newRow("one of each") << QStringList{"a.csv", "b.txt", "c.kvtml", "d.apkg"}
                                 << QList<QByteArray>{
                                        "a,b\n\"a;c\",d\nd,a\n",
                                        "#separator:tab\nb\ta\nd\t<b>x</b>\n",
                                        kvtml({{"a", "b"}, {"x", "d"}}),
                                        ankiPackage({{"a", "<i>e</i>; b"}, {"d;x", "a"}})};
    // Large inputs of three kinds read into one set of tables.
    QTest::newRow("batches of many pairs")
        << QStringList{"a.csv", "b.txt", "c.kvtml"}
        << QList<QByteArray>{manyRows, manyNotes, kvtml(manyEntries)};
    // Quoted fields made mostly of separators; only `a`, `b`, `c` and `x` remain as variants.
    QTest::newRow("variants and separators")
        << QStringList{"a.csv"} << QList<QByteArray>{"\"a; b;;\",\";c;\"\n;,x\n ; ,y\n"};
}

void TestDictionaryLoader::otherKindsAsTabLines()
{
    // The pairs every reader gives, written as TAB lines and read one file after another, give
    // the tables that the loader fills from the files themselves.
    QFETCH(QStringList, names);
    QFETCH(QList<QByteArray>, contents);
    DictionaryFolder folder;
    QStringList files;
    LoadedTables inTurn;
    DictionaryLoader reference(inTurn.forward, inTurn.forwardByName, inTurn.back,
                               inTurn.backByName);
    int dictionaries = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // `add` returns the full path of the file it wrote.
        files << folder.add(names.at(i), contents.at(i));
        // The reference reads the converted TAB lines under the real path, so the stop paths of
        // both loads agree.
        DictionaryReader reader(pairsAsTabLines(names.at(i), contents.at(i)));
        dictionaries += reference.read(reader, files.last());
    }
    QVERIFY(!inTurn.forward.isEmpty());
    const Outcome expected = outcomeOf(inTurn, reference.stops(), dictionaries);
    LoadedTables loaded;
    DictionaryLoader loader(loaded.forward, loaded.forwardByName, loaded.back, loaded.backByName);
    // The loader reads the real files, picking each reader from the file name.
    const int count = loader.load(files);
    compareOutcomes(outcomeOf(loaded, loader.stops(), count), expected);
}

void TestDictionaryLoader::everyKindInOneFolder()
{
    // Every kind is listed in one reading order, whatever the case of its extension; hidden
    // files and files of other kinds stay out.
    DictionaryFolder folder;
    folder.add("e.txt", "e\tе\n");
    folder.add("D.KVTML", kvtml({{"d", "д"}}));
    folder.add("c.Csv", "c,ц\n");
    folder.add("b.txt", "#separator:comma\nb,б\n");
    // `a.tsv` and the hidden `.hidden.csv` must not be listed.
    folder.add("a.tsv", "a\tа\n");
    folder.add(".hidden.csv", "h,х\n");
    // Files in a subfolder are found too.
    folder.add("sub/f.csv", "f;ф\n");
    folder.add("sub/g.APKG", ankiPackage({{"g", "г"}}));
    QStringList listed;
    // `paths` are encoded file names, decoded here to compare as text.
    for (const QByteArray &path :
         MyFunctions().filesFindLocal(folder.path(), DictionaryFormat::wildcards()).paths)
        listed << QDir(folder.path()).relativeFilePath(QFile::decodeName(path));
    // The names are ordered without regard to case, with the subfolder's files after those of the
    // folder.
    QCOMPARE(listed,
             (QStringList{"b.txt", "c.Csv", "D.KVTML", "e.txt", "sub/f.csv", "sub/g.APKG"}));
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    QStringList paths;
    for (const QString &name : listed)
        paths << folder.path() + QLatin1Char('/') + name;
    // Six dictionaries: `b.txt` reads as Anki text with a comma separator, and `f.csv` with a
    // semicolon.
    QCOMPARE(loader.load(paths), 6);
    QCOMPARE(WordTables::entries(t.forward),
             (QStringList{"b: б", "c: ц", "d: д", "e: е", "f: ф", "g: г"}));
    QVERIFY(loader.stops().isEmpty());
}

QTEST_GUILESS_MAIN(TestDictionaryLoader)
#include "tst_dictionaryloader.moc"
