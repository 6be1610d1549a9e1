#include "vocabulary/ankicollectionreader.h"

#include "vocabulary/ankimarkup.h"
#include "vocabulary/notetypesjson.h"
#include "vocabulary/wordpairs.h"

#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>

#include <memory>
#include <optional>

// A side of 100 characters takes at most 400 bytes, and Anki's markup around a word is tens of
// tags; 256 KiB is a thousand times more, and reading it costs the reader nothing worth a thought.
qint64 AnkiCollectionReader::largestSide = 256 * 1024;
// Collections have tens of note types; each cloze type kept costs a few bytes.
qsizetype AnkiCollectionReader::largestNoteTypes = 100000;

namespace {
using Result = AnkiCollectionReader::Result;

constexpr char16_t fieldSeparator = 0x1F;
// The pieces a long value is read in.
constexpr int pieceBytes = 64 * 1024;
// How many of SQLite's steps go between two looks at whether the load was stopped: well under a
// millisecond of its work.
constexpr int stepsBetweenPolls = 4096;

enum class Encoding { Utf8, Utf16LE, Utf16BE };

struct BlobClose
{
    void operator()(sqlite3_blob *blob) const { sqlite3_blob_close(blob); }
};
using Blob = std::unique_ptr<sqlite3_blob, BlobClose>;

struct StatementFinalize
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

Statement prepare(sqlite3 *connection, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

// Points blob at column of the row rowid of table, opening it the first time and after a
// failure, which leaves a handle unusable.
bool openValue(sqlite3 *connection, Blob &blob, const char *table, const char *column,
               sqlite3_int64 rowid)
{
    if (blob && sqlite3_blob_reopen(blob.get(), rowid) == SQLITE_OK)
        return true;
    blob.reset();
    sqlite3_blob *opened = nullptr;
    const int result = sqlite3_blob_open(connection, "main", table, column, rowid, 0, &opened);
    blob.reset(opened);
    return result == SQLITE_OK;
}

// A value read through its blob handle a piece at a time: next() gives its bytes, -1 at its end
// (or when a page could not be read: failed() then), -2 once the load was stopped.
class ValueStream
{
public:
    ValueStream(sqlite3_blob *blob, const WordPairs &pairs)
        : blob(blob), size(sqlite3_blob_bytes(blob)), pairs(pairs)
    {
    }

    int next()
    {
        if (at == filled && !refill())
            return stoppedHere ? -2 : -1;
        return quint8(buffer.at(at++));
    }

    // Skips count bytes; false when the value is shorter.
    bool skip(quint64 count)
    {
        const quint64 inBuffer = quint64(filled - at);
        if (count <= inBuffer) {
            at += qsizetype(count);
            return true;
        }
        offset += filled;
        const quint64 target = quint64(offset) + (count - inBuffer);
        at = filled = 0;
        if (target > quint64(size))
            return false;
        offset = int(target);
        return true;
    }

    bool failed() const { return readFailed; }

private:
    bool refill()
    {
        offset += filled;
        at = filled = 0;
        if (offset >= size)
            return false;
        if (!pairs.goOn()) {
            stoppedHere = true;
            return false;
        }
        const int length = std::min(pieceBytes, size - offset);
        buffer.resize(length);
        if (sqlite3_blob_read(blob, buffer.data(), length, offset) != SQLITE_OK) {
            readFailed = true;
            return false;
        }
        filled = length;
        return true;
    }

    sqlite3_blob *blob;
    int size;
    const WordPairs &pairs;
    QByteArray buffer;
    int offset = 0;
    qsizetype at = 0;
    qsizetype filled = 0;
    bool stoppedHere = false;
    bool readFailed = false;
};

// Reads a varint of a protocol buffer from next(); nothing when it breaks off.
template <typename Next> std::optional<quint64> varint(Next next)
{
    quint64 value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const int byte = next();
        if (byte < 0)
            return std::nullopt;
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
    return std::nullopt;
}

// The last value of the varint field number in a protocol buffer message, or 0, which is what
// the message means when it leaves the field out. Only the few wire types a message may hold are
// understood; anything else ends the reading with what was found.
template <typename Next, typename Skip> quint64 varintField(Next next, Skip skip, quint64 number)
{
    quint64 found = 0;
    for (;;) {
        const auto key = varint(next);
        if (!key)
            return found;
        const quint64 field = *key >> 3;
        switch (*key & 7) {
        case 0: {
            const auto value = varint(next);
            if (!value)
                return found;
            if (field == number)
                found = *value;
            break;
        }
        case 1:
            if (!skip(8))
                return found;
            break;
        case 2: {
            const auto length = varint(next);
            if (!length || !skip(*length))
                return found;
            break;
        }
        case 5:
            if (!skip(4))
                return found;
            break;
        default:
            return found;
        }
    }
}

// A cloze deletion, "{{c1::...}}", in a field: the note is a text with a gap. Most fields hold
// no brace at all, which a search for one character tells fastest.
bool holdsCloze(QStringView field)
{
    for (qsizetype at = field.indexOf(u'{'); at >= 0; at = field.indexOf(u'{', at + 1)) {
        if (!field.sliced(at).startsWith(u"{{c"))
            continue;
        qsizetype end = at + 3;
        while (end < field.size() && field.at(end) >= u'0' && field.at(end) <= u'9')
            ++end;
        if (end > at + 3 && field.sliced(end).startsWith(u"::"))
            return true;
    }
    return false;
}

// How a table of the collection may be read.
enum class TableKind { Plain, Missing, Other, Unreadable };

// Whether name is a table of stored rows with these columns as plain stored values. A view, a
// virtual table or a generated column would run what the file says to give its values; none of
// that is run.
TableKind tableKind(const QSqlDatabase &database, const QString &name, const QStringList &columns)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(
            QStringLiteral("SELECT type, sql FROM sqlite_master WHERE name = ? COLLATE NOCASE")))
        return TableKind::Unreadable;
    query.addBindValue(name);
    if (!query.exec())
        return TableKind::Unreadable;
    if (!query.next())
        return query.lastError().isValid() ? TableKind::Unreadable : TableKind::Missing;
    if (query.value(0).toString() != u"table" ||
        query.value(1).toString().simplified().startsWith(u"CREATE VIRTUAL", Qt::CaseInsensitive))
        return TableKind::Other;
    query.finish();

