/*
 * Tests the dictionary line parser, the reader's encoding detection, the recursive file search and
 * the random generator in MyFunctions and DictionaryReader. parseAll drives one DictionaryReader
 * through repeated lineParse calls and turns the outcome into one string per line.
 * DictionaryFolder builds temporary trees of files, folders and links for the search tests. The
 * walk tests set the static MyFunctions::beforeFolder hook to change the tree between folder
 * listings, and clear it afterwards so later tests are not affected. The random tests reset or
 * seed the shared generator state before each sequence they compare.
 */
#include "dictionaryfolder.h"
#include "testmain.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/myfunctions.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each private slot is one QtTest case, and each slot ending in _data fills the row table that the
// slot of the same name reads with QFETCH.
class TestMyFunctions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineParse_data();
    void lineParse();
    void lineParseFailureKeepsColumns_data();
    void lineParseFailureKeepsColumns();
    void encodings_data();
    void encodings();
    void windows1251MatchesTheCodec();
    void unreadableFileReadsEmpty();
    void readingOrder();
    void linkLoopsEnd();
    void linksOutOfTheFolder();
    void namesNotUtf8();
    void folderChangesDuringTheWalk_data();
    void folderChangesDuringTheWalk();
    void rootThatIsNoFolder();
    void randomSequence();
    void startSeed_data();
    void startSeed();
};

namespace {
// Parses lines until the end or the first failure: "word1|word2" per line, "!error" at the end.
QStringList parseAll(const QByteArray &bytes)
{
    DictionaryReader reader(bytes);
    MyFunctions functions;
    QStringList result;
    QString word1;
    QString word2;
    QString error;
    // Parsing stops at the first failure, so a valid line after a broken one is never reached:
    // "a\tb\n\nc\td\n" yields only "a|b" and the end-of-line error.
    while (!reader.atEnd()) {
        if (!functions.lineParse(reader, word1, word2, error)) {
            result << QLatin1Char('!') + error;
            break;
        }
        result << word1 + QLatin1Char('|') + word2;
    }
    return result;
}

// Builds long inputs compactly: repeated("x", 101) is 101 bytes, one character past the
// 100-character column limit these rows probe.
QByteArray repeated(const char *text, int times)
{
    return QByteArray(text).repeated(times);
}
} // namespace

