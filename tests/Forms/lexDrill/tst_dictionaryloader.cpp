/*
 * Tests DictionaryLoader, which reads tab-separated dictionary lines into a forward and a backward
 * table of Word pointers, each with an index from name to key. A DictionaryFolder holds the files,
 * and filesOf lists its .txt files. load reads them all, returns a count and keeps a Stop with
 * path, line and message wherever reading of a file ended early, while read works on one
 * DictionaryReader. WordTables::entries renders a table as "word: translations" for comparison,
 * and checkInvariants runs WordTables::check over all four containers after loading. The Tables
 * holder owns the Words and deletes them.
 */
#include "dictionaryfolder.h"
#include "dictionaryloader.h"
#include "dictionaryreader.h"
#include "myfunctions.h"
#include "word.h"
#include "wordtables.h"

#include <QtTest>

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
};

namespace {
// Both tables and their indexes, freed at the end of a test.
struct Tables
{
    // Only the two tables own Word objects; the name indexes map to int keys and need no freeing.
    ~Tables()
    {
        qDeleteAll(forward);
        qDeleteAll(back);
    }

    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
};

// Lists the folder's .txt files, the input that load expects.
QStringList filesOf(const DictionaryFolder &folder)
{
    return MyFunctions().filesFind(folder.path(), QStringLiteral("*.txt"));
}

void checkInvariants(const Tables &t)
{
    WordTables::check(t.forward, t.forwardByName, t.back, t.backByName);
}
} // namespace

void TestDictionaryLoader::badLineEndsOnlyItsFile()
{
    DictionaryFolder folder;
    folder.add("1.txt", "a\tb\n\nc\td\n");
    folder.add("2.txt", "e\tf\r\ng\t\n");
    folder.add("3.txt", QByteArray(5 << 20, 'x')); // five megabytes on one line
    folder.add("4.txt", "same\tsame\n");
    Tables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    // Three of the four files add an entry; 3.txt adds none.
    QCOMPARE(loader.load(filesOf(folder)), 3);
    QCOMPARE(WordTables::entries(t.forward), (QStringList{"a: b", "e: f", "same: same"}));
    QCOMPARE(WordTables::entries(t.back), (QStringList{"b: a", "f: e", "same: same"}));
    checkInvariants(t);
    QStringList stops;
    for (const DictionaryLoader::Stop &stop : loader.stops())
        stops << QStringLiteral("%1:%2:%3")
                     .arg(QFileInfo(stop.path).fileName())
                     .arg(stop.line)
                     .arg(stop.message);
    // Line numbers count from 1 and include blank lines.
    QCOMPARE(stops, (QStringList{"1.txt:2:Неожиданные конец строки", "2.txt:2:Пустое слово №2",
                                 "3.txt:1:Слишком длинное слово №1"}));
}

// Each byte array becomes one file. Every row agrees with load counting the files that added at
// least one new entry: the same pair read twice gives 1, and a second translation for a gives 2.
void TestDictionaryLoader::dictionaryCount_data()
{
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<int>("count");
    QTest::addRow("the same pair twice") << QByteArrayList{"a\tb\n", "a\tb\n"} << 1;
    QTest::addRow("a new translation counts") << QByteArrayList{"a\tb\n", "a\tc\n"} << 2;
    // Spaces around a variant and an empty variant are dropped, so the second file reduces to a: b
    // again and adds nothing.
    QTest::addRow("a new backward pair only") << QByteArrayList{"a\tb\n", " a ; \tb\n"} << 1;
    // The first file adds nothing, so only the second file counts.
    QTest::addRow("only empty variants") << QByteArrayList{";\t;\n", "a\tb\n"} << 1;
    // Words that differ only in case are different entries.
    QTest::addRow("differs in case") << QByteArrayList{"a\tb\n", "A\tb\n"} << 2;
    // An empty first column and an empty file both add nothing.
    QTest::addRow("no valid line") << QByteArrayList{"\tb\n", ""} << 0;
}

void TestDictionaryLoader::dictionaryCount()
{
    QFETCH(QByteArrayList, files);
    QFETCH(int, count);
    DictionaryFolder folder;
    for (int i = 0; i < files.size(); ++i)
        folder.add(QString::number(i) + ".txt", files.at(i));
    Tables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    QCOMPARE(loader.load(filesOf(folder)), count);
    checkInvariants(t);
}

// str1 holds the words and str2 their translations, each split on ';' with spaces trimmed and
// empty variants dropped, and count is the number of words added. With "a;b" and "x;y", each of
// the two words gets both translations.
void TestDictionaryLoader::wordAdd_data()
{
    QTest::addColumn<QString>("str1");
    QTest::addColumn<QString>("str2");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("table");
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
    QCOMPARE(DictionaryLoader::wordAdd(words, byName, str1, str2), count);
    QCOMPARE(WordTables::entries(words), table);
    // Each added word has exactly one name in the index.
    QCOMPARE(byName.size(), words.size());
    // There is no Tables holder here, so the Words are freed by hand.
    qDeleteAll(words);
}