    // name is one of this reader's own, never a name from the file.
    QList<bool> found(columns.size(), false);
    const auto listColumns = [&](const QString &pragma, bool withHidden) {
        if (!query.exec(QStringLiteral("PRAGMA %1(%2)").arg(pragma, name)))
            return -1;
        int count = 0;
        while (query.next()) {
            ++count;
            const qsizetype at = columns.indexOf(query.value(1).toString().toLower());
            if (at < 0)
                continue;
            // hidden is 0 for a stored column, and tells a generated one apart.
            if (withHidden && query.value(6).toInt() != 0)
                return -2;
            found[at] = true;
        }
        return query.lastError().isValid() ? -1 : count;
    };
    int count = listColumns(QStringLiteral("table_xinfo"), true);
    // An SQLite too old for generated columns lists the columns only the older way.
    if (count == 0)
        count = listColumns(QStringLiteral("table_info"), false);
    if (count == -1)
        return TableKind::Unreadable;
    if (count == -2)
        return TableKind::Other;
    return found.contains(false) ? TableKind::Missing : TableKind::Plain;
}

// The ids of the cloze note types: in the newer collections each type is a row of notetypes
// whose configuration, a protocol buffer, has the kind 1; in the older ones the types are a JSON
// object in col, each with "type": 1. A collection without either has no types to tell.
Result clozeTypes(sqlite3 *connection, const QSqlDatabase &database, Encoding encoding,
                  WordPairs &pairs, QSet<qint64> &ids)
{
    Blob blob;
    switch (tableKind(database, QStringLiteral("notetypes"),
                      {QStringLiteral("id"), QStringLiteral("config")})) {
    case TableKind::Unreadable:
        return Result::Corrupt;
    case TableKind::Plain: {
        const Statement types = prepare(
            connection, "SELECT rowid, id, typeof(config) IN ('blob', 'text') FROM notetypes");
        if (!types)
            return Result::Corrupt;
        int stepped;
        while ((stepped = sqlite3_step(types.get())) == SQLITE_ROW) {
            if (sqlite3_column_int(types.get(), 2) == 0 ||
                !openValue(connection, blob, "notetypes", "config",
                           sqlite3_column_int64(types.get(), 0)))
                continue;
            ValueStream config(blob.get(), pairs);
            const quint64 kind = varintField([&config] { return config.next(); },
                                             [&config](quint64 n) { return config.skip(n); }, 1);
            if (config.failed())
                return Result::Corrupt;
            if (kind == 1)
                ids.insert(sqlite3_column_int64(types.get(), 1));
            if (ids.size() > AnkiCollectionReader::largestNoteTypes)
                return Result::TooLarge;
        }
        return stepped == SQLITE_DONE ? Result::Read : Result::Corrupt;
    }
    case TableKind::Missing:
    case TableKind::Other:
        break;
    }
    switch (tableKind(database, QStringLiteral("col"), {QStringLiteral("models")})) {
    case TableKind::Unreadable:
        return Result::Corrupt;
    case TableKind::Plain:
        break;
    case TableKind::Missing:
    case TableKind::Other:
        return Result::Read;
    }
    // The kind of the value only, which SQLite tells from the record without reading the value.
    const Statement first = prepare(
        connection, "SELECT rowid, typeof(models) IN ('blob', 'text'), typeof(models) = 'text' "
                    "FROM col LIMIT 1");
    if (!first)
        return Result::Corrupt;
    const int stepped = sqlite3_step(first.get());
    if (stepped != SQLITE_ROW)
        return stepped == SQLITE_DONE ? Result::Read : Result::Corrupt;
    // Numbers and nothing are no object of types.
    if (sqlite3_column_int(first.get(), 1) == 0)
        return Result::Read;
    const bool wide = sqlite3_column_int(first.get(), 2) != 0 && encoding != Encoding::Utf8;
    if (!openValue(connection, blob, "col", "models", sqlite3_column_int64(first.get(), 0)))
        return Result::Corrupt;
    ValueStream models(blob.get(), pairs);
    NoteTypesJson::Next next = [&models] { return models.next(); };
    if (wide) {
        const bool little = encoding == Encoding::Utf16LE;
        next = [&models, little]() -> int {
            const int a = models.next();
            const int b = a < 0 ? a : models.next();
            if (b < 0)
                return b;
            return little ? a | b << 8 : a << 8 | b;
        };
    }
    switch (NoteTypesJson::clozeTypes(next, ids, AnkiCollectionReader::largestNoteTypes)) {
    case NoteTypesJson::Read:
    case NoteTypesJson::Invalid:
        return models.failed() ? Result::Corrupt : Result::Read;
    case NoteTypesJson::Stopped:
        return Result::Stopped;
    case NoteTypesJson::TooMany:
        return Result::TooLarge;
    }
    return Result::Read;
}

