// Anki packages in each of the layouts Anki has used (AnkiPackageData), read back.
#include "ankipackagedata.h"
#include "dictionarydata.h"
#include "vocabulary/ankicollectionreader.h"
#include "vocabulary/ankipackagereader.h"
#include "vocabulary/wordpairs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <utility>

namespace {
using Note = AnkiPackageData::Note;
using Layout = AnkiPackageData::Layout;
using Container = AnkiPackageData::Container;
using Members = AnkiPackageData::Members;
constexpr qint64 basicType = AnkiPackageData::basicType;
constexpr qint64 clozeType = AnkiPackageData::clozeType;

// Joins fields into one note's field string; nesting gives a note more than two fields, as the
// "variants and more fields" case does.
QString fieldsOf(const QString &a, const QString &b)
{
    return AnkiPackageData::fieldsOf(a, b);
}

// These wrappers let the tests write zstd(...) and zipOf(...) without the class name.
QByteArray zstd(const QByteArray &bytes)
{
    return AnkiPackageData::zstd(bytes);
}

QByteArray zipOf(const Members &members)
{
    return AnkiPackageData::zipOf(members);
}

// The pairs read, as "word: translation" with the variants of each side joined again.
QStringList listed(const WordPairs &pairs)
{
    return pairsOf(pairs.all());
}
} // namespace

// Reads packages from memory through AnkiPackageReader::read into WordPairs, and checks the pairs,
// counts, fail messages, stops and the static bounds of AnkiPackageReader and
// AnkiCollectionReader. After each test, cleanup() resets those bounds and checks that the watched
// temporary folder is empty.
class TestAnkiPackageReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void pairs_data();
    void pairs();
    void failures_data();
    void failures();
    void notesBreakOff();
    void stops();
    void stopsWhileUnpacking_data();
    void stopsWhileUnpacking();
    void packageFileLeftAlone();
    void noTemporaryFolder();
    void otherThread();
    void boundedSides_data();
    void boundedSides();
    void noteTypesBounded_data();
    void noteTypesBounded();
    void stopWhileSQLiteSorts();

private:
    QByteArray collection(Layout layout, const QList<Note> &notes);
    QByteArray package(Container container, Layout layout, const QList<Note> &notes);
    void read(const QByteArray &bytes, WordPairs &pairs);

    // The fixtures are made here; the reader's temporary folder is another one, watched.
    QTemporaryDir *fixtures = nullptr;
    // Set as TMPDIR for the whole run, so any copy the reader makes lands where cleanup() can see
    // it.
    QTemporaryDir *temporary = nullptr;
    // Builds collections and packages, working under the fixtures path.
    std::unique_ptr<AnkiPackageData> data;
    // The TMPDIR found at the start, null when it was unset, and restored at the end.
    QByteArray oldTemporary;
};

void TestAnkiPackageReader::initTestCase()
{
    fixtures = new QTemporaryDir;
    temporary = new QTemporaryDir;
    QVERIFY(fixtures->isValid());
    QVERIFY(temporary->isValid());
    data = std::make_unique<AnkiPackageData>(fixtures->path());
    oldTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary->path()));
    // QDir::tempPath() must now name the watched folder; canonical paths keep the compare true
    // where a link leads to either folder.
    QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(temporary->path()).canonicalPath());
}

void TestAnkiPackageReader::cleanupTestCase()
{
    // A null value means TMPDIR was unset, so it is unset again rather than set to an empty value.
    if (oldTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemporary);
    // data was made on the fixtures path, so it is reset before the folders are deleted.
    data.reset();
    delete temporary;
    delete fixtures;
}

