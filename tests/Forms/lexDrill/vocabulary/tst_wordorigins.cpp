/*
 * Tests how DictionaryLoader records in WordOrigins where each loaded word came from, as a file
 * index and a place in that file, and how WordEdits plans and applies edits using those origins.
 * Dictionaries are written to a DictionaryFolder or held in memory, loaded into a LoadedTables
 * with forward and back tables and their by-name maps, and compared through originsOf as "word:
 * file:place" strings. The edit tests first check the plan, then apply the edit and compare the
 * tables and origins afterwards. The refusal tests check that a plan comes back empty with a
 * message. One test changes the loader's static pieceBytes and sets it back.
 */
#include "ankipackagedata.h"
#include "dictionaryfolder.h"
#include "loadedtables.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/word.h"
#include "vocabulary/wordedits.h"
#include "vocabulary/wordorigins.h"
#include "wordtables.h"

#include <QtTest>

// Where the loaded words came from, and the edits of words planned on the records and followed in
// the tables.
class TestWordOrigins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void originsOfKinds_data();
    void originsOfKinds();
    void sameFromEitherLoad_data();
    void sameFromEitherLoad();
    void edits_data();
    void edits();
    void refusals_data();
    void refusals();
};

namespace {
// Each word of a side as "word: file:place, file:place", in key order.
QStringList originsOf(const QHash<int, Word *> &table, const WordOrigins &origins, bool backward)
{
    QStringList lines;
    // Walks the keys from 0 to size() - 1, so each line appears in key order and not in hash
    // order.
    for (int key = 0; key < table.size(); ++key) {
        QStringList places;
        for (const WordOrigin &origin : origins.of(backward, key))
            places << QStringLiteral("%1:%2").arg(origin.file).arg(origin.place);
        lines << table.value(key)->word + QStringLiteral(": ") + places.join(QStringLiteral(", "));
    }
    return lines;
}

// Builds a KDE vocabulary document with English and Russian identifiers and one entry per pair,
// with entry ids counting from 0.
QByteArray kvtml(const QList<QPair<QString, QString>> &pairs)
{
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\">\n<identifiers>\n"
        "<identifier id=\"0\"><name>English</name></identifier>\n"
        "<identifier id=\"1\"><name>Русский</name></identifier>\n</identifiers>\n<entries>\n");
    for (qsizetype i = 0; i < pairs.size(); ++i)
        // Each entry over two lines, so that an entry's number is not its line.
        text += QStringLiteral("<entry id=\"%1\">\n<translation id=\"0\"><text>%2</text>"
                               "</translation><translation id=\"1\"><text>%3</text>"
                               "</translation></entry>\n")
                    .arg(i)
                    .arg(pairs.at(i).first, pairs.at(i).second);
    return (text + QStringLiteral("</entries>\n</kvtml>\n")).toUtf8();
}

QByteArray ankiPackage(const QList<QPair<QString, QString>> &fields)
{
    // The temporary directory is removed when it goes out of scope, which is only after the
    // package bytes have been returned by value.
    QTemporaryDir scratch;
    AnkiPackageData data(scratch.path());
    QList<AnkiPackageData::Note> notes;
    for (qsizetype i = 0; i < fields.size(); ++i)
        notes.append({i + 1, AnkiPackageData::basicType,
                      AnkiPackageData::fieldsOf(fields.at(i).first, fields.at(i).second)});
    return data.package(AnkiPackageData::Container::Anki21b, AnkiPackageData::Layout::Newer, notes);
}

// The tables of a load of TAB dictionaries held in memory, with their origins.
struct Loaded
{
    explicit Loaded(const QList<QByteArray> &contents)
    {
        DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
        // Origins are only recorded if they are set before the load.
        loader.setOrigins(&origins);
        loader.loadContents(contents);
    }
    LoadedTables t;
    WordOrigins origins;
};