// The first two fields of the value in blob, each when it is no longer than largestSide.
struct Sides
{
    QString word;
    QString translation;
    bool wordTooLong = false;
    bool translationTooLong = false;
};

// Reads the value in blob a piece at a time to its second separator, keeping of each of the first
// two fields no more than tells whether it is too long.
bool readSides(sqlite3_blob *blob, Encoding encoding, QByteArray &piece, Sides &sides)
{
    const int unit = encoding == Encoding::Utf8 ? 1 : 2;
    const QByteArray separator = encoding == Encoding::Utf8      ? QByteArray(1, '\x1F')
                                 : encoding == Encoding::Utf16LE ? QByteArray("\x1F\0", 2)
                                                                 : QByteArray("\0\x1F", 2);
    const qint64 largest = AnkiCollectionReader::largestSide;
    const int size = sqlite3_blob_bytes(blob);
    QByteArray fields[2];
    qint64 lengths[2] = {0, 0};
    int field = 0;
    for (int offset = 0; offset < size && field < 2 && lengths[1] <= largest;) {
        // Most notes are read whole by the first, small piece.
        int length = std::min(offset == 0 ? 4096 : pieceBytes, size - offset);
        if (length > unit)
            length -= length % unit;
        piece.resize(length);
        if (sqlite3_blob_read(blob, piece.data(), length, offset) != SQLITE_OK)
            return false;
        offset += length;
        qsizetype at = 0;
        while (at < length && field < 2) {
            qsizetype end = piece.indexOf(separator, at);
            while (end >= 0 && (end - at) % unit != 0)
                end = piece.indexOf(separator, end + 1);
            const qsizetype to = end < 0 ? length : end;
            const qint64 room = std::max<qint64>(0, largest + unit - fields[field].size());
            fields[field].append(piece.constData() + at,
                                 qsizetype(std::min<qint64>(room, to - at)));
            lengths[field] += to - at;
            at = end < 0 ? length : end + unit;
            if (end >= 0)
                ++field;
        }
    }
    sides.wordTooLong = lengths[0] > largest;
    sides.translationTooLong = lengths[1] > largest;
    const auto decode = [&](const QByteArray &bytes) {
        if (encoding == Encoding::Utf8)
            return QString::fromUtf8(bytes);
        QString text(bytes.size() / 2, Qt::Uninitialized);
        const int high = encoding == Encoding::Utf16LE ? 1 : 0;
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(
                char16_t(quint8(bytes.at(2 * i + high)) << 8 | quint8(bytes.at(2 * i + 1 - high))));
        return text;
    };
    sides.word = sides.wordTooLong ? QString() : decode(fields[0]);
    sides.translation = sides.translationTooLong ? QString() : decode(fields[1]);
    return true;
}

