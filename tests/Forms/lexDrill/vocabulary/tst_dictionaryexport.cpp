// Words written for other programs, and read back by the trainer's own readers: every kind, with
// the words that a careless writer would lose (variants, quotes, separators, markup, Cyrillic,
// columns too long for one record), and the files the writing must leave alone.
#include "loadedtables.h"
#include "vocabulary/dictionaryexport.h"
#include "vocabulary/dictionaryline.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/word.h"
#include "vocabulary/wordpairs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using Entry = DictionaryExport::Entry;
using Entries = QList<Entry>;
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(DictionaryFormat::Kind)

class TestDictionaryExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readBackGivesThePairs_data();
    void readBackGivesThePairs();
    void ankiHeadersAndQuoting();
    void tooLongIsLeftOutAndCounted();
    void fileThereIsKept_data();
    void fileThereIsKept();
    void learnerChoseToReplace();
    void cannotWrite();
    void kindOfName_data();
    void kindOfName();
};

namespace {

// Each word of a table in key order as "word: its translations".
QStringList listed(const QHash<int, Word *> &table)
{
    QStringList lines;
    for (int key = 0; key < int(table.size()); ++key) {
        const Word *word = table.value(key);
        lines << (word ? word->word + QStringLiteral(": ") + word->getWords()
                       : QStringLiteral("(no word %1)").arg(key));
    }
    return lines;
}

// What the loader should make of entries, worked out apart from it: each word once, in the order
// first met, with its translations in the order first met, control characters as spaces, and
// what is too long for a column left out.
QStringList expectedForward(const Entries &entries)
{
    QStringList order;
    QHash<QString, QStringList> translations;
    const auto cleaned = [](QString text) {
        for (QChar &c : text)
            if (c.unicode() < 0x20)
                c = u' ';
        return text.trimmed();
    };
    // A ";" separates variants in a word as in a translation, as on any line of a dictionary.
    const auto variants = [](const QString &side) {
        QStringList parts;
        for (const QString &part : side.split(u';'))
            if (!part.trimmed().isEmpty())
                parts << part.trimmed();
        return parts;
    };
    for (const Entry &entry : entries) {
        const QString word = cleaned(entry.word);
        if (word.size() > DictionaryLine::maxColumn)
            continue;
        QStringList all;
        for (const QString &t : entry.translations) {
            const QString translation = cleaned(t);
            if (translation.size() <= DictionaryLine::maxColumn)
                all += variants(translation);
        }
        if (all.isEmpty())
            continue;
        for (const QString &variant : variants(word)) {
            if (!translations.contains(variant))
                order << variant;
            QStringList &known = translations[variant];
            for (const QString &translation : std::as_const(all))
                if (!known.contains(translation))
                    known << translation;
        }
    }
    QStringList lines;
    for (const QString &word : order)
        lines << word + QStringLiteral(": ") + translations.value(word).join(QStringLiteral("; "));
    return lines;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read)");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

Entries someWords()
{
    return {{QStringLiteral("house"), {QStringLiteral("дом")}},
            {QStringLiteral("cat"), {QStringLiteral("кошка"), QStringLiteral("кот")}}};
}

const DictionaryFormat::Kind writtenKinds[] = {DictionaryFormat::Tab, DictionaryFormat::Csv,
                                               DictionaryFormat::AnkiText, DictionaryFormat::Kvtml};

const char *nameOf(DictionaryFormat::Kind kind)
{
    switch (kind) {
    case DictionaryFormat::Tab:
        return "tab";
    case DictionaryFormat::Csv:
        return "csv";
    case DictionaryFormat::AnkiText:
        return "anki";
    case DictionaryFormat::Kvtml:
        return "kvtml";
    case DictionaryFormat::AnkiPackage:
        break;
    }
    return "package";
}

} // namespace