void TestAnkiPackageReader::cleanup()
{
    // Tests lower these static bounds, so each goes back to its default after every test: 1 GiB
    // for a collection, 256 KiB for a side and 100000 note types.
    AnkiPackageReader::largestCollection = qint64(1) << 30;
    AnkiCollectionReader::largestSide = 256 * 1024;
    AnkiCollectionReader::largestNoteTypes = 100000;
    // Whatever the reading did, its copy of the collection and anything SQLite kept beside it are
    // gone.
    const QStringList left =
        QDir(temporary->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // An empty listing, hidden files included, shows the reader's copy was removed whether the
    // read finished, stopped or failed.
    QCOMPARE(left, QStringList());
}

QByteArray TestAnkiPackageReader::collection(Layout layout, const QList<Note> &notes)
{
    return data->collection(layout, notes);
}

QByteArray TestAnkiPackageReader::package(Container container, Layout layout,
                                          const QList<Note> &notes)
{
    return data->package(container, layout, notes);
}

void TestAnkiPackageReader::read(const QByteArray &bytes, WordPairs &pairs)
{
    // If the buffer fails to open, QVERIFY returns from this helper only, and pairs is left
    // unread.
    QBuffer buffer;
    buffer.setData(bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    AnkiPackageReader::read(buffer, pairs);
}

void TestAnkiPackageReader::pairs_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QStringList>("expected");
    // tooLong is how many sides were over the allowed length, and firstTooLong points at the first
    // of them.
    QTest::addColumn<int>("tooLong");
    QTest::addColumn<int>("firstTooLong");

    // In "too long", 100 letters pass and 101 fail on either side, measured after markup is
    // stripped, so <b>, 100 letters and </b> pass. The cloze note of 101 letters is dropped before
    // its length counts, which leaves tooLong at 2 and the first at note 3.
    const QString hundred(100, u'a');
    struct Case
    {
        const char *name;
        QList<Note> notes;
        QStringList expected;
        int tooLong;
        int firstTooLong;
    };
    // The cases show the rules. Markup is reduced as toText does. A word side keeps its ;
    // variants, and a third field is ignored. Pairs come in id order, not the order of insertion.
    // Cloze-type notes are left out, and so are notes whose word holds a numbered deletion such as
    // {{c12::...}}; {{c::cat}}, {{cat}} and a deletion on the translation side stay. Notes with an
    // empty side, a single field or a side that markup empties are left out.
    const QList<Case> cases{
        {"plain",
         {{1, basicType, fieldsOf("cat", "кошка")}, {2, basicType, fieldsOf("dog", "собака")}},
         {"cat: кошка", "dog: собака"},
         0,
         0},
        {"markup",
         {{1, basicType, fieldsOf("<b>cat</b>", "<div>кошка</div>")},
          {2, basicType, fieldsOf("&nbsp;dog&nbsp;", "собака[sound:dog.mp3]")},
          {3, basicType, fieldsOf("house", "&#1076;ом")},
          {4, basicType, fieldsOf("one<br>two", "один<br/>два")},
          {5, basicType, fieldsOf("tom &amp; jerry", "том и&nbsp;джерри")}},
         {"cat: кошка", "dog: собака", "house: дом", "one two: один два",
          "tom & jerry: том и\u00A0джерри"},
         0,
         0},
        {"variants and more fields",
         {{1, basicType, fieldsOf("cat;kitty", fieldsOf("кошка", "a note"))}},
         {"cat;kitty: кошка"},
         0,
         0},
        {"in the order of the ids",
         {{30, basicType, fieldsOf("three", "три")},
          {10, basicType, fieldsOf("one", "один")},
          {20, basicType, fieldsOf("two", "два")}},
         {"one: один", "two: два", "three: три"},
         0,
         0},
        {"cloze",
         {{1, clozeType, fieldsOf("a {{c1::cat}} sat", "")},
          {2, clozeType, fieldsOf("cat", "кошка")},
          {3, basicType, fieldsOf("the {{c12::dog::animal}}", "собака")},
          {4, basicType, fieldsOf("{{c::cat}}", "кошка")},
          {5, basicType, fieldsOf("{{cat}}", "{{c1::кошка}}")},
          {6, basicType, fieldsOf("dog", "собака")}},
         {"{{c::cat}}: кошка", "{{cat}}: {{c1::кошка}}", "dog: собака"},
         0,
         0},
        {"empty sides",
         {{1, basicType, fieldsOf("", "кошка")},
          {2, basicType, fieldsOf("cat", "")},
          {3, basicType, QStringLiteral("cat")},
          {4, basicType, fieldsOf("<br>", "кошка")},
          {5, basicType, fieldsOf("dog", "собака")}},
         {"dog: собака"},
         0,
         0},
        {"too long",
         {{1, basicType, fieldsOf(hundred, "сто")},
          {2, basicType, fieldsOf("cat", "кошка")},
          {3, basicType, fieldsOf(hundred + u'a', "сто один")},
          {4, clozeType, fieldsOf(hundred + u'a', "skipped before its length")},
          {5, basicType, fieldsOf("dog", "<b>" + hundred + "</b>")},
          {6, basicType, fieldsOf("dog", hundred + u'a')}},
         {hundred + ": сто", "cat: кошка", "dog: " + hundred},
         2,
         3},
        {"no notes", {}, {}, 0, 0},
    };
    // Every case runs in each of the four containers, named "case, container".
    for (const Case &c : cases) {
        for (const auto &[container, name] :
             {std::pair{Container::Anki2, "anki2"}, std::pair{Container::Anki21, "anki21"},
              std::pair{Container::Anki21b, "anki21b"}, std::pair{Container::Colpkg, "colpkg"}}) {
            // The newer collections keep their note types in a table of their own.
            const Layout layout = container == Container::Anki21b || container == Container::Colpkg
                                      ? Layout::Newer
                                      : Layout::Legacy;
            QTest::addRow("%s, %s", c.name, name)
                << package(container, layout, c.notes) << c.expected << c.tooLong << c.firstTooLong;
        }
    }
    // Write-ahead layouts, plain and compressed, must read like the others, with the cloze note
    // dropped.
    QTest::addRow("written ahead") << package(Container::Anki21, Layout::WriteAhead,
                                              {{1, basicType, fieldsOf("cat", "кошка")},
                                               {2, clozeType, fieldsOf("{{c1::dog}}", "")}})
                                   << QStringList{"cat: кошка"} << 0 << 0;
    QTest::addRow("written ahead, compressed")
        << package(Container::Anki21b, Layout::WriteAhead,
                   {{1, basicType, fieldsOf("cat", "кошка")},
                    {2, clozeType, fieldsOf("{{c1::dog}}", "")}})
        << QStringList{"cat: кошка"} << 0 << 0;
    // A collection whose JSON of note types is broken still gives its notes; only the cloze
    // deletions tell the cloze notes then.
    QTest::addRow("broken note types") << package(Container::Anki2, Layout::BrokenTypes,
                                                  {{1, clozeType, fieldsOf("cat", "кошка")},
                                                   {2, clozeType, fieldsOf("{{c1::dog}}", "")}})
                                       << QStringList{"cat: кошка"} << 0 << 0;
}

void TestAnkiPackageReader::pairs()
{
    QFETCH(QByteArray, package);
    QFETCH(QStringList, expected);
    QFETCH(int, tooLong);
    QFETCH(int, firstTooLong);

    WordPairs pairs(WordPairs::Entries);
    read(package, pairs);
    QVERIFY2(!pairs.failed(), qPrintable(pairs.failMessage()));
    QCOMPARE(listed(pairs), expected);
    QCOMPARE(pairs.tooLong(), tooLong);
    QCOMPARE(pairs.firstTooLong(), firstTooLong);
}

void TestAnkiPackageReader::failures_data()
{
    QTest::addColumn<QByteArray>("package");
    // A cap other than zero replaces AnkiPackageReader::largestCollection for its row; message is
    // the exact fail message, empty for a good read.
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<QString>("message");

    const QString broken = QStringLiteral("архив повреждён");
    const QString noDeck = QStringLiteral("в архиве нет колоды Anki");
    const QString damaged = QStringLiteral("колода Anki повреждена");
    const QString newer = QStringLiteral("колода Anki новой версии не поддерживается");
    const QString tooLarge = QStringLiteral("колода слишком велика");
    const qint64 none = 0;
    const QList<Note> notes{{1, basicType, fieldsOf("cat", "кошка")}};

    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk += char((i * 7919) % 251);
    const QByteArray good = collection(Layout::Legacy, notes);
    const QByteArray goodPackage = zipOf({{"collection.anki2", good}});

    // Bytes that are no zip give the broken-archive message, while a package of no bytes has a
    // message of its own.
    QTest::addRow("not a zip") << QByteArray("cat\tкошка\ndog\tсобака\n") << none << broken;
    QTest::addRow("empty file") << QByteArray() << none << QStringLiteral("файл пуст");
    QTest::addRow("cut short") << goodPackage.first(goodPackage.size() / 2) << none << broken;
    QByteArray damagedMember = goodPackage;
    // Flips a byte 100 bytes past the first occurrence of the member's name, which is in its local
    // header, so the member is spoiled and the archive reads as broken, not the deck as damaged.
    damagedMember[damagedMember.indexOf("collection.anki2") + 100] ^= 0x55;
    QTest::addRow("damaged member") << damagedMember << none << broken;
    // A member named plain "collection" does not count as a deck, and neither does an archive with
    // no members.
    QTest::addRow("no collection")
        << zipOf({{"media", "{}"}, {"collection", good}}) << none << noDeck;
    // libzip writes no file for an archive without members: its end record alone.
    QTest::addRow("empty archive")
        << QByteArray("PK\x05\x06" + QByteArray(18, '\0')) << none << noDeck;
    QTest::addRow("junk collection") << zipOf({{"collection.anki2", junk}}) << none << damaged;
    QTest::addRow("empty collection") << zipOf({{"collection.anki21", {}}}) << none << damaged;
    // With anki2 and anki21b both present, the damage in anki21b is what gets reported, so anki21b
    // is the member read; raw SQLite inside it fails as data that is not compressed.
    QTest::addRow("junk compressed")
        << zipOf({{"collection.anki2", good}, {"collection.anki21b", zstd(junk)}}) << none
        << damaged;
    QTest::addRow("not compressed")
        << zipOf({{"collection.anki2", good}, {"collection.anki21b", good}}) << none << damaged;
    const QByteArray compressed = zstd(good);
    QTest::addRow("compression cut short")
        << zipOf({{"collection.anki21b", compressed.first(compressed.size() / 2)}}) << none
        << damaged;
    QTest::addRow("compressed empty") << zipOf({{"collection.anki21b", {}}}) << none << damaged;
    // Notes held in a view, in a virtual table, or with generated fields are refused as damaged.
    QTest::addRow("notes as a view")
        << package(Container::Anki2, Layout::NotesView, notes) << none << damaged;
    QTest::addRow("notes as a virtual table")
        << package(Container::Anki2, Layout::NotesVirtual, notes) << none << damaged;
    QTest::addRow("generated fields")
        << package(Container::Anki21b, Layout::GeneratedFields, notes) << none << damaged;
    // When the notes are only in the collection's log, a message of its own says the collection
    // was not closed, whether compressed or not.
    QTest::addRow("only in its log")
        << package(Container::Anki21, Layout::OnlyInLog, notes) << none
        << QStringLiteral("колода Anki неполна: коллекция не была закрыта в Anki");
    QTest::addRow("only in its log, compressed")
        << package(Container::Anki21b, Layout::OnlyInLog, notes) << none
        << QStringLiteral("колода Anki неполна: коллекция не была закрыта в Anki");
    // A missing notes table, notes without fields, or this meta member beside the collection all
    // mark the package as newer.
    QTest::addRow("no notes table")
        << package(Container::Anki2, Layout::NoNotes, notes) << none << newer;
    QTest::addRow("notes without fields")
        << package(Container::Anki21, Layout::NoFields, notes) << none << newer;
    QTest::addRow("newer package")
        << zipOf({{"collection.anki2", good}, {"meta", QByteArray("\x08\x04", 2)}}) << none
        << newer;
    // A member name that climbs out with .., starts at the root or names a drive fails the whole
    // archive and appears in the message, whatever its place among the members.
    QTest::addRow("name outside") << zipOf({{"collection.anki2", good}, {"../x", "{}"}}) << none
                                  << QStringLiteral(
                                         "архив повреждён: имя «../x» ведёт за пределы архива");
    QTest::addRow("name outside, deeper")
        << zipOf({{"media/../../x", "{}"}, {"collection.anki2", good}}) << none
        << QStringLiteral("архив повреждён: имя «media/../../x» ведёт за пределы архива");
    QTest::addRow("absolute name")
        << zipOf({{"collection.anki2", good}, {"/etc/x", "{}"}}) << none
        << QStringLiteral("архив повреждён: имя «/etc/x» ведёт за пределы архива");
    QTest::addRow("drive name") << zipOf({{"collection.anki2", good}, {"C:\\x", "{}"}}) << none
                                << QStringLiteral(
                                       "архив повреждён: имя «C:\\x» ведёт за пределы архива");

    // Megabytes of zeros pack into a few kilobytes.
    const QByteArray zeros(8 << 20, '\0');
    // The cap is 1 MiB against 8 MiB of zeros.
    const qint64 cap = 1 << 20;
    QTest::addRow("zip bomb") << zipOf({{"collection.anki2", zeros}}) << cap << tooLarge;
    // The same, stating a size that is a lie: the bytes are counted as they come.
    QByteArray lying = zipOf({{"collection.anki2", zeros}});
    {
        // In the zip format the uncompressed size sits 22 bytes into the local header and 24 into
        // the central record, little-endian, so stated reads as 8 MiB, the size of the zeros, and
        // small reads as 4096.
        const QByteArray stated(reinterpret_cast<const char *>("\x00\x00\x80\x00"), 4);
        const QByteArray small("\x00\x10\x00\x00", 4);
        const qsizetype local = lying.indexOf("PK\x03\x04");
        const qsizetype central = lying.indexOf("PK\x01\x02");
        // The offsets are checked to hold the true size before both are overwritten.
        QVERIFY(local >= 0 && central > local);
        QCOMPARE(lying.mid(local + 22, 4), stated);
        QCOMPARE(lying.mid(central + 24, 4), stated);
        lying.replace(local + 22, 4, small);
        lying.replace(central + 24, 4, small);
    }
    QTest::addRow("zip bomb, stated small") << lying << cap << tooLarge;
    QTest::addRow("zstd bomb") << zipOf({{"collection.anki21b", zstd(zeros)}}) << cap << tooLarge;
    // A cap one byte under the size fails and a cap equal to it passes, so exactly
    // largestCollection bytes are allowed; for zstd the cap applies to the decompressed size.
    QTest::addRow("stated too large")
        << zipOf({{"collection.anki2", zeros}}) << qint64(zeros.size() - 1) << tooLarge;
    QTest::addRow("just within the cap") << goodPackage << qint64(good.size()) << QString();
    QTest::addRow("zstd just within the cap")
        << zipOf({{"collection.anki21b", zstd(good)}}) << qint64(good.size()) << QString();
}

void TestAnkiPackageReader::failures()
{
    QFETCH(QByteArray, package);
    QFETCH(qint64, cap);
    QFETCH(QString, message);

    // A cap of 0 keeps the default; cleanup() restores it either way.
    if (cap)
        AnkiPackageReader::largestCollection = cap;
    int batches = 0;
    // Counts the batches and always asks the read to go on.
    WordPairs pairs(WordPairs::Entries, [&](DictionaryChunk &) { return ++batches, true; });
    read(package, pairs);
    QCOMPARE(pairs.failMessage(), message);
    QCOMPARE(pairs.failed(), !message.isEmpty());
    QCOMPARE(pairs.failPlace(), 0);
    // A good read hands over exactly one batch, and a failure hands over none.
    QCOMPARE(batches, message.isEmpty() ? 1 : 0);
}

void TestAnkiPackageReader::notesBreakOff()
{
    // Notes enough for many pages; the last page of the file, one of the table's, is spoiled.
    QList<Note> notes;
    for (int i = 1; i <= 3000; ++i)
        notes.append(
            {i, basicType,
             fieldsOf(QStringLiteral("word%1").arg(i), QStringLiteral("слово %1").arg(i))});
    QByteArray bytes = collection(Layout::Legacy, notes);
    // Bytes 16 and 17 of a SQLite file hold its page size, big-endian.
    const int pageSize = (quint8(bytes.at(16)) << 8) | quint8(bytes.at(17));
    QVERIFY(bytes.size() > 10 * pageSize);
    const qsizetype last = bytes.size() - pageSize;
    QCOMPARE(bytes.at(last), '\x0D'); // a leaf page of a table
    // 0x42 is no SQLite page type, so the read breaks off at that page.
    bytes[last] = '\x42';

    WordPairs pairs(WordPairs::Entries);
    read(zipOf({{"collection.anki2", bytes}}), pairs);
    QCOMPARE(pairs.failMessage(), QStringLiteral("колода Anki повреждена"));
    // The failure keeps what was read before it: more than 1000 pairs but not all 3000, the first
    // two in order.
    QVERIFY(pairs.added() > 1000);
    QVERIFY(pairs.added() < 3000);
    const QStringList first = listed(pairs).first(2);
    QCOMPARE(first, (QStringList{"word1: слово 1", "word2: слово 2"}));
}

void TestAnkiPackageReader::stops()
{
    QList<Note> notes;
    // Three batches' worth of notes, so a stop after the first can be told from a full read.
    for (int i = 1; i <= 3 * WordPairs::batchPairs; ++i)
        notes.append(
            {i, basicType, fieldsOf(QStringLiteral("w%1").arg(i), QStringLiteral("п%1").arg(i))});
    const QByteArray bytes = package(Container::Anki21b, Layout::Newer, notes);

    int batches = 0;
    int seen = 0;
    WordPairs pairs(WordPairs::Entries, [&](DictionaryChunk &batch) {
        ++batches;
        seen += batch.goodLines;
        // Returning false asks the read to stop after this batch.
        return false;
    });
    read(bytes, pairs);
    QCOMPARE(batches, 1);
    QCOMPARE(seen, WordPairs::batchPairs);
    QCOMPARE(pairs.added(), WordPairs::batchPairs);
    QVERIFY(!pairs.failed());

    // Read to the end, the same package gives every note.
    int all = 0;
    WordPairs whole(WordPairs::Entries, [&](DictionaryChunk &batch) {
        all += batch.goodLines;
        return true;
    });
    read(bytes, whole);
    QCOMPARE(all, 3 * WordPairs::batchPairs);
}

void TestAnkiPackageReader::stopsWhileUnpacking_data()
{
    QTest::addColumn<QByteArray>("package");
    // Junk that would fail as a collection: a stop ends the reading before, without a failure.
    const QByteArray zeros(4 << 20, '\0');
    QTest::addRow("legacy") << zipOf({{"collection.anki2", zeros}});
    QTest::addRow("compressed") << zipOf({{"collection.anki21b", zstd(zeros)}});
}

void TestAnkiPackageReader::stopsWhileUnpacking()
{
    QFETCH(QByteArray, package);

    int polls = 0;
    WordPairs pairs(WordPairs::Entries);
    // The poll is asked whether to go on, and says no at its first call.
    pairs.setPoll([&] { return ++polls, false; });
    read(package, pairs);
    // There is exactly one poll, and the read ends there with no failure and no pair.
    QCOMPARE(polls, 1);
    QVERIFY(!pairs.failed());
    QCOMPARE(pairs.added(), 0);
}

void TestAnkiPackageReader::packageFileLeftAlone()
{
    // The package has a folder of its own under fixtures, so the listing after the read shows
    // anything written beside it.
    QTemporaryDir folder(fixtures->filePath(QStringLiteral("packageXXXXXX")));
    QVERIFY(folder.isValid());
    for (const auto &[container, name] :
         {std::pair{Container::Anki21, "deck.apkg"}, std::pair{Container::Colpkg, "all.colpkg"}}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        const QByteArray bytes =
            package(container, container == Container::Colpkg ? Layout::Newer : Layout::Legacy,
                    {{1, basicType, fieldsOf("cat", "кошка")}});
        {
            // The file is written in an inner scope, so it is closed before it is opened for
            // reading.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        WordPairs pairs(WordPairs::Entries);
        AnkiPackageReader::read(file, pairs);
        file.close();
        QVERIFY2(!pairs.failed(), qPrintable(pairs.failMessage()));
        QCOMPARE(listed(pairs), QStringList{"cat: кошка"});
        // Only the package itself remains in its folder after the read.
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QString::fromLatin1(name)});
        // Removing the package keeps the next round's listing to its own file.
        QVERIFY(QFile::remove(path));
    }
}

