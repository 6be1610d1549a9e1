/*
 * Tests WordTableModel over a loaded word table: search by word or translation, the learned-only
 * view, cell edits, locked rows, adding and removing words, and the column headers. Each test
 * loads TAB lines into LoadedTables with DictionaryLoader and gives the forward table to the model
 * with setWords. Rows are read back through shown as "word|translations" strings. Edits go to a
 * MemoryEditor, which logs each request in calls and then either applies it in memory or returns
 * its refusal. The tests can therefore check both what the model asked for and what it showed
 * afterwards.
 */
#include "loadedtables.h"
#include "testmain.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/wordtableeditor.h"
#include "vocabulary/wordtablemodel.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// An editor that changes the words in memory, or refuses with a reason given by the test.
class MemoryEditor : public WordTableEditor
{
public:
    explicit MemoryEditor(LoadedTables &tables) : tables(tables) {}

    // The table is ignored. A non-empty string marks the key locked, and an empty one leaves it
    // editable.
    QString lockedReason(const QHash<int, Word *> *, int key) const override
    {
        return lockedKeys.contains(key) ? QStringLiteral("locked") : QString();
    }
    QString rename(const QHash<int, Word *> *table, int key, const QString &text) override
    {
        calls << QStringLiteral("rename %1 %2").arg(key).arg(text);
        // The request is logged before the refusal check, so a refused edit still appears in
        // calls; the "the file refuses" row expects "rename 0 hause" with the rows unchanged.
        if (!refusal.isEmpty())
            return refusal;
        table->value(key)->word = text;
        return QString();
    }
    QString setTranslations(const QHash<int, Word *> *table, int key,
                            const QStringList &translations) override
    {
        calls << QStringLiteral("translations %1 %2")
                     .arg(key)
                     .arg(translations.join(QLatin1Char('|')));
        if (!refusal.isEmpty())
            return refusal;
        Word *word = table->value(key);
        *word = Word(word->word);
        for (const QString &translation : translations)
            word->addTranslation(translation);
        return QString();
    }
    QString remove(const QHash<int, Word *> *table, int key) override
    {
        calls << QStringLiteral("remove %1").arg(key);
        if (!refusal.isEmpty())
            return refusal;
        // The interface passes the table as const, yet removing and adding must reshape the hash.
        auto &words = const_cast<QHash<int, Word *> &>(*table);
        const int last = int(words.size()) - 1;
        delete words.value(key);
        // Keys stay 0..n-1: each word after key moves down one key and the last key is dropped.
        // Removing key 0 of {house, cat, dog, bird} leaves cat 0, dog 1, bird 2.
        for (int moved = key; moved < last; ++moved)
            words[moved] = words.value(moved + 1);
        words.remove(last);
        return QString();
    }
    QString add(const QHash<int, Word *> *table, const QString &word,
                const QStringList &translations, const QString &file) override
    {
        calls
            << QStringLiteral("add %1 %2 %3").arg(word, translations.join(QLatin1Char('|')), file);
        if (!refusal.isEmpty())
            return refusal;
        auto &words = const_cast<QHash<int, Word *> &>(*table);
        auto *added = new Word(word);
        for (const QString &translation : translations)
            added->addTranslation(translation);
        // A new word takes the next free key, size(), which keeps the keys contiguous.
        words.insert(int(words.size()), added);
        return QString();
    }

    LoadedTables &tables;
    QString refusal;
    QList<int> lockedKeys;
    QStringList calls;
};

// Joins each row's column 0 and column 1 display text with '|', the form the expected lists use.
// Several translations show as the model displays them, joined by "; ".
QStringList shown(const WordTableModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row, 0).data().toString() + QLatin1Char('|') +
                    model.index(row, 1).data().toString();
    return rows;
}

} // namespace

class TestWordTableModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void search_data();
    void search();
    void edits_data();
    void edits();
    void lockedRows();
    void addedAndRemoved();
    void headers();

private:
    void load(LoadedTables &tables, const QByteArray &contents);
};

void TestWordTableModel::load(LoadedTables &tables, const QByteArray &contents)
{
    // The loader fills the tables for both directions and their by-name indexes. The tests use
    // only forward, keyed from 0 in file order.
    DictionaryLoader loader(tables.forward, tables.forwardByName, tables.back, tables.backByName);
    loader.loadContents({contents});
}