void TestMyFunctions::lineParse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // These messages are compared verbatim with what lineParse writes into its error argument, so
    // a change of wording there must be repeated here.
    const QString endOfLine = QStringLiteral("!Неожиданные конец строки");
    const QString long1 = QStringLiteral("!Слишком длинное слово №1");
    const QString empty1 = QStringLiteral("!Пустое слово №1");
    const QString long2 = QStringLiteral("!Слишком длинное слово №2");
    const QString empty2 = QStringLiteral("!Пустое слово №2");
    // 100 characters is the longest column that passes, as the rows for 100 and 101 characters
    // show.
    const QString x100 = QString(100, QLatin1Char('x'));
    const QString y99 = QString(99, QLatin1Char('y'));

    QTest::addRow("one entry") << QByteArray("house\tдом\n") << QStringList{"house|дом"};
    QTest::addRow("last line without LF") << QByteArray("a\tb\nc\td") << QStringList{"a|b", "c|d"};
    QTest::addRow("CR LF line ends") << QByteArray("a\tb\r\nc\td\r\n") << QStringList{"a|b", "c|d"};
    QTest::addRow("an empty line ends the file")
        << QByteArray("a\tb\n\nc\td\n") << QStringList{"a|b", endOfLine};
    // A line with no TAB fails as a line end, and the parse stops there, so "d\te" is not
    // returned.
    QTest::addRow("a line without TAB") << QByteArray("abc\nd\te\n") << QStringList{endOfLine};
    // A CR before the TAB ends column 1 the way LF does, giving the end-of-line error.
    QTest::addRow("a CR in column 1") << QByteArray("a\rb\tc\n") << QStringList{endOfLine};
    QTest::addRow("TAB first") << QByteArray("\tb\n") << QStringList{empty1};
    QTest::addRow("TAB then LF") << QByteArray("a\t\n") << QStringList{empty2};
    // At the end of the file, text with no TAB fails as an empty word 2, whereas the same text
    // followed by LF fails as an unexpected line end.
    QTest::addRow("last line with neither TAB nor LF")
        << QByteArray("a\tb\nabc") << QStringList{"a|b", empty2};
    QTest::addRow("column 1 of 100") << (x100.toUtf8() + "\tb\n") << QStringList{x100 + "|b"};
    QTest::addRow("column 1 of 101") << (repeated("x", 101) + "\tb\n") << QStringList{long1};
    // 100 copies of a two-byte letter are 200 UTF-8 bytes and still pass, so the limit is applied
    // to decoded characters.
    QTest::addRow("column 1 counts characters, not bytes")
        << (repeated("ж", 100) + "\tb\n") << QStringList{QString(100, QChar(0x436)) + "|b"};
    QTest::addRow("column 2 of 100") << ("a\t" + x100.toUtf8() + "\n") << QStringList{"a|" + x100};
    QTest::addRow("column 2 of 101") << ("a\t" + repeated("x", 101) + "\n") << QStringList{long2};
    // Of the two CRs, the first is text and counts toward the limit (99 + 1 = 100, which passes)
    // but is left out of the word. The CR right before LF belongs to the line end.
    QTest::addRow("a CR in column 2 counts but is dropped")
        << ("a\t" + y99.toUtf8() + "\r\r\n") << QStringList{"a|" + y99};
    // With 100 letters the counted CR makes 101 characters, one over the limit.
    QTest::addRow("a CR in column 2 over the limit")
        << ("a\t" + repeated("y", 100) + "\r\r\n") << QStringList{long2};
    // The empty word 1 error comes only when the TAB is the first character. Spaces that trim to
    // nothing still pass with an empty word.
    QTest::addRow("column 1 only spaces passes")
        << QByteArray("   \tb\nc\td\n") << QStringList{"|b", "c|d"};
    QTest::addRow("both columns trimmed") << QByteArray("  a \t  b  \n") << QStringList{"a|b"};
    // Only the first TAB splits the line, so later TABs stay inside word 2.
    QTest::addRow("TABs inside column 2") << QByteArray("a\tb\tc\n") << QStringList{"a|b\tc"};
    // Separators such as ";" are not split here. The words come back as written, trimmed only at
    // their ends.
    QTest::addRow("variants are left to the caller")
        << QByteArray("a; b\tx ;y\n") << QStringList{"a; b|x ;y"};
    // A megabyte with no TAB or LF fails as an overlong word 1 rather than as a missing line end.
    QTest::addRow("a megabyte without a line end") << repeated("x", 1 << 20) << QStringList{long1};
    // Control bytes other than TAB, CR and LF are kept in the words.
    QTest::addRow("control characters are text")
        << QByteArray("\x01\x02\t\x03\n", 5) << QStringList{QStringLiteral("\x01\x02|\x03")};
}

void TestMyFunctions::lineParse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(parseAll(bytes), lines);
}

void TestMyFunctions::lineParseFailureKeepsColumns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("word1");
    QTest::addColumn<QString>("word2");

    // Each row fails. The expected words are what lineParse must leave behind, trimmed.
    QTest::addRow("an empty line") << QByteArray("\n") << ""
                                   << "";
    QTest::addRow("spaces up to the line end") << QByteArray("  \r\n") << ""
                                               << "";
    QTest::addRow("no TAB") << QByteArray(" abc \n") << "abc"
                            << "";
    QTest::addRow("TAB first") << QByteArray("\tb\n") << ""
                               << "";
    // An overlong word 1 is kept whole, all 101 characters, not cut at the limit.
    QTest::addRow("column 1 too long") << (repeated("x", 101) + "\n") << QString(101, 'x') << "";
    // 101 spaces are overlong, and the word they leave trims to empty.
    QTest::addRow("column 1 of spaces too long") << (repeated(" ", 101) + "\n") << ""
                                                 << "";
    QTest::addRow("column 2 empty") << QByteArray(" a \t\n") << "a"
                                    << "";
    QTest::addRow("column 2 too long") << ("a\t" + repeated("y", 101)) << "a" << QString(101, 'y');
    // Column 2 of 101 spaces fails as too long, yet both words come back empty after trimming.
    QTest::addRow("spaces, TAB, column 2 of spaces too long") << (" \t" + repeated(" ", 101)) << ""
                                                              << "";
}