void TestAnkiPackageReader::noTemporaryFolder()
{
    // The copy goes into the temporary folder and nowhere else: without it there is none.
    const QByteArray bytes =
        package(Container::Anki2, Layout::Legacy, {{1, basicType, fieldsOf("cat", "кошка")}});
    // A folder that does not exist, so the copy cannot be written.
    qputenv("TMPDIR", QFile::encodeName(temporary->filePath(QStringLiteral("missing"))));
    WordPairs pairs(WordPairs::Entries);
    read(bytes, pairs);
    // TMPDIR is put back before the checks, because a failing QCOMPARE returns at once and would
    // leave it pointing at the missing folder for later tests.
    qputenv("TMPDIR", QFile::encodeName(temporary->path()));
    QCOMPARE(pairs.failMessage(), QStringLiteral("не удаётся записать временную копию колоды"));
    QCOMPARE(pairs.added(), 0);
}

void TestAnkiPackageReader::otherThread()
{
    // The dictionaries load on threads of their own, each package with its own connection.
    const QByteArray bytes =
        package(Container::Anki21b, Layout::Newer, {{1, basicType, fieldsOf("cat", "кошка")}});
    QStringList results[2];
    QThread *threads[2];
    for (int i = 0; i < 2; ++i) {
        // Each thread gets its own copy of i; bytes and results are shared, and each thread writes
        // only its own slot.
        threads[i] = QThread::create([&, i] {
            WordPairs pairs(WordPairs::Entries);
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            AnkiPackageReader::read(buffer, pairs);
            // The fail message is appended to the pairs and must be empty.
            results[i] = listed(pairs) << pairs.failMessage();
        });
        threads[i]->start();
    }
    for (QThread *thread : threads) {
        // Each thread gets up to 30 seconds.
        QVERIFY(thread->wait(30000));
        delete thread;
    }
    for (const QStringList &result : results)
        QCOMPARE(result, (QStringList{"cat: кошка", QString()}));
}