// A row names the first line, counted from 1, where reading stops, and the message kept for it.
// The rows agree with these rules: blank or white-space lines only at the end are no error, but a
// blank line followed by more text is one. A word is too long above 100 characters, and length is
// judged before a missing TAB or an empty column.
void TestDictionaryLoader::stops_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line"); // 0: read to the end, or only white space after the last line
    QTest::addColumn<QString>("message");

    QTest::addRow("clean") << QByteArray("a\tx\nb\ty\n") << 0 << "";
    QTest::addRow("clean without a last LF") << QByteArray("a\tx\nb\ty") << 0 << "";
    QTest::addRow("empty file") << QByteArray() << 0 << "";
    QTest::addRow("only a blank line") << QByteArray("\n") << 0 << "";
    QTest::addRow("trailing blank line") << QByteArray("a\tx\n\n") << 0 << "";
    QTest::addRow("trailing CR LF") << QByteArray("a\tx\r\n\r\n") << 0 << "";
    QTest::addRow("blank lines at the end") << QByteArray("a\tx\n\n \n\t\n\n") << 0 << "";
    QTest::addRow("trailing spaces") << QByteArray("a\tx\n   ") << 0 << "";
    QTest::addRow("trailing spaces and a TAB") << QByteArray("a\tx\n \t ") << 0 << "";
    // Even 300 spaces before the last line feed count as trailing white space, not as a long word.
    QTest::addRow("a long run of spaces at the end")
        << (QByteArray("a\tx\n") + QByteArray(300, ' ') + '\n') << 0 << "";
    QTest::addRow("a blank line in the middle")
        << QByteArray("a\tx\n\nb\ty\n") << 2 << "Неожиданные конец строки";
    QTest::addRow("a line of spaces in the middle")
        << QByteArray("a\tx\n   \nb\ty\n") << 2 << "Неожиданные конец строки";
    QTest::addRow("a line without TAB")
        << QByteArray("a\tx\nb y\n") << 2 << "Неожиданные конец строки";
    // A last line without a TAB and with no line feed after it is reported as an empty second
    // word, not as an early end of line.
    QTest::addRow("a last line without TAB") << QByteArray("a\tx\nb") << 2 << "Пустое слово №2";
    QTest::addRow("an empty first column") << QByteArray("a\tx\n\ty\n") << 2 << "Пустое слово №1";
    QTest::addRow("an empty second column") << QByteArray("a\tx\nb\t\n") << 2 << "Пустое слово №2";
    QTest::addRow("a header over 100 characters")
        << (QByteArray(120, 'h') + "\na\tx\n") << 1 << "Слишком длинное слово №1";
    // 101 characters, one more than the 100 the row names allow, is already too long.
    QTest::addRow("a 101-character word before the last LF")
        << (QByteArray(101, 'w') + "\n") << 1 << "Слишком длинное слово №1";
    // The first column is only white space, yet the over-long translation is what is reported.
    QTest::addRow("a translation over 100 characters, spaces before it")
        << (QByteArray(" \t") + QByteArray(101, 't') + "\n") << 1 << "Слишком длинное слово №2";
    QTest::addRow("a translation over 100 characters")
        << (QByteArray("a\t") + QByteArray(101, 't') + "\n") << 1 << "Слишком длинное слово №2";
    // A blank line is an error when text follows it, here "   z" with no line feed.
    QTest::addRow("blank, then spaces, then text")
        << QByteArray("a\tx\n\n   z") << 2 << "Неожиданные конец строки";
}

void TestDictionaryLoader::stops()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, message);
    Tables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    DictionaryReader reader(bytes);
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
    // Builds 10000 lines, w0 to w9999, all with the translation t.
    for (int i = 0; i < 10000; ++i)
        big += "w" + QByteArray::number(i) + "\tt\n";
    folder.add("1.txt", big);
    folder.add("2.txt", "a\tb\n");
    folder.add("3.txt", "");
    Tables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    QList<int> calls;
    // The callback receives the number of files finished. The count is 2 because the empty 3.txt
    // adds nothing.
    QCOMPARE(loader.load(filesOf(folder), [&calls](int filesDone) { calls << filesDone; }), 2);
    // Twice within the first file (at 4096 and 8192 lines), then after each file.
    QCOMPARE(calls, (QList<int>{0, 0, 1, 2, 3}));
    // All 10000 words of 1.txt plus a from 2.txt.
    QCOMPARE(t.forward.size(), 10001);
}

// Several reads through one loader add to the same tables instead of replacing them. read returns
// whether the reader added anything, so the third reader, which repeats b: y, returns false.
void TestDictionaryLoader::addsToWhatIsThere()
{
    Tables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    DictionaryReader first(QByteArray("a\tx\nb\ty\n"));
    QVERIFY(loader.read(first));
    // Words met again keep their keys; only what is new is added.
    DictionaryReader second(QByteArray("c\tz\na\tx;w\n"));
    QVERIFY(loader.read(second));
    DictionaryReader third(QByteArray("b\ty\n"));
    QVERIFY(!loader.read(third));
    QCOMPARE(WordTables::entries(t.forward), (QStringList{"a: x; w", "b: y", "c: z"}));
    // The expected order puts w after z, because w was added by the second reader's second line,
    // after c: z.
    QCOMPARE(WordTables::entries(t.back), (QStringList{"x: a", "y: b", "z: c", "w: a"}));
    checkInvariants(t);
}

// QTEST_GUILESS_MAIN starts a QCoreApplication, so no widgets are available here.
QTEST_GUILESS_MAIN(TestDictionaryLoader)
#include "tst_dictionaryloader.moc"
