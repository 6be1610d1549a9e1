// The cloze note types of the JSON that older collections hold, read a character at a time, as
// Qt's JSON reader reads the whole document.
#include "vocabulary/notetypesjson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>

// Checks that NoteTypesJson::clozeTypes, which reads one character at a time, finds the same cloze
// type ids as Qt's whole-document reader. It also checks UTF-16 input, a reader that reports
// Stopped with -2, and the TooMany result when a limit is passed.
class TestNoteTypesJson : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheWholeDocument_data();
    void sameAsTheWholeDocument();
    void utf16();
    void stops();
    void tooMany();
};

namespace {
// The types as the whole document read by Qt gives them.
QList<qint64> wholeDocument(const QByteArray &json)
{
    QList<qint64> ids;
    // fromJson gives an empty object for invalid text or a document that is not an object, so rows
    // like "array", "trailing text" or "cut short" expect no ids.
    const QJsonObject models = QJsonDocument::fromJson(json).object();
    for (auto model = models.begin(); model != models.end(); ++model) {
        const QJsonObject type = model.value().toObject();
        // toInt gives the default 0 for the string "1" or true, so those types are not cloze. 1.0,
        // 1e0 and 10e-1 are whole doubles and give 1.
        if (type.value(QLatin1String("type")).toInt() != 1)
            continue;
        bool ok = false;
        // A key that parses as a whole number is the id. Otherwise the "id" member is used: "6" as
        // text gives 6 through the variant, and the 21-digit key overflows qint64, so its member 4
        // is taken.
        qint64 id = model.key().toLongLong(&ok);
        if (!ok)
            id = type.value(QLatin1String("id")).toVariant().toLongLong();
        ids << id;
    }
    // Sorted so the comparison depends neither on the object's key order nor on the set's hash
    // order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Puts the set's ids in ascending order to compare with wholeDocument.
QList<qint64> sorted(const QSet<qint64> &ids)
{
    QList<qint64> list(ids.begin(), ids.end());
    std::sort(list.begin(), list.end());
    return list;
}
} // namespace

void TestNoteTypesJson::sameAsTheWholeDocument_data()
{
    QTest::addColumn<QByteArray>("json");
    // The expected ids always come from Qt's own reading of each row, so the rows about depth and
    // malformed text only ask that both readers agree.
    const QList<std::pair<const char *, QByteArray>> rows{
        {"basic and cloze", R"({"1": {"type": 0}, "2": {"type": 1, "name": "Cloze"}})"},
        {"empty", "{}"},
        {"nothing", ""},
        {"spaces only", "  \n"},
        {"array", "[1, 2]"},
        {"number", "12"},
        {"string", "\"x\""},
        {"id by its own member", R"({"x": {"id": 5, "type": 1}, "y": {"id": "6", "type": 1}})"},
        {"type as text", R"({"1": {"type": "1"}})"},
        {"type as 1.0 and 1e0",
         R"({"1": {"type": 1.0}, "2": {"type": 1e0}, "3": {"type": 10e-1}})"},
        {"type 2", R"({"1": {"type": 2}})"},
        {"type negative", R"({"1": {"type": -1}})"},
        {"type true", R"({"1": {"type": true}})"},
        {"nested values",
         R"({"1": {"tmpls": [{"a": [1, [2, {}], {"b": null}]}], "type": 1, "x": {"type": 0}}})"},
        {"escapes", R"({"\u0031": {"type": 1, "css": "a\"b\\c\/\n\u00e9"}})"},
        {"non-ASCII name", "{\"\xD0\xB6\": {\"id\": 7, \"type\": 1}}"},
        {"byte order mark", "\xEF\xBB\xBF{\"1\": {\"type\": 1}}"},
        {"not an object member", R"({"1": 1, "2": [1], "3": {"type": 1}})"},
        {"cut short", R"({"1": {"type": 1}, "2": {"type")"},
        {"trailing comma", R"({"1": {"type": 1},})"},
        {"trailing text", R"({"1": {"type": 1}} x)"},
        {"two documents", R"({"1": {"type": 1}} {})"},
        {"bad escape", R"({"1": {"type": 1, "a": "\x"}})"},
        {"bad unicode escape", R"({"1": {"type": 1, "a": "\u12x4"}})"},
        {"escape at the end", "{\"1\": {\"type\": 1, \"a\": \"\\"},
        {"control character", "{\"1\": {\"type\": 1, \"a\": \"\x01\"}}"},
        {"leading zero", R"({"1": {"type": 01}})"},
        {"bare minus", R"({"1": {"type": -}})"},
        {"single quotes", R"({'1': {"type": 1}})"},
        {"missing colon", R"({"1" {"type": 1}})"},
        {"big id", R"({"99999999999999": {"type": 1}})"},
        {"id too big for a number", R"({"999999999999999999999": {"id": 4, "type": 1}})"},
        {"deep", QByteArray(200, '[') + QByteArray(200, ']')},
        {"deep inside a type",
         "{\"1\": {\"type\": 1, \"a\": " + QByteArray(500, '[') + QByteArray(500, ']') + "}}"},
        {"too deep",
         "{\"1\": {\"type\": 1, \"a\": " + QByteArray(3000, '[') + QByteArray(3000, ']') + "}}"},
    };
    for (const auto &[name, json] : rows)
        QTest::newRow(name) << json;
}