void TestAnkiPackageReader::boundedSides_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("tooLong");
    QTest::addColumn<int>("firstTooLong");

    // The bound is 1000 bytes here: a side is read only when it is no longer as stored.
    const QString markup = QStringLiteral("<b></b>").repeated(200); // 1400 bytes
    const QString wide = QStringLiteral("ж").repeated(501);         // 1002 bytes
    // Only notes 1 and 6 come through. Note 2 is over 1000 bytes by its markup alone, though its
    // text is just dog. Note 3 is over by 501 two-byte letters, 1002 bytes. Note 6 is not held
    // back by its third field of 100000 characters. Three sides count as too long, the first of
    // them at note 2.
    const QList<Note> notes{
        {1, basicType, fieldsOf("cat", "кошка")},
        {2, basicType, fieldsOf(markup + "dog", "собака")},
        {3, basicType, fieldsOf("house", wide)},
        {4, basicType, fieldsOf("", QString(5000, u'x'))},
        {5, basicType, fieldsOf(QString(5000, u'x'), "<br>")},
        {6, basicType, fieldsOf("mouse", fieldsOf("мышь", QString(100000, u'x')))},
        {7, basicType, QString(5000, u'x')},
        {8, basicType, fieldsOf(QString(3000, u'x'), QString(3000, u'y'))},
    };
    for (const auto &[container, name] :
         {std::pair{Container::Anki2, "legacy"}, std::pair{Container::Anki21b, "compressed"}})
        QTest::addRow("%s", name) << package(container,
                                             container == Container::Anki2 ? Layout::Legacy
                                                                           : Layout::Newer,
                                             notes)
                                  << QStringList{"cat: кошка", "mouse: мышь"} << 3 << 2;
}