// A failed line leaves what it read of each column, trimmed: the caller tells a line of white
// space from a broken one by it. What an earlier line left is never kept.
void TestMyFunctions::lineParseFailureKeepsColumns()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, word1);
    QFETCH(QString, word2);
    DictionaryReader reader(bytes);
    MyFunctions functions;
    // Seeding both outputs with text proves that a row expecting "" got its value from lineParse
    // and not from the variable's start value.
    QString got1 = QStringLiteral("earlier");
    QString got2 = QStringLiteral("earlier");
    QString error;
    QVERIFY(!functions.lineParse(reader, got1, got2, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(got1, word1);
    QCOMPARE(got2, word2);
}

void TestMyFunctions::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");

    const QString house = QStringLiteral("дом\tдом\n");
    // Each UTF-16 input starts with its byte-order mark, followed by 16-bit units, low byte first
    // for LE and high byte first for BE.
    QByteArray utf16le("\xFF\xFE", 2);
    QByteArray utf16be("\xFE\xFF", 2);
    // Every character of house fits in one 16-bit unit, so two bytes per QChar are enough.
    for (const QChar c : house) {
        const char16_t u = c.unicode();
        utf16le += char(u & 0xFF);
        utf16le += char(u >> 8);
        utf16be += char(u >> 8);
        utf16be += char(u & 0xFF);
    }
    QTest::addRow("UTF-8 with BOM")
        << ("\xEF\xBB\xBF" + house.toUtf8()) << int(DictionaryReader::Utf8) << house;
    QTest::addRow("UTF-8 without BOM") << house.toUtf8() << int(DictionaryReader::Utf8) << house;
    QTest::addRow("plain ASCII") << QByteArray("a\tb\n") << int(DictionaryReader::Utf8)
                                 << QStringLiteral("a\tb\n");
    QTest::addRow("UTF-16 LE") << utf16le << int(DictionaryReader::Utf16LE) << house;
    QTest::addRow("UTF-16 BE") << utf16be << int(DictionaryReader::Utf16BE) << house;
    QTest::addRow("Windows-1251") << QByteArray("\xE4\xEE\xEC\t\xE4\xEE\xEC\n")
                                  << int(DictionaryReader::Windows1251) << house;
    QTest::addRow("Windows-1251 with Ё and №")
        << QByteArray("\xA8\t\xB9\n") << int(DictionaryReader::Windows1251)
        << QStringLiteral("Ё\t№\n");
    // A sequence cut off at the end of the file is not valid UTF-8, so the whole file is read as
    // Windows-1251.
    QTest::addRow("UTF-8 cut inside a character")
        << QByteArray("a\t\xD0") << int(DictionaryReader::Windows1251) << QStringLiteral("a\tР");
    // Valid UTF-8 for the first megabyte, one stray byte at the very end: the whole file is
    // Windows-1251, so the first part must not come out as UTF-8.
    QTest::addRow("one bad byte after a megabyte")
        << (repeated("\xD0\xB4", 1 << 19) + "\xFF") << int(DictionaryReader::Windows1251)
        << (QString(1 << 19, QChar(0x0420)).replace(QChar(0x0420), QStringLiteral("Рґ")) +
            QChar(0x044F));
    // A two-byte character that straddles the reader's internal chunks.
    QTest::addRow("characters across chunks")
        << (repeated("a", 256 * 1024 - 1) + "\xD0\xB4") << int(DictionaryReader::Utf8)
        << (QString(256 * 1024 - 1, QLatin1Char('a')) + QChar(0x434));
    // The 262143 'a' bytes put the lead byte at offset 262143, the last byte before a 256 KiB
    // boundary. The byte after it is not a continuation byte, so the file falls back to the code
    // page.
    QTest::addRow("broken character across chunks")
        << (repeated("a", 256 * 1024 - 1) + "\xD0" + "a") << int(DictionaryReader::Windows1251)
        << (QString(256 * 1024 - 1, QLatin1Char('a')) + QStringLiteral("Рa"));
    // An overlong encoding is rejected as UTF-8 even though its bytes have the right shape, so the
    // file is read through the code page.
    QTest::addRow("overlong form is not UTF-8")
        << QByteArray("\xC0\xAF") << int(DictionaryReader::Windows1251) << QStringLiteral("АЇ");
    // A UTF-16 surrogate encoded in UTF-8 form is rejected the same way.
    QTest::addRow("surrogate is not UTF-8")
        << QByteArray("\xED\xA0\x80") << int(DictionaryReader::Windows1251)
        << QStringLiteral("н\u00A0Ђ");
    // An empty input reports UTF-8 and yields no text.
    QTest::addRow("empty file") << QByteArray() << int(DictionaryReader::Utf8) << QString();
}