void TestNoteTypesJson::sameAsTheWholeDocument()
{
    QFETCH(QByteArray, json);
    QSet<qint64> ids;
    // A limit of 1000 is far above the number of types in any row, so TooMany cannot happen here.
    const NoteTypesJson::Result result = NoteTypesJson::clozeTypes(json, ids, 1000);
    // Stopped is not a possible result, because reading from a whole byte array never stops early.
    QVERIFY(result == NoteTypesJson::Read || result == NoteTypesJson::Invalid);
    QCOMPARE(sorted(ids), wholeDocument(json));
    // Only a valid document gives types.
    if (result == NoteTypesJson::Invalid)
        QVERIFY(ids.isEmpty());
}

void TestNoteTypesJson::utf16()
{
    const QString json = QStringLiteral(R"({"1": {"type": 1, "name": "Лёд"}, "2": {"type": 0}})");
    qsizetype at = 0;
    QSet<qint64> ids;
    QCOMPARE(NoteTypesJson::clozeTypes(
                 [&]() -> int { return at < json.size() ? json.at(at++).unicode() : -1; }, ids, 10),
             NoteTypesJson::Read);
    QCOMPARE(sorted(ids), QList<qint64>{1});
}

void TestNoteTypesJson::stops()
{
    const QByteArray json = R"({"1": {"type": 1}, "2": {"type": 1}})";
    qsizetype at = 0;
    QSet<qint64> ids;
    // The ten bytes end inside the first type's "type" name. The -2 that follows ends the read as
    // Stopped, not as the end of the text.
    QCOMPARE(NoteTypesJson::clozeTypes(
                 [&]() -> int { return at < 10 ? quint8(json.at(at++)) : -2; }, ids, 10),
             NoteTypesJson::Stopped);
    QVERIFY(ids.isEmpty());
}

void TestNoteTypesJson::tooMany()
{
    const QByteArray json = R"({"1": {"type": 1}, "2": {"type": 0}, "3": {"type": 1}})";
    QSet<qint64> ids;
    // The types with ids 1 and 3 are cloze, which is two, so a limit of 1 gives TooMany. The set
    // is reused, and because a set holds no duplicates, the last check holds whatever the first
    // call left in it.
    QCOMPARE(NoteTypesJson::clozeTypes(json, ids, 1), NoteTypesJson::TooMany);
    QCOMPARE(NoteTypesJson::clozeTypes(json, ids, 2), NoteTypesJson::Read);
    QCOMPARE(sorted(ids), (QList<qint64>{1, 3}));
}

QTEST_GUILESS_MAIN(TestNoteTypesJson)
#include "tst_notetypesjson.moc"