void TestAnkiPackageReader::boundedSides()
{
    QFETCH(QByteArray, package);
    QFETCH(QStringList, expected);
    QFETCH(int, tooLong);
    QFETCH(int, firstTooLong);

    AnkiCollectionReader::largestSide = 1000;
    WordPairs pairs(WordPairs::Entries);
    read(package, pairs);
    QVERIFY2(!pairs.failed(), qPrintable(pairs.failMessage()));
    QCOMPARE(listed(pairs), expected);
    QCOMPARE(pairs.tooLong(), tooLong);
    QCOMPARE(pairs.firstTooLong(), firstTooLong);
}

void TestAnkiPackageReader::noteTypesBounded_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<int>("largest");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message");

    const QList<Note> notes{{1, basicType, fieldsOf("cat", "кошка")},
                            {2, 3, fieldsOf("dog", "собака")},
                            {3, clozeType, fieldsOf("mouse", "мышь")}};
    // Four cloze types, one known by its "id", behind a style sheet of megabytes, which is read a
    // piece at a time.
    const QString models =
        QStringLiteral(R"({"1000": {"type": 0, "css": "%1"}, "1": {"type": 1}, "2": )"
                       R"({"type": 1.0, "tmpls": [{"a": [1, {"b": null}]}]}, "x": {"id": 3, )"
                       R"("type": 1}, "2000": {"type": 1}})")
            .arg(QString(3 << 20, u'a'));
    // Four entries are of type 1: "1", "2" (1.0, with nested templates), "x" (known by its id 3)
    // and "2000". So a limit of 4 reads and 3 fails, and in the legacy deck dog's type 3 is cloze,
    // leaving only cat.
    const QByteArray legacy =
        zipOf({{"collection.anki2", data->collection(Layout::Legacy, notes, models)}});
    const QByteArray newer = package(Container::Anki21b, Layout::Newer, notes);
    const QString tooLarge = QStringLiteral("колода слишком велика");
    QTest::addRow("legacy, within") << legacy << 4 << QStringList{"cat: кошка"} << QString();
    QTest::addRow("legacy, one too many") << legacy << 3 << QStringList{} << tooLarge;
    // The newer package passes at 1 and fails at 0, and there dog, of type 3, is kept; mouse, of
    // the cloze type, is dropped in both.
    QTest::addRow("newer, within")
        << newer << 1 << QStringList{"cat: кошка", "dog: собака"} << QString();
    QTest::addRow("newer, one too many") << newer << 0 << QStringList{} << tooLarge;
}