// Fails the running test unless every word of both tables has origins, none beyond the keys.
void checkOrigins(const LoadedTables &t, const WordOrigins &origins)
{
    WordTables::check(t.forward, t.forwardByName, t.back, t.backByName);
    // Each side holds one origins entry per key, and the loop below requires every entry to be
    // non-empty.
    QCOMPARE(origins.size(false), t.forward.size());
    QCOMPARE(origins.size(true), t.back.size());
    for (const bool backward : {false, true})
        for (int key = 0; key < (backward ? t.back : t.forward).size(); ++key)
            QVERIFY2(!origins.of(backward, key).isEmpty(), qPrintable(QString::number(key)));
}
} // namespace

void TestWordOrigins::originsOfKinds_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<QStringList>("forward");
    QTest::addColumn<QStringList>("back");
    QTest::addColumn<QList<bool>>("writable");

    // The first line gives a, b and x the place 0:1. On the second line, b repeats within one
    // record and gets 0:2 only once. The third line, "c\t;", has no translation and adds nothing,
    // so c's only place is the fourth line, 0:4. The second file gives z and a the place 1:1, and
    // b and x the place 1:2.
    QTest::newRow("TAB with variants, a word on several lines and files")
        << QStringList{"a.txt", "b.txt"}
        << QList<QByteArray>{"a;b\tx\nb;b\ty;x\nc\t;\nc\tz\n", "z\ta\nb\tx\n"}
        << QStringList{"a: 0:1", "b: 0:1, 0:2, 1:2", "c: 0:4", "z: 1:1"}
        << QStringList{"x: 0:1, 0:2, 1:2", "y: 0:2", "z: 0:4", "a: 1:1"} << QList<bool>{true, true};
    QTest::newRow("CSV, a record over two lines")
        << QStringList{"w.csv"} << QList<QByteArray>{"cat,кошка\n\"dog\nhound\",собака\nox,бык\n"}
        << QStringList{"cat: 0:1", "dog hound: 0:2", "ox: 0:4"}
        << QStringList{"кошка: 0:1", "собака: 0:2", "бык: 0:4"} << QList<bool>{true};
    // The two header lines take line numbers, so the entry is at 0:3, and the HTML tags are
    // dropped from its translation.
    QTest::newRow("Anki text after its headers")
        << QStringList{"n.txt"}
        << QList<QByteArray>{"#separator:tab\n#html:true\ncat\t<b>кот</b>\n"}
        << QStringList{"cat: 0:3"} << QStringList{"кот: 0:3"} << QList<bool>{true};
    // Places are entry numbers from 1. The empty second entry gives no word but still takes number
    // 2, so dog is at 0:3.
    QTest::newRow("KDE, entries counted, an empty one too")
        << QStringList{"k.kvtml"}
        << QList<QByteArray>{kvtml({{"cat", "кот"}, {"", "x"}, {"dog", "пёс"}})}
        << QStringList{"cat: 0:1", "dog: 0:3"} << QStringList{"кот: 0:1", "пёс: 0:3"}
        << QList<bool>{true};
    // cat is in both files and keeps both places. The package is recorded as not writable, which
    // the refusal tests rely on.
    QTest::newRow("Anki package, read-only")
        << QStringList{"a.txt", "d.apkg"}
        << QList<QByteArray>{"cat\tкот\n", ankiPackage({{"dog", "пёс"}, {"cat", "кошка"}})}
        << QStringList{"cat: 0:1, 1:2", "dog: 1:1"}
        << QStringList{"кот: 0:1", "пёс: 1:1", "кошка: 1:2"} << QList<bool>{true, false};
}

void TestWordOrigins::originsOfKinds()
{
    QFETCH(QStringList, names);
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QStringList, forward);
    QFETCH(QStringList, back);
    QFETCH(QList<bool>, writable);
    DictionaryFolder folder;
    QStringList files;
    for (qsizetype i = 0; i < names.size(); ++i)
        files << folder.add(names.at(i), contents.at(i));
    LoadedTables t;
    WordOrigins origins;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    loader.setOrigins(&origins);
    loader.load(files);
    QCOMPARE(originsOf(t.forward, origins, false), forward);
    QCOMPARE(originsOf(t.back, origins, true), back);
    checkOrigins(t, origins);
    QCOMPARE(origins.files().size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        QCOMPARE(origins.files().at(i).path, files.at(i));
        QCOMPARE(origins.files().at(i).writable, writable.at(i));
    }
}