void TestMyFunctions::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, text);

    // The same through memory and through a file.
    DictionaryFolder folder;
    const QString path = folder.add(QStringLiteral("d.txt"), bytes);
    // Pass 0 reads from memory and pass 1 from the same bytes written to a file; both must report
    // the same encoding and text.
    for (int pass = 0; pass < 2; ++pass) {
        DictionaryReader reader = pass ? DictionaryReader(path) : DictionaryReader(bytes);
        QCOMPARE(int(reader.encoding()), encoding);
        QString decoded;
        while (!reader.atEnd())
            decoded += reader.read();
        // Comparing the sizes first gives a short failure message on the megabyte rows before the
        // full string comparison.
        QCOMPARE(decoded.size(), text.size());
        QCOMPARE(decoded, text);
    }
}

void TestMyFunctions::windows1251MatchesTheCodec()
{
    // The Qt codec is the reference the reader's own Windows-1251 table is checked against, byte
    // by byte.
    QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    QVERIFY(codec);
    for (int b = 0x80; b <= 0xFF; ++b) {
        // The byte skipped here has no character in the code page, so it has nothing to compare.
        if (b == 0x98)
            continue; // unassigned in the code page
        // Prefix with a byte that can never be UTF-8, so the reader takes the code page.
        const QByteArray bytes = QByteArray("x\xFF") + char(b);
        DictionaryReader reader(bytes);
        QCOMPARE(int(reader.encoding()), int(DictionaryReader::Windows1251));
        // The first two reads consume "x" and the character for 0xFF, so the third read returns
        // the byte under test.
        reader.read();
        reader.read();
        QVERIFY(!reader.atEnd());
        // read() returns one character at a time, compared with the first character the codec
        // produces for that single byte.
        QCOMPARE(reader.read(), codec->toUnicode(QByteArray(1, char(b))).at(0));
    }
}

// A folder that has a dictionary-like name and a path that does not exist both give a reader that
// is at its end straight away, rather than an error.
void TestMyFunctions::unreadableFileReadsEmpty()
{
    DictionaryFolder folder;
    // A folder named like a dictionary, and a path that is not there.
    DictionaryReader asFolder(folder.makeDir(QStringLiteral("x.txt")));
    QVERIFY(asFolder.atEnd());
    DictionaryReader missing(folder.path() + QStringLiteral("/missing.txt"));
    QVERIFY(missing.atEnd());
}

void TestMyFunctions::readingOrder()
{
    DictionaryFolder folder;
    // The mix covers mixed case, hidden entries, a non-matching extension and nesting at several
    // depths.
    for (const char *name : {"b.txt", "A.TXT", "c.Txt", ".hidden.txt", "notes.md", "B/2.txt",
                             "a/1.txt", "a/z/4.txt", "B/y/3.txt", ".hid/5.txt", "a/z/deep/6.txt"})
        folder.add(QString::fromLatin1(name), "x\ty\n");
    folder.makeDir(QStringLiteral("empty"));
    folder.makeDir(QStringLiteral("folder.txt"));

    MyFunctions functions;
    const QString root = folder.path();
    // Folders come out as the root's direct folders first, sorted without regard to case, then
    // each of those folders' subtrees in the same order, depth first. Hidden folders are left out,
    // and so are folders whose names match the pattern.
    QCOMPARE(functions.dirsListAll(root),
             (QStringList{root + "/a", root + "/B", root + "/empty", root + "/folder.txt",
                          root + "/a/z", root + "/a/z/deep", root + "/B/y"}));
    const QStringList files = functions.filesFind(root, QStringLiteral("*.txt"));
    // Files follow the same folder order, with the root's own files first. The pattern matches
    // without regard to case, while ".hidden.txt", "notes.md" and the folder "folder.txt" are
    // excluded.
    QCOMPARE(files, (QStringList{root + "/A.TXT", root + "/b.txt", root + "/c.Txt",
                                 root + "/a/1.txt", root + "/B/2.txt", root + "/a/z/4.txt",
                                 root + "/a/z/deep/6.txt", root + "/B/y/3.txt"}));
}