Result readNotes(sqlite3 *connection, const QSet<qint64> &cloze, Encoding encoding,
                 WordPairs &pairs)
{
    // Only the row ids and the kinds go through a sort, when the ids are not the row ids; the
    // fields are read through a handle of their own, as much of them as is needed.
    const Statement notes = prepare(
        connection, "SELECT rowid, mid, typeof(flds) IN ('blob', 'text') FROM notes ORDER BY id");
    if (!notes)
        return Result::Corrupt;
    Blob blob;
    QByteArray piece;
    Sides sides;
    int place = 0;
    int stepped = SQLITE_ROW;
    while (pairs.goOn() && (stepped = sqlite3_step(notes.get())) == SQLITE_ROW) {
        ++place;
        if (!cloze.isEmpty() && cloze.contains(sqlite3_column_int64(notes.get(), 1)))
            continue;
        // Numbers and nothing have no second field.
        if (sqlite3_column_int(notes.get(), 2) == 0)
            continue;
        if (!openValue(connection, blob, "notes", "flds", sqlite3_column_int64(notes.get(), 0)))
            return pairs.wasStopped() ? Result::Stopped : Result::Corrupt;
        if (!readSides(blob.get(), encoding, piece, sides))
            return Result::Corrupt;
        if (sides.wordTooLong || sides.translationTooLong) {
            // Left out unnoticed when the other side is empty, as add() does.
            const auto empty = [](const QString &side) {
                return WordPairs::clean(AnkiMarkup::toText(side)).isEmpty();
            };
            if ((!sides.wordTooLong && empty(sides.word)) ||
                (!sides.translationTooLong && empty(sides.translation)))
                continue;
            pairs.leaveOutTooLong(place);
            continue;
        }
        if (holdsCloze(sides.word))
            continue;
        pairs.add(AnkiMarkup::toText(sides.word), AnkiMarkup::toText(sides.translation), place);
    }
    if (pairs.wasStopped())
        return Result::Stopped;
    // The notes broke off: a damaged page of the table.
    if (pairs.goOn() && stepped != SQLITE_DONE)
        return Result::Corrupt;
    return Result::Read;
}