void TestWordTableModel::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("learnOnly");
    QTest::addColumn<QStringList>("rows");
    // Home is the only word marked selected, so learnOnly rows can hold only it. The filter
    // matches a word case-insensitively ("HO" hits house and Home) or any translation ("жил").
    QTest::newRow("everything") << "" << false
                                << QStringList{"house|дом", "Home|дом; жильё", "cat|кошка"};
    QTest::newRow("a word, any case")
        << "HO" << false << QStringList{"house|дом", "Home|дом; жильё"};
    QTest::newRow("a translation") << "жил" << false << QStringList{"Home|дом; жильё"};
    QTest::newRow("nothing") << "zebra" << false << QStringList{};
    QTest::newRow("learned words only") << "" << true << QStringList{"Home|дом; жильё"};
    QTest::newRow("learned words searched") << "o" << true << QStringList{"Home|дом; жильё"};
    QTest::newRow("learned words, no match") << "cat" << true << QStringList{};
}

void TestWordTableModel::search()
{
    QFETCH(QString, text);
    QFETCH(bool, learnOnly);
    QFETCH(QStringList, rows);
    LoadedTables tables;
    load(tables, "house\tдом\nHome\tдом;жильё\ncat\tкошка\n");
    // Key 1 is Home, the learned word the learnOnly rows expect.
    tables.forward.value(1)->selected = true;
    WordTableModel model;
    model.setWords(&tables.forward, learnOnly);
    model.setFilter(text);
    QCOMPARE(shown(model), rows);
    // keyAt and rowOf must undo each other on every shown row, whatever the filter.
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(model.rowOf(model.keyAt(row)), row);
}

void TestWordTableModel::edits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("call"); // what the editor is asked, "" for nothing
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("rows"); // afterwards
    QTest::addColumn<QString>("refused");  // what the view is told

    const QStringList before{"house|дом", "cat|кошка"};
    // Typed text is trimmed before it is compared or sent, so " hause " reaches the editor as
    // "hause".
    QTest::newRow("rename") << 0 << " hause "
                            << ""
                            << "rename 0 hause" << true << QStringList{"hause|дом", "cat|кошка"}
                            << "";
    // Translations are split on ';' and trimmed, and empty parts and repeats are dropped: "дом ;
    // жилище;;дом" becomes дом and жилище.
    QTest::newRow("translations") << 1 << "дом ; жилище;;дом"
                                  << ""
                                  << "translations 0 дом|жилище" << true
                                  << QStringList{"house|дом; жилище", "cat|кошка"} << "";
    // Text equal to the current value is accepted without calling the editor, and edits then
    // expects no dataChanged.
    QTest::newRow("the same word") << 0 << "house"
                                   << ""
                                   << "" << true << before << "";
    QTest::newRow("the same translations") << 1 << " дом "
                                           << ""
                                           << "" << true << before << "";
    // Blank input is refused by the model with its own message, and the editor is never asked.
    QTest::newRow("no word") << 0 << "  "
                             << ""
                             << "" << false << before << "Слово не может быть пустым";
    QTest::newRow("no translation")
        << 1 << " ; "
        << ""
        << "" << false << before << "У слова должен быть хотя бы один перевод";
    // When the editor refuses, setData returns false and the editor's reason reaches the view
    // unchanged through editRefused.
    QTest::newRow("the file refuses") << 0 << "hause"
                                      << "read-only"
                                      << "rename 0 hause" << false << before << "read-only";
}

void TestWordTableModel::edits()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, call);
    QFETCH(bool, accepted);
    QFETCH(QStringList, rows);
    QFETCH(QString, refused);
    LoadedTables tables;
    load(tables, "house\tдом\ncat\tкошка\n");
    MemoryEditor editor(tables);
    editor.refusal = refusal;
    WordTableModel model;
    model.setWords(&tables.forward, false);
    model.setEditor(&editor);
    QSignalSpy refusals(&model, &WordTableModel::editRefused);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    // With an editor set, the cell is editable, and the edit role gives the same text as the
    // display role.
    QVERIFY(model.flags(model.index(0, column)) & Qt::ItemIsEditable);
    QCOMPARE(model.index(0, column).data(Qt::EditRole), model.index(0, column).data());

    QCOMPARE(model.setData(model.index(0, column), typed, Qt::EditRole), accepted);
    QCOMPARE(editor.calls, call.isEmpty() ? QStringList() : QStringList{call});
    QCOMPARE(shown(model), rows);
    QCOMPARE(refusals.size(), int(!refused.isEmpty()));
    if (!refused.isEmpty())
        QCOMPARE(refusals.first().first().toString(), refused);
    // dataChanged fires only for an edit that reached the editor and was accepted.
    QCOMPARE(changes.size(), int(accepted && !call.isEmpty()));
}