void TestAnkiPackageReader::noteTypesBounded()
{
    QFETCH(QByteArray, package);
    QFETCH(int, largest);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);

    AnkiCollectionReader::largestNoteTypes = largest;
    WordPairs pairs(WordPairs::Entries);
    read(package, pairs);
    QCOMPARE(pairs.failMessage(), message);
    QCOMPARE(listed(pairs), expected);
}

void TestAnkiPackageReader::stopWhileSQLiteSorts()
{
    // Ids that are not the row ids: the first step of the notes sorts them all.
    QList<Note> notes;
    // Note ids run from 20000 down to 1 while rows are inserted in rising order, so the reader's
    // order by id needs SQLite to sort.
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        notes.append({count - i, basicType,
                      fieldsOf(QStringLiteral("w%1").arg(i), QStringLiteral("п%1").arg(i))});
    const QByteArray bytes = collection(Layout::IdsNotRowIds, notes);
    const QByteArray deck = zipOf({{"collection.anki2", bytes}});
    // The copy is whole once a file of the collection's size stands in the temporary folder.
    const auto copied = [this, &bytes] {
        QDirIterator files(temporary->path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            if (files.nextFileInfo().size() == bytes.size())
                return true;
        return false;
    };

    // Read to the end, the load is asked whether to go on while SQLite sorts, before the first
    // note comes.
    int pollsInTheSort = 0;
    WordPairs whole(WordPairs::Entries);
    whole.setPoll([&] {
        // Counts the polls that come after the copy is whole but before any note, and always lets
        // the read go on.
        pollsInTheSort += whole.added() == 0 && copied();
        return true;
    });
    read(deck, whole);
    QCOMPARE(whole.added(), count);
    // w19999 has id 20000 - 19999 = 1, so it comes first.
    QCOMPARE(listed(whole).first(), QStringLiteral("w19999: п19999"));
    QVERIFY2(pollsInTheSort > 1, qPrintable(QString::number(pollsInTheSort)));

    // Stopped there, the reading ends without a note and without a failure.
    WordPairs stopped(WordPairs::Entries);
    // Says no at the first poll after the copy is whole, which the first read showed comes before
    // any note.
    stopped.setPoll([&] { return !copied(); });
    read(deck, stopped);
    QCOMPARE(stopped.added(), 0);
    QVERIFY2(!stopped.failed(), qPrintable(stopped.failMessage()));
}

QTEST_GUILESS_MAIN(TestAnkiPackageReader)
#include "tst_ankipackagereader.moc"