void TestWordOrigins::sameFromEitherLoad_data()
{
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<qsizetype>("pieceBytes");
    QByteArray many;
    // Words repeat modulo 700, so one word gathers many places. Each seventh line is followed by
    // an "x\t;" line with no translation that still takes a line number, which adds 429 lines to
    // the 3000.
    for (int i = 0; i < 3000; ++i)
        many += "w" + QByteArray::number(i % 700) + ";v" + QByteArray::number(i % 13) + "\tt" +
                QByteArray::number(i % 500) + "\n" + (i % 7 == 0 ? "x\t;\n" : "");
    // The second set surrounds a file holding a line with no TAB with two copies of the large
    // file. The third set mixes CRLF, a lone CR and LF as line ends.
    const QList<QList<QByteArray>> sets{
        {"a;b\tx\nq\t;\nb;b\ty;x\n", "b\tx\nc\t\nc\ty\n"},
        {many, "z\tq\nbroken\nw1\tt1\n", many},
        {"a\tb\r\nc\td\re\r\nf\tg\n"},
    };
    for (qsizetype i = 0; i < sets.size(); ++i)
        for (const qsizetype size : {qsizetype(7), qsizetype(4096)})
            QTest::addRow("set %lld, pieces of %lld", qlonglong(i), qlonglong(size))
                << sets.at(i) << size;
}

void TestWordOrigins::sameFromEitherLoad()
{
    QFETCH(QList<QByteArray>, contents);
    QFETCH(qsizetype, pieceBytes);
    LoadedTables inTurn;
    WordOrigins expected;
    DictionaryLoader reference(inTurn.forward, inTurn.forwardByName, inTurn.back,
                               inTurn.backByName);
    reference.setOrigins(&expected);
    // The reference reads each content whole and in turn with its own reader, naming the files
    // "1", "2" and so on.
    for (qsizetype i = 0; i < contents.size(); ++i) {
        DictionaryReader reader(contents.at(i));
        reference.read(reader, QString::number(i + 1));
    }
    const qsizetype defaultSize = DictionaryLoader::pieceBytes;
    // The static size is changed only around the load and set back before the first comparison, so
    // a failing comparison cannot leave it changed for later tests.
    DictionaryLoader::pieceBytes = pieceBytes;
    Loaded spread(contents);
    DictionaryLoader::pieceBytes = defaultSize;
    QCOMPARE(originsOf(spread.t.forward, spread.origins, false),
             originsOf(inTurn.forward, expected, false));
    QCOMPARE(originsOf(spread.t.back, spread.origins, true),
             originsOf(inTurn.back, expected, true));
    // Besides the per-word strings above, the whole origins objects must compare equal.
    QVERIFY(spread.origins == expected);
    checkOrigins(spread.t, spread.origins);
}

namespace {
// A plan as "file:op place word>newWord=translations", an edit a line.
QStringList planText(const QList<WordEdits::FileEdits> &plan)
{
    // ops is indexed by edit.op, so it must list the operations in the order of their values.
    static const char *const ops[] = {"rename", "remove", "set", "append"};
    QStringList lines;
    for (const WordEdits::FileEdits &file : plan)
        for (const RecordEdit &edit : file.edits)
            lines << QStringLiteral("%1:%2 %3%4 %5>%6=%7")
                         .arg(file.file)
                         .arg(QLatin1String(ops[edit.op]))
                         .arg(edit.place)
                         .arg(edit.backward ? QStringLiteral(" back") : QString())
                         .arg(edit.word, edit.newWord, edit.translations.join(u'|'));
    return lines;
}
} // namespace