void TestWordTableModel::lockedRows()
{
    LoadedTables tables;
    load(tables, "house\tдом\ncat\tкошка\n");
    WordTableModel model;
    model.setWords(&tables.forward, false);
    // Without an editor every row is for reading only.
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    QSignalSpy refusals(&model, &WordTableModel::editRefused);
    // Without an editor the edit fails and the view is still told once through editRefused.
    QVERIFY(!model.setData(model.index(0, 0), "x", Qt::EditRole));
    QCOMPARE(refusals.size(), 1);

    MemoryEditor editor(tables);
    // Locking key 1 makes row 1 read-only in both columns while row 0 stays editable. With no
    // filter, rows and keys coincide here.
    editor.lockedKeys = {1};
    model.setEditor(&editor);
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    QCOMPARE(model.flags(model.index(1, 0)), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    QCOMPARE(model.lockedReason(1), QStringLiteral("locked"));
    QVERIFY(model.lockedReason(0).isEmpty());
    // Display only is no edit.
    QVERIFY(!model.setData(model.index(0, 0), "x", Qt::DisplayRole));
    // A refused non-edit role must not reach the editor at all.
    QVERIFY(editor.calls.isEmpty());
}

void TestWordTableModel::addedAndRemoved()
{
    LoadedTables tables;
    load(tables, "house\tдом\ncat\tкошка\ndog\tсобака\n");
    MemoryEditor editor(tables);
    WordTableModel model;
    model.setWords(&tables.forward, false);
    model.setEditor(&editor);
    model.setFilter("o");
    QCOMPARE(shown(model), (QStringList{"house|дом", "dog|собака"}));

    // A word added shows while the search stays, even when it would hide it.
    QVERIFY(model.addWord(" bird ", {"птица"}, "/d/birds.txt").isEmpty());
    QCOMPARE(editor.calls.last(), QStringLiteral("add bird птица /d/birds.txt"));
    // "bird" has no 'o', yet it stays listed after the filtered rows.
    QCOMPARE(shown(model), (QStringList{"house|дом", "dog|собака", "bird|птица"}));

    // The words after the one removed move up by one key, the added one still shown.
    QVERIFY(model.removeRow(0).isEmpty());
    QCOMPARE(editor.calls.last(), QStringLiteral("remove 0"));
    QCOMPARE(shown(model), (QStringList{"dog|собака", "bird|птица"}));
    // After the shift, bird holds key 2 and, under filter "o", sits at row 1 after dog.
    QCOMPARE(model.rowOf(2), 1);
    // Clearing the filter rebuilds the rows from the whole table: cat reappears and house is gone.
    model.setFilter(QString());
    QCOMPARE(shown(model), (QStringList{"cat|кошка", "dog|собака", "bird|птица"}));

    editor.refusal = "full disk";
    QSignalSpy refusals(&model, &WordTableModel::editRefused);
    // Refused removals and additions return the editor's reason, emit editRefused once each, and
    // leave the rows as they were.
    QCOMPARE(model.removeRow(1), QStringLiteral("full disk"));
    QCOMPARE(model.addWord("fish", {"рыба"}, ""), QStringLiteral("full disk"));
    QCOMPARE(refusals.size(), 2);
    QCOMPARE(shown(model), (QStringList{"cat|кошка", "dog|собака", "bird|птица"}));
}

void TestWordTableModel::headers()
{
    WordTableModel model;
    // The default titles are the same for display and for accessible text.
    for (int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
        QCOMPARE(model.headerData(0, Qt::Horizontal, role).toString(), QStringLiteral("Слово"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, role).toString(), QStringLiteral("Перевод"));
    }
    // setHeaders replaces both column titles.
    model.setHeaders("English", "русский");
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("English"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("русский"));
}

MEMORANT_TEST_MAIN(TestWordTableModel)
#include "tst_wordtablemodel.moc"