void TestMyFunctions::linkLoopsEnd()
{
    DictionaryFolder folder;
    folder.add(QStringLiteral("a/1.txt"), "x\ty\n");
    const QString root = folder.path();
    // The two links form cycles: a/loop leads back to the root, and again leads to a. Only the
    // real path of 1.txt may appear, once.
    QVERIFY(QFile::link(root, root + QStringLiteral("/a/loop")));
    QVERIFY(QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/again")));
    MyFunctions functions;
    const QStringList files = functions.filesFind(root, QStringLiteral("*.txt"));
    QCOMPARE(files, QStringList{root + QStringLiteral("/a/1.txt")});
}

// Links that lead out of the folder are not followed, whether to a folder or to a file, and are
// counted; links within it still are.
void TestMyFunctions::linksOutOfTheFolder()
{
    DictionaryFolder folder;
    DictionaryFolder outside;
    const QString root = folder.path();
    folder.add(QStringLiteral("a/1.txt"), "x\ty\n");
    folder.makeDir(QStringLiteral("b"));
    const QString far = outside.add(QStringLiteral("deep/2.txt"), "x\ty\n");
    QVERIFY(QFile::link(outside.path(), root + QStringLiteral("/out")));
    QVERIFY(QFile::link(far, root + QStringLiteral("/far.txt")));
    QVERIFY(QFile::link(root + QStringLiteral("/a/1.txt"), root + QStringLiteral("/near.txt")));
    QVERIFY(QFile::link(root + QStringLiteral("/a"), root + QStringLiteral("/b/inner")));
    MyFunctions functions;
    // The in-folder link near.txt is listed, and it comes before a/1.txt because root entries
    // precede subfolder entries. The link b/inner to a adds nothing new.
    QCOMPARE(functions.filesFind(root, QStringLiteral("*.txt")),
             (QStringList{root + "/near.txt", root + "/a/1.txt"}));
    QCOMPARE(functions.dirsListAll(root), (QStringList{root + "/a", root + "/b"}));
    // The count 2 is the two links that lead outside: the folder link out and the file link
    // far.txt.
    QCOMPARE(functions.filesFindLocal(root, QStringLiteral("*.txt")).linksOut, 2);
}

// A name that does not decode as UTF-8 is kept as the bytes that open it, also on the way to a
// file in a folder of such a name.
void TestMyFunctions::namesNotUtf8()
{
    DictionaryFolder folder;
    const QByteArray root = QFile::encodeName(folder.path());
    const QByteArray badFile = root + "/bad\xff.txt";
    const QByteArray badDir = root + "/dir\xfe";
    // The entries are created with POSIX calls on the raw bytes, because a QString path could not
    // hold names that are not UTF-8.
    QCOMPARE(::close(::open(badFile.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644)), 0);
    QCOMPARE(::mkdir(badDir.constData(), 0755), 0);
    const QByteArray good = badDir + "/good.txt";
    QCOMPARE(::close(::open(good.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644)), 0);
    MyFunctions functions;
    // The QString list still has one entry for each of the two files.
    QCOMPARE(functions.filesFind(folder.path(), QStringLiteral("*.txt")).size(), 2);
    // The byte paths must equal exactly what open() used, so the files stay reachable even though
    // their names do not decode.
    QCOMPARE(functions.filesFindLocal(folder.path(), QStringLiteral("*.txt")).paths,
             (QList<QByteArray>{badFile, good}));
}

// A folder renamed, removed or replaced while the walk goes through the tree: the list is marked
// incomplete, as it is not the folder's. Files that come and go are only what the folders held
// when they were listed.
void TestMyFunctions::folderChangesDuringTheWalk_data()
{
    QTest::addColumn<QString>("change");
    // Before which folder is listed: 1 the root, 2 "a", 3 "a/deep", 4 "b".
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("incomplete");
    // The files found, relative to the root, when the list is whole.
    QTest::addColumn<QStringList>("files");

    // The expected order follows the walk: root files first, then a, then b, then a/deep.
    const QStringList all{"1.txt", "a/2.txt", "b/4.txt", "a/deep/3.txt"};
    QTest::newRow("nothing") << "nothing" << 1 << false << all;
    QTest::newRow("root renamed before it is listed") << "rename root" << 1 << true << all;
    QTest::newRow("root renamed at the first folder below") << "rename root" << 2 << true << all;
    QTest::newRow("root renamed at the last folder") << "rename root" << 4 << true << all;
    QTest::newRow("root replaced") << "replace root" << 3 << true << all;
    QTest::newRow("root replaced, its last folder moved in")
        << "replace root, keep b" << 4 << true << all;
    QTest::newRow("folder removed before it is listed") << "remove a" << 2 << true << all;
    // Here a is already listed, so 2.txt was found, but a/deep is gone when its turn comes, and
    // that alone marks the list incomplete.
    QTest::newRow("folder removed above one not listed yet") << "remove a" << 3 << true << all;
    QTest::newRow("folder replaced") << "replace a" << 2 << true << all;
    QTest::newRow("folder replaced by a file") << "a becomes a file" << 2 << true << all;
    // A file removed from b before b is listed is simply not found, and the list stays complete.
    QTest::newRow("a file removed")
        << "remove b/4.txt" << 3 << false << QStringList{"1.txt", "a/2.txt", "a/deep/3.txt"};
    // A file added to b before b is listed is found, and is sorted into b's entries.
    QTest::newRow("a file added") << "add b/5.txt" << 2 << false
                                  << QStringList{"1.txt", "a/2.txt", "b/4.txt", "b/5.txt",
                                                 "a/deep/3.txt"};
}

void TestMyFunctions::folderChangesDuringTheWalk()
{
    QFETCH(QString, change);
    QFETCH(int, at);
    QFETCH(bool, incomplete);
    QFETCH(QStringList, files);
    DictionaryFolder folder;
    for (const char *name : {"dicts/1.txt", "dicts/a/2.txt", "dicts/a/deep/3.txt", "dicts/b/4.txt"})
        folder.add(QString::fromLatin1(name), "x\ty\n");
    const QString root = folder.path() + QStringLiteral("/dicts");
    const QString moved = folder.path() + QStringLiteral("/moved");
    QDir dir(folder.path());

    // The hook runs before each folder is listed, so calls equals the number in the "at" column at
    // the moment the change is made.
    int calls = 0;
    bool changed = false;
    // beforeFolder is static and shared by every MyFunctions, so it must be cleared once the walk
    // ends.
    MyFunctions::beforeFolder = [&] {
        if (++calls != at)
            return;
        // changed first records that the hook reached "at", then holds whether the change
        // succeeded. The check after the walk therefore fails both when the hook never fires and
        // when the setup fails.
        changed = true;
        if (change == u"rename root") {
            changed = dir.rename(root, moved);
        } else if (change == u"replace root") {
            changed = dir.rename(root, moved) && dir.mkpath(root);
        } else if (change == u"replace root, keep b") {
            // The folder listed next is the same folder, at the same path, in another root.
            changed = dir.rename(root, moved) && dir.mkpath(root) &&
                      dir.rename(moved + "/b", root + "/b");
        } else if (change == u"remove a") {
            changed = QDir(root + "/a").removeRecursively();
        } else if (change == u"replace a") {
            changed = dir.rename(root + "/a", root + "/a-old") && dir.mkpath(root + "/a/deep");
        } else if (change == u"a becomes a file") {
            // Adding an empty file at the removed folder's path leaves a file where the walk
            // expects a folder.
            changed = QDir(root + "/a").removeRecursively() && !folder.add("dicts/a", "").isEmpty();
        } else if (change == u"remove b/4.txt") {
            changed = QFile::remove(root + "/b/4.txt");
        } else if (change == u"add b/5.txt") {
            changed = !folder.add("dicts/b/5.txt", "x\ty\n").isEmpty();
        }
    };
    const MyFunctions::FileList list = MyFunctions().filesFindLocal(root, QStringLiteral("*.txt"));
    MyFunctions::beforeFolder = nullptr;

    QVERIFY(changed);
    QCOMPARE(list.incomplete, incomplete);
    // A change to the tree marks the list incomplete but never sets stopped.
    QVERIFY(!list.stopped);
    // An incomplete list's contents are not checked, since they do not describe the folder as it
    // is now.
    if (incomplete)
        return;
    QStringList found;
    // The paths are decoded back to QString only so they can be compared as paths relative to the
    // root.
    for (const QByteArray &path : list.paths)
        found << QDir(root).relativeFilePath(QFile::decodeName(path));
    QCOMPARE(found, files);
}

// A root that is not there, or is no folder, cannot be listed at all.
void TestMyFunctions::rootThatIsNoFolder()
{
    DictionaryFolder folder;
    const QString file = folder.add(QStringLiteral("words.txt"), "x\ty\n");
    MyFunctions functions;
    // A path that does not exist and a regular file both give an incomplete, empty list.
    for (const QString &root : {folder.path() + QStringLiteral("/missing"), file}) {
        const MyFunctions::FileList list = functions.filesFindLocal(root, QStringLiteral("*"));
        QVERIFY2(list.incomplete, qPrintable(root));
        QVERIFY(list.paths.isEmpty());
    }
    // An existing folder with the same pattern is complete, which shows the flag comes from the
    // root alone.
    QVERIFY(!functions.filesFindLocal(folder.path(), QStringLiteral("*")).incomplete);
}

void TestMyFunctions::randomSequence()
{
    // resetRand returns the shared generator to its start state, so this sequence is the one every
    // unseeded start draws.
    MyFunctions::resetRand();
    QList<int> first;
    for (int i = 0; i < 1000; ++i) {
        const int value = MyFunctions::rand();
        // Every value lies in 0 to 32767 inclusive.
        QVERIFY(value >= 0 && value <= 32767);
        first << value;
    }
    // The first values of the sequence every start goes through.
    QCOMPARE(first.mid(0, 3), (QList<int>{41, 18467, 6334}));
    // A second reset must replay the same 1000 values.
    MyFunctions::resetRand();
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(MyFunctions::rand(), first.at(i));
}

void TestMyFunctions::startSeed_data()
{
    QTest::addColumn<QByteArray>("value");
    // Rows with -1 are those where startSeed must fall back to the clock and ignore the given
    // value.
    QTest::addColumn<qint64>("fixed"); // -1: from the clock
    QTest::addRow("a number") << QByteArray("12345") << qint64(12345);
    QTest::addRow("the generator's own") << QByteArray("1") << qint64(1);
    QTest::addRow("zero") << QByteArray("0") << qint64(0);
    // 4294967295 is the largest quint32 value, and the row below shows that one past it is
    // rejected.
    QTest::addRow("the largest") << QByteArray("4294967295") << qint64(4294967295);
    // White space around the number, a trailing LF included, is trimmed before parsing.
    QTest::addRow("with spaces") << QByteArray(" 7\n") << qint64(7);
    QTest::addRow("none") << QByteArray() << qint64(-1);
    QTest::addRow("not a number") << QByteArray("seven") << qint64(-1);
    QTest::addRow("negative") << QByteArray("-3") << qint64(-1);
    QTest::addRow("too large") << QByteArray("4294967296") << qint64(-1);
    // Only decimal digits are accepted, so a "0x" prefix falls back to the clock.
    QTest::addRow("hexadecimal") << QByteArray("0x10") << qint64(-1);
}

void TestMyFunctions::startSeed()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, fixed);
    // A fixed clock value in milliseconds makes the results repeatable.
    const qint64 now = 1781600000000; // a morning in 2026
    // Seeds the shared generator and draws its first 10 values, so sequences from two seeds can be
    // compared.
    const auto firstValues = [](quint32 seed) {
        MyFunctions::seedRand(seed);
        QList<int> values;
        for (int i = 0; i < 10; ++i)
            values << MyFunctions::rand();
        return values;
    };
    if (fixed >= 0) {
        // Whenever the program starts.
        QCOMPARE(MyFunctions::startSeed(value, now), quint32(fixed));
        // A valid value gives the same seed a day (86400000 ms) later, so the clock plays no part.
        QCOMPARE(MyFunctions::startSeed(value, now + 86400000), quint32(fixed));
        return;
    }
    // Two starts a millisecond, a second or a day apart draw other sequences.
    const QList<int> first = firstValues(MyFunctions::startSeed(value, now));
    // For clock rows the seed must change at 1 ms, 1 s and one day later, and so must the first
    // ten values drawn.
    for (const qint64 later : {now + 1, now + 1000, now + 86400000}) {
        QVERIFY(MyFunctions::startSeed(value, later) != MyFunctions::startSeed(value, now));
        QVERIFY(firstValues(MyFunctions::startSeed(value, later)) != first);
    }
    // Seed 1 is the sequence of an unseeded start.
    MyFunctions::resetRand();
    const int unseeded = MyFunctions::rand();
    // seedRand(1) and resetRand start the same sequence, so seed 1 reproduces an unseeded start.
    QCOMPARE(firstValues(1).first(), unseeded);
}

// The moc output included below supplies the meta-object that Q_OBJECT needs, and the test runner
// needs it to find the private slots.
MEMORANT_TEST_MAIN(TestMyFunctions)
#include "tst_myfunctions.moc"