void TestWordOrigins::edits_data()
{
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("argument");
    QTest::addColumn<QStringList>("plan");
    // The tables afterwards: forward, then back, then the origins of each.
    QTest::addColumn<QStringList>("forward");
    QTest::addColumn<QStringList>("back");
    QTest::addColumn<QStringList>("forwardOrigins");
    QTest::addColumn<QStringList>("backOrigins");

    const QList<QByteArray> two{"a;b\tx\nc\ty\n", "b\tz\n"};
    // b is on a record of each file, so each record gets its own rename and the origins keep their
    // places.
    QTest::newRow("rename on every record")
        << two << "rename" << false << "b" << QStringList{"B"}
        << QStringList{"0:rename 1 b>B=", "1:rename 1 b>B="}
        << QStringList{"a: x", "B: x; z", "c: y"} << QStringList{"x: a; B", "y: c", "z: B"}
        << QStringList{"a: 0:1", "B: 0:1, 1:1", "c: 0:2"}
        << QStringList{"x: 0:1", "y: 0:2", "z: 1:1"};
    // Renaming c to a merges them: a takes y as a translation and c's place 0:2 as well.
    QTest::newRow("rename onto a word there: merge")
        << two << "rename" << false << "c" << QStringList{"a"} << QStringList{"0:rename 2 c>a="}
        << QStringList{"a: x; y", "b: x; z"} << QStringList{"x: a; b", "y: a", "z: b"}
        << QStringList{"a: 0:1, 0:2", "b: 0:1, 1:1"} << QStringList{"x: 0:1", "y: 0:2", "z: 1:1"};
    QTest::newRow("rename onto a variant of the same record")
        << two << "rename" << false << "a" << QStringList{"b"} << QStringList{"0:remove 1 a>="}
        << QStringList{"b: x; z", "c: y"} << QStringList{"x: b", "y: c", "z: b"}
        << QStringList{"b: 0:1, 1:1", "c: 0:2"} << QStringList{"x: 0:1", "y: 0:2", "z: 1:1"};
    QTest::newRow("translations, the word alone on its record")
        << two << "set" << false << "c" << QStringList{"q", "x"} << QStringList{"0:set 2 c>=q|x"}
        << QStringList{"a: x", "b: x; z", "c: q; x"} << QStringList{"x: a; b; c", "z: b", "q: c"}
        << QStringList{"a: 0:1", "b: 0:1, 1:1", "c: 0:2"}
        << QStringList{"x: 0:1, 0:2", "z: 1:1", "q: 0:2"};
    QTest::newRow("translations, a variant among others, records after move down")
        << QList<QByteArray>{"a;b\tx\nc\ty\n"} << "set" << false << "a" << QStringList{"w"}
        << QStringList{"0:set 1 a>=w"} << QStringList{"a: w", "b: x", "c: y"}
        << QStringList{"x: b", "y: c", "w: a"} << QStringList{"a: 0:2", "b: 0:1", "c: 0:3"}
        << QStringList{"x: 0:1", "y: 0:3", "w: 0:2"};
    // The first file's record takes the new translation and splits off b, which moves c to 0:3.
    // The second file only loses b.
    QTest::newRow("translations of a word of several records")
        << two << "set" << false << "b" << QStringList{"z"}
        << QStringList{"0:set 1 b>=z", "1:remove 1 b>="} << QStringList{"a: x", "b: z", "c: y"}
        << QStringList{"x: a", "y: c", "z: b"} << QStringList{"a: 0:1", "b: 0:2", "c: 0:3"}
        << QStringList{"x: 0:1", "y: 0:3", "z: 0:2"};
    // y was translated only by c, so it leaves the back table with c's record.
    QTest::newRow("remove, its record and a translation go")
        << two << "remove" << false << "c" << QStringList{} << QStringList{"0:remove 2 c>="}
        << QStringList{"a: x", "b: x; z"} << QStringList{"x: a; b", "z: b"}
        << QStringList{"a: 0:1", "b: 0:1, 1:1"} << QStringList{"x: 0:1", "z: 1:1"};
    QTest::newRow("remove a variant of several records")
        << QList<QByteArray>{"a\tx\nb\ty\na;b\tz\n"} << "remove" << false << "a" << QStringList{}
        << QStringList{"0:remove 1 a>=", "0:remove 3 a>="} << QStringList{"b: y; z"}
        << QStringList{"y: b", "z: b"} << QStringList{"b: 0:1, 0:2"}
        << QStringList{"y: 0:1", "z: 0:2"};
    // a had x as its only translation, so the first record goes entirely: a leaves, b keeps only z
    // from file 1, and c moves up to 0:1.
    QTest::newRow("remove a word of the back table")
        << two << "remove" << true << "x" << QStringList{} << QStringList{"0:remove 1 back x>="}
        << QStringList{"b: z", "c: y"} << QStringList{"y: c", "z: b"}
        << QStringList{"b: 1:1", "c: 0:1"} << QStringList{"y: 0:1", "z: 1:1"};
    QTest::newRow("rename a word of the back table")
        << two << "rename" << true << "x" << QStringList{"икс"}
        << QStringList{"0:rename 1 back x>икс="} << QStringList{"a: икс", "b: икс; z", "c: y"}
        << QStringList{"икс: a; b", "y: c", "z: b"}
        << QStringList{"a: 0:1", "b: 0:1, 1:1", "c: 0:2"}
        << QStringList{"икс: 0:1", "y: 0:2", "z: 1:1"};
    QTest::newRow("translations of a word of the back table")
        << two << "set" << true << "z" << QStringList{"c"} << QStringList{"1:set 1 back z>=c"}
        << QStringList{"a: x", "b: x", "c: y; z"} << QStringList{"x: a; b", "y: c", "z: c"}
        << QStringList{"a: 0:1", "b: 0:1", "c: 0:2, 1:1"}
        << QStringList{"x: 0:1", "y: 0:2", "z: 1:1"};
    QTest::newRow("add a new word")
        << two << "add" << false << "d" << QStringList{"x", "n"} << QStringList{"1:append 0 >d=x|n"}
        << QStringList{"a: x", "b: x; z", "c: y", "d: x; n"}
        << QStringList{"x: a; b; d", "y: c", "z: b", "n: d"}
        << QStringList{"a: 0:1", "b: 0:1, 1:1", "c: 0:2", "d: 1:2"}
        << QStringList{"x: 0:1, 1:2", "y: 0:2", "z: 1:1", "n: 1:2"};
    // On the back side, adding y with the word e appends "e\ty" to file 1, so y gains the place
    // 1:2.
    QTest::newRow("add to the back table a word there")
        << two << "add" << true << "y" << QStringList{"e"} << QStringList{"1:append 0 >e=y"}
        << QStringList{"a: x", "b: x; z", "c: y", "e: y"}
        << QStringList{"x: a; b", "y: c; e", "z: b"}
        << QStringList{"a: 0:1", "b: 0:1, 1:1", "c: 0:2", "e: 1:2"}
        << QStringList{"x: 0:1", "y: 0:2, 1:2", "z: 1:1"};
}