void TestDictionaryExport::readBackGivesThePairs_data()
{
    QTest::addColumn<DictionaryFormat::Kind>("kind");
    QTest::addColumn<Entries>("entries");

    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("перевод%1").arg(i);
    const QString longest(DictionaryLine::maxColumn, u'ж');
    const QList<std::pair<const char *, Entries>> sets{
        {"variants",
         {{QStringLiteral("house"), {QStringLiteral("дом"), QStringLiteral("жилище")}},
          {QStringLiteral("home"), {QStringLiteral("дом")}},
          {QStringLiteral("house"), {QStringLiteral("здание")}}}},
        {"quotes",
         {{QStringLiteral("\"quoted\""), {QStringLiteral("«в кавычках»")}},
          {QStringLiteral("it's \"so\""), {QStringLiteral("\"")}},
          {QStringLiteral("\""), {QStringLiteral("a \"\" b")}}}},
        {"commas and separators",
         {{QStringLiteral("well, well"), {QStringLiteral("ну, ну"), QStringLiteral("так|так")}},
          {QStringLiteral("a:b"), {QStringLiteral("c,d"), QStringLiteral(",")}}}},
        {"markup",
         {{QStringLiteral("<b>&amp;</b>"), {QStringLiteral("<&>"), QStringLiteral("&lt;")}},
          {QStringLiteral("&"), {QStringLiteral("<br>")}}}},
        {"headers and comments",
         {{QStringLiteral("#separator:comma"), {QStringLiteral("#html:true")}},
          {QStringLiteral("#columns:a"), {QStringLiteral("#")}}}},
        {"cyrillic",
         {{QStringLiteral("ёжик"), {QStringLiteral("hedgehog")}},
          {QStringLiteral("Щука"), {QStringLiteral("pike"), QStringLiteral("ЩУКА")}}}},
        {"control characters",
         {{QStringLiteral("two\nlines"), {QStringLiteral("a\tb"), QStringLiteral(" padded ")}}}},
        {"long",
         {{QStringLiteral("many"), many},
          {longest, {longest}},
          {QStringLiteral("x"), {longest, longest + u'ы'}},
          {QStringLiteral("a;b;c"), many}}},
        {"column names", {{QStringLiteral("word"), {QStringLiteral("translation")}}}},
    };
    for (const DictionaryFormat::Kind kind : writtenKinds)
        for (const auto &[name, entries] : sets)
            QTest::addRow("%s, %s", nameOf(kind), name) << kind << entries;
}

void TestDictionaryExport::readBackGivesThePairs()
{
    QFETCH(DictionaryFormat::Kind, kind);
    QFETCH(Entries, entries);
    QTemporaryDir folder;
    const QString path =
        folder.filePath(QStringLiteral("export.") + DictionaryExport::suffixOf(kind));
    QCOMPARE(DictionaryExport::write(path, kind, entries, DictionaryExport::NewFileOnly),
             QString());

    LoadedTables tables;
    DictionaryLoader loader(tables.forward, tables.forwardByName, tables.back, tables.backByName);
    QCOMPARE(loader.load({path}), 1);
    QVERIFY2(loader.stops().isEmpty(), qPrintable(loader.stops().value(0).message));
    QCOMPARE(listed(tables.forward), expectedForward(entries));

    // The same with the reader of the kind alone, as another caller would read the file.
    if (kind != DictionaryFormat::Tab) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        WordPairs pairs(kind == DictionaryFormat::Kvtml ? WordPairs::Entries : WordPairs::Lines);
        DictionaryLoader::readPairs(kind, file, pairs);
        QVERIFY(!pairs.failed());
        QCOMPARE(pairs.tooLong(), 0);
    }
}

void TestDictionaryExport::ankiHeadersAndQuoting()
{
    const Entries entries{{QStringLiteral("#deck:x"), {QStringLiteral("say \"hi\"")}},
                          {QStringLiteral("<&>"), {QStringLiteral("a"), QStringLiteral("b")}}};
    QCOMPARE(DictionaryExport::contents(DictionaryFormat::AnkiText, entries),
             QByteArray("#separator:tab\n#html:false\n#columns:Front\tBack\n"
                        "\"#deck:x\"\t\"say \"\"hi\"\"\"\n"
                        "<&>\ta; b\n"));
    QCOMPARE(DictionaryExport::contents(DictionaryFormat::Csv, entries),
             QByteArray("word,translation\r\n"
                        "\"#deck:x\",\"say \"\"hi\"\"\"\r\n"
                        "<&>,a; b\r\n"));
    QCOMPARE(DictionaryExport::contents(DictionaryFormat::Tab, entries),
             QByteArray("#deck:x\tsay \"hi\"\n<&>\ta; b\n"));
    const QByteArray kvtml = DictionaryExport::contents(DictionaryFormat::Kvtml, entries);
    QVERIFY2(kvtml.contains("<text>&lt;&amp;&gt;</text>"), kvtml.constData());
    QVERIFY(kvtml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    QVERIFY(kvtml.contains("<kvtml version=\"2.0\">"));
    QVERIFY(DictionaryExport::contents(DictionaryFormat::AnkiPackage, entries).isEmpty());
}

void TestDictionaryExport::tooLongIsLeftOutAndCounted()
{
    const QString tooLong(DictionaryLine::maxColumn + 1, u'a');
    const Entries entries{{tooLong, {QStringLiteral("x")}},
                          {QStringLiteral("ok"), {tooLong, QStringLiteral("y")}}};
    for (const DictionaryFormat::Kind kind : writtenKinds) {
        int leftOut = -1;
        const QByteArray bytes = DictionaryExport::contents(kind, entries, &leftOut);
        QCOMPARE(leftOut, 2);
        QVERIFY(!bytes.contains(tooLong.toUtf8()));
        QVERIFY(bytes.contains("ok"));
    }
}

void TestDictionaryExport::fileThereIsKept_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("file") << QStringLiteral("file");
    QTest::newRow("link to a file") << QStringLiteral("link");
    QTest::newRow("folder") << QStringLiteral("folder");
}