int onProgress(void *pairs)
{
    return static_cast<WordPairs *>(pairs)->pollNow() ? 0 : 1;
}

Result readDatabase(const QSqlDatabase &database, WordPairs &pairs, bool writeAhead)
{
    // SQLite's own calls on the connection Qt SQL opened.
    const QVariant handle = database.driver()->handle();
    sqlite3 *const connection = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                                    ? *static_cast<sqlite3 *const *>(handle.data())
                                    : nullptr;
    if (!connection)
        return Result::Corrupt;
    // A stop is heard inside SQLite's steps too: a step that sorts the notes may take seconds.
    sqlite3_progress_handler(connection, stepsBetweenPolls, onProgress, &pairs);
    const std::unique_ptr<sqlite3, void (*)(sqlite3 *)> unhook(
        connection, [](sqlite3 *c) { sqlite3_progress_handler(c, 0, nullptr, nullptr); });

    QSqlQuery settings(database);
    // Functions named in the schema run only if they are harmless; the connection never
    // writes. An SQLite that does not know a setting passes it over.
    settings.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    settings.exec(QStringLiteral("PRAGMA query_only = ON"));
    Encoding encoding = Encoding::Utf8;
    if (settings.exec(QStringLiteral("PRAGMA encoding")) && settings.next()) {
        const QString name = settings.value(0).toString();
        if (name == u"UTF-16le")
            encoding = Encoding::Utf16LE;
        else if (name == u"UTF-16be")
            encoding = Encoding::Utf16BE;
    }
    switch (tableKind(database, QStringLiteral("notes"),
                      {QStringLiteral("id"), QStringLiteral("mid"), QStringLiteral("flds")})) {
    case TableKind::Plain:
        break;
    case TableKind::Missing: {
        // A file without any table is no collection of another version: a collection written
        // ahead whose log was left out of the package holds nothing but its first page.
        if (!settings.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) ||
            !settings.next())
            return Result::Corrupt;
        if (settings.value(0).toLongLong() > 0)
            return Result::Newer;
        return writeAhead ? Result::NotClosed : Result::Corrupt;
    }
    case TableKind::Other:
    case TableKind::Unreadable:
        return Result::Corrupt;
    }
    settings.finish();
    QSet<qint64> cloze;
    if (const Result result = clozeTypes(connection, database, encoding, pairs, cloze);
        result != Result::Read)
        return result;
    return readNotes(connection, cloze, encoding, pairs);
}

// Whether the file's header says that it is written ahead: its pages may be in a log beside it.
bool isWrittenAhead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header.at(18) == 2 &&
           header.at(19) == 2;
}
} // namespace

quint64 AnkiCollectionReader::varintField(QByteArrayView bytes, quint64 number)
{
    qsizetype at = 0;
    return ::varintField([&]() -> int { return at < bytes.size() ? quint8(bytes.at(at++)) : -1; },
                         [&](quint64 count) {
                             if (count > quint64(bytes.size() - at))
                                 return false;
                             at += qsizetype(count);
                             return true;
                         },
                         number);
}

AnkiCollectionReader::Result AnkiCollectionReader::read(const QString &path, WordPairs &pairs)
{
    const QString driver = QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return Result::NoDriver;
    const bool writeAhead = isWrittenAhead(path);
    // A name of its own, so that packages read on several threads never share a connection.
    const QString connection = QStringLiteral("AnkiCollectionReader-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces);
    Result result = Result::Read;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driver, connection);
        // Immutable: SQLite takes no locks and leaves no journal or shared index beside the
        // copy, whatever journal mode the collection was saved in.
        database.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                                 QStringLiteral("?mode=ro&immutable=1"));
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (!database.open()) {
            result = Result::Corrupt;
        } else {
            result = readDatabase(database, pairs, writeAhead);
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (result != Result::Read && pairs.wasStopped())
        return Result::Stopped;
    return result;
}