void TestWordOrigins::edits()
{
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QString, op);
    QFETCH(bool, backward);
    QFETCH(QString, word);
    QFETCH(QStringList, argument);
    QFETCH(QStringList, plan);
    Loaded loaded(contents);
    WordEdits edits(loaded.t.forward, loaded.t.forwardByName, loaded.t.back, loaded.t.backByName,
                    loaded.origins);
    // The key is -1 for a word that is not in the table, as in the add rows, where only the word
    // is used.
    const int key = (backward ? loaded.t.backByName : loaded.t.forwardByName).value(word, -1);
    QString refusal;
    if (op == QLatin1String("rename")) {
        QCOMPARE(planText(edits.planRename(backward, key, argument.first(), &refusal)), plan);
        edits.rename(backward, key, argument.first());
    } else if (op == QLatin1String("set")) {
        QCOMPARE(planText(edits.planTranslations(backward, key, argument, &refusal)), plan);
        edits.setTranslations(backward, key, argument);
    } else if (op == QLatin1String("remove")) {
        QCOMPARE(planText(edits.planRemove(backward, key, &refusal)), plan);
        edits.remove(backward, key);
    } else {
        QCOMPARE(planText(edits.planAdd(backward, word, argument, 1, &refusal)), plan);
        const int added = edits.add(backward, word, argument, 1, 2);
        // add returns the key that the by-name map now gives the new word.
        QCOMPARE(added, (backward ? loaded.t.backByName : loaded.t.forwardByName).value(word));
    }
    // None of these rows is refused.
    QCOMPARE(refusal, QString());
    QTEST(WordTables::entries(loaded.t.forward), "forward");
    QTEST(WordTables::entries(loaded.t.back), "back");
    QTEST(originsOf(loaded.t.forward, loaded.origins, false), "forwardOrigins");
    QTEST(originsOf(loaded.t.back, loaded.origins, true), "backOrigins");
    checkOrigins(loaded.t, loaded.origins);
}