void TestDictionaryExport::fileThereIsKept()
{
    QFETCH(QString, what);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("mine.txt"));
    const QByteArray before("someone's\tfile\n");
    QVERIFY(writeBytes(target, before));
    QString path = target;
    if (what == u"link") {
        path = folder.filePath(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(target, path));
    } else if (what == u"folder") {
        path = folder.filePath(QStringLiteral("folder.txt"));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder.txt")));
    }
    const QString refusal = DictionaryExport::write(path, DictionaryFormat::Tab, someWords(),
                                                    DictionaryExport::NewFileOnly);
    QVERIFY(!refusal.isEmpty());
    QVERIFY2(refusal.contains(QDir::toNativeSeparators(path)), qPrintable(refusal));
    QCOMPARE(bytesOf(target), before);
    // Not even the learner's choice replaces what is no regular file.
    if (what != u"file") {
        QVERIFY(!DictionaryExport::write(path, DictionaryFormat::Tab, someWords(),
                                         DictionaryExport::LearnerChose)
                     .isEmpty());
        QCOMPARE(bytesOf(target), before);
        QCOMPARE(QFileInfo(path).isSymLink(), what == u"link");
    }
}

void TestDictionaryExport::learnerChoseToReplace()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mine.csv"));
    QVERIFY(writeBytes(path, "old,file\n"));
    QCOMPARE(DictionaryExport::write(path, DictionaryFormat::Csv, someWords(),
                                     DictionaryExport::LearnerChose),
             QString());
    QCOMPARE(bytesOf(path), DictionaryExport::contents(DictionaryFormat::Csv, someWords()));
    // Nothing of the writing is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("mine.csv")});
}

void TestDictionaryExport::cannotWrite()
{
    QTemporaryDir folder;
    // A folder that is gone.
    const QString gone = folder.filePath(QStringLiteral("gone/words.txt"));
    QString refusal = DictionaryExport::write(gone, DictionaryFormat::Tab, someWords(),
                                              DictionaryExport::NewFileOnly);
    QVERIFY(!refusal.isEmpty());
    QVERIFY(!QFileInfo::exists(gone));
    // An Anki package is not written at all.
    refusal = DictionaryExport::write(folder.filePath(QStringLiteral("deck.apkg")),
                                      DictionaryFormat::AnkiPackage, someWords(),
                                      DictionaryExport::NewFileOnly);
    QVERIFY(!refusal.isEmpty());
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("deck.apkg"))));
    // A folder that may not be written to (root may write anyway).
    if (geteuid() != 0) {
        const QString closed = folder.filePath(QStringLiteral("closed"));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("closed")));
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
        refusal = DictionaryExport::write(closed + QStringLiteral("/words.kvtml"),
                                          DictionaryFormat::Kvtml, someWords(),
                                          DictionaryExport::NewFileOnly);
        QVERIFY(!refusal.isEmpty());
        QVERIFY(QDir(closed).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void TestDictionaryExport::kindOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<DictionaryFormat::Kind>("kind");
    QTest::newRow("txt") << QStringLiteral("a.txt") << DictionaryFormat::Tab;
    QTest::newRow("CSV") << QStringLiteral("a.CSV") << DictionaryFormat::Csv;
    QTest::newRow("kvtml") << QStringLiteral("a.kvtml") << DictionaryFormat::Kvtml;
    QTest::newRow("none") << QStringLiteral("words") << DictionaryFormat::Tab;
    QTest::newRow("package") << QStringLiteral("a.apkg") << DictionaryFormat::Tab;
}

void TestDictionaryExport::kindOfName()
{
    QFETCH(QString, name);
    QFETCH(DictionaryFormat::Kind, kind);
    QCOMPARE(DictionaryExport::kindOfName(name), kind);
}

QTEST_GUILESS_MAIN(TestDictionaryExport)
#include "tst_dictionaryexport.moc"