void TestWordOrigins::refusals_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    // dog comes from the package, so renaming it is refused whatever the new name is.
    QTest::newRow("a word of an Anki package") << "rename"
                                               << "dog2"
                                               << "колоды Anki изменяются в Anki";
    // A name made of only a space is refused as empty.
    QTest::newRow("empty") << "rename"
                           << " "
                           << "слово не может быть пустым";
    QTest::newRow("the separator") << "rename"
                                   << "a;b"
                                   << "в слове не может быть «;», табуляции и переносов строки";
    QTest::newRow("a TAB") << "set"
                           << "a\tb"
                           << "в слове не может быть «;», табуляции и переносов строки";
    // 101 characters is one more than the limit the message states.
    QTest::newRow("too long") << "set" << QString(101, u'q') << "слово длиннее 100 знаков";
    // A single empty translation is refused as no translation at all.
    QTest::newRow("no translation") << "set"
                                    << ""
                                    << "у слова должен быть хотя бы один перевод";
    QTest::newRow("removed from a package") << "remove"
                                            << ""
                                            << "колоды Anki изменяются в Anki";
}

void TestWordOrigins::refusals()
{
    QFETCH(QString, op);
    QFETCH(QString, text);
    DictionaryFolder folder;
    LoadedTables t;
    WordOrigins origins;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    loader.setOrigins(&origins);
    loader.load(
        {folder.add("a.txt", "cat\tкот\n"), folder.add("d.apkg", ankiPackage({{"dog", "пёс"}}))});
    WordEdits edits(t.forward, t.forwardByName, t.back, t.backByName, origins);
    // The package word dog is edited for the remove row and the dog2 row; every other row edits
    // cat from the text file.
    const int key = t.forwardByName.value(
        op == QLatin1String("remove") || text == QLatin1String("dog2") ? QStringLiteral("dog")
                                                                       : QStringLiteral("cat"));
    QString refusal;
    const QList<WordEdits::FileEdits> plan =
        op == QLatin1String("rename") ? edits.planRename(false, key, text, &refusal)
        : op == QLatin1String("set")  ? edits.planTranslations(false, key, {text}, &refusal)
                                      : edits.planRemove(false, key, &refusal);
    QVERIFY(plan.isEmpty());
    QTEST(refusal, "refusal");
    // File index 1 is the package, so adding to it is refused even after the refusal above.
    QVERIFY(edits.planAdd(false, "new", {"новое"}, 1, &refusal).isEmpty());
    QCOMPARE(refusal, QStringLiteral("колоды Anki изменяются в Anki"));
}

QTEST_GUILESS_MAIN(TestWordOrigins)
#include "tst_wordorigins.moc"
