#include "ankipackagereader.h"

#include "ankimarkup.h"
#include "wordpairs.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>
#include <QUuid>

#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// A deck of many thousands of notes with their history is tens of megabytes; a gigabyte leaves
// room for the largest collections while a made-up archive still ends long before the disk fills.
qint64 AnkiPackageReader::largestCollection = qint64(1) << 30;

namespace {
// Why a package gave no notes, or not all of them.
enum class Problem {
    None,
    Stopped,
    Empty,
    NotArchive,
    NameOutside,
    NoCollection,
    TooLarge,
    Corrupt,
    Newer,
    NoTemporaryFile,
    NoDriver,
};

// The package versions a "meta" member names: 1 and 2 are the legacy collections, 3 the
// compressed one. A larger number is a package of a later Anki, whose collection may be laid out
// otherwise; its legacy collection only asks to update Anki.
constexpr quint64 latestPackageVersion = 3;

constexpr char16_t fieldSeparator = 0x1F;
constexpr size_t pieceBytes = size_t(1) << 16;

// The archive as libzip reads it: the device, a piece at a time, at the offsets libzip asks for.
struct DeviceSource
{
    explicit DeviceSource(QIODevice &device) : device(&device), size(device.size())
    {
        zip_error_init(&error);
    }
    ~DeviceSource() { zip_error_fini(&error); }
    Q_DISABLE_COPY(DeviceSource)

    QIODevice *device;
    qint64 size;
    qint64 offset = 0;
    zip_error_t error;
};

zip_int64_t readDevice(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<DeviceSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 left = std::max<qint64>(0, source->size - source->offset);
        const qint64 wanted = qint64(std::min<zip_uint64_t>(length, zip_uint64_t(left)));
        if (wanted == 0)
            return 0;
        if (source->device->pos() != source->offset && !source->device->seek(source->offset)) {
            zip_error_set(&source->error, ZIP_ER_SEEK, 0);
            return -1;
        }
        const qint64 got = source->device->read(static_cast<char *>(data), wanted);
        if (got < 0) {
            zip_error_set(&source->error, ZIP_ER_READ, 0);
            return -1;
        }
        source->offset += got;
        return got;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->size = zip_uint64_t(source->size);
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t offset = zip_source_seek_compute_offset(
            zip_uint64_t(source->offset), zip_uint64_t(source->size), data, length, &source->error);
        if (offset < 0)
            return -1;
        source->offset = offset;
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return source->offset;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

struct ArchiveClose
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveClose>;

struct MemberClose
{
    void operator()(zip_file_t *member) const { zip_fclose(member); }
};
using Member = std::unique_ptr<zip_file_t, MemberClose>;

struct DecompressorFree
{
    void operator()(ZSTD_DCtx *context) const { ZSTD_freeDCtx(context); }
};

// A name that an unpacking program would write outside the folder it unpacks to. Such an archive
// was made to do harm, and nothing else in it is taken either.
bool leadsOutside(QStringView name)
{
    if (name.startsWith(u'/') || name.startsWith(u'\\'))
        return true;
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter())
        return true;
    qsizetype start = 0;
    while (start <= name.size()) {
        qsizetype end = start;
        while (end < name.size() && name.at(end) != u'/' && name.at(end) != u'\\')
            ++end;
        if (name.sliced(start, end - start) == u"..")
            return true;
        start = end + 1;
    }
    return false;
}

// The name as the message shows it: control characters as spaces, and not too long to read.
QString shownName(const QString &name)
{
    constexpr qsizetype longest = 60;
    QString shown = WordPairs::clean(name);
    if (shown.size() > longest)
        shown = shown.first(longest - 1) + QChar(u'\u2026');
    return shown;
}

// Reads a varint of a protocol buffer at bytes[at]; at moves past it.
std::optional<quint64> varint(QByteArrayView bytes, qsizetype &at)
{
    quint64 value = 0;
    for (int shift = 0; shift < 64 && at < bytes.size(); shift += 7) {
        const auto byte = quint8(bytes.at(at++));
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
    return std::nullopt;
}

// The last value of the varint field number in a protocol buffer message, or 0, which is what
// the message means when it leaves the field out. Only the few wire types a message may hold are
// understood; anything else ends the reading with what was found.
quint64 varintField(QByteArrayView bytes, quint64 number)
{
    quint64 found = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const auto key = varint(bytes, at);
        if (!key)
            break;
        const quint64 field = *key >> 3;
        switch (*key & 7) {
        case 0: {
            const auto value = varint(bytes, at);
            if (!value)
                return found;
            if (field == number)
                found = *value;
            break;
        }
        case 1:
            at += 8;
            break;
        case 2: {
            const auto length = varint(bytes, at);
            if (!length || *length > quint64(bytes.size() - at))
                return found;
            at += qsizetype(*length);
            break;
        }
        case 5:
            at += 4;
            break;
        default:
            return found;
        }
    }
    return found;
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

// Reads the whole of a small member, at most limit bytes of it.
QByteArray readSmall(zip_t *archive, zip_uint64_t index, qsizetype limit)
{
    const Member member(zip_fopen_index(archive, index, 0));
    if (!member)
        return QByteArray();
    QByteArray bytes(limit, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < limit) {
        const zip_int64_t got =
            zip_fread(member.get(), bytes.data() + filled, zip_uint64_t(limit - filled));
        if (got <= 0)
            break;
        filled += qsizetype(got);
    }
    bytes.truncate(filled);
    return bytes;
}

// Copies a member of the archive to file, unpacking zstd when compressed, and counts the bytes
// on both sides of the unpacking against the cap. A stop of the load is heard between pieces.
Problem copyMember(zip_t *archive, zip_uint64_t index, bool compressed, QFile &file,
                   const WordPairs &pairs)
{
    const qint64 cap = AnkiPackageReader::largestCollection;
    // A collection that says it is larger fails at once instead of after its copy; one that says
    // less is counted all the same.
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > quint64(cap))
        return Problem::TooLarge;
    const Member member(zip_fopen_index(archive, index, 0));
    if (!member)
        return Problem::NotArchive;
    std::unique_ptr<ZSTD_DCtx, DecompressorFree> decompressor;
    if (compressed) {
        decompressor.reset(ZSTD_createDCtx());
        if (!decompressor)
            return Problem::TooLarge;
    }
    std::vector<char> input(pieceBytes);
    std::vector<char> output(compressed ? ZSTD_DStreamOutSize() : 0);
    qint64 taken = 0;
    qint64 unpacked = 0;
    // What zstd still expects: 0 once a frame is complete.
    size_t expected = 1;
    for (;;) {
        if (!pairs.goOn())
            return Problem::Stopped;
        const zip_int64_t got = zip_fread(member.get(), input.data(), input.size());
        if (got < 0)
            return Problem::NotArchive;
        if (got == 0)
            break;
        taken += got;
        if (taken > cap)
            return Problem::TooLarge;
        if (!compressed) {
            if (file.write(input.data(), got) != got)
                return Problem::NoTemporaryFile;
            continue;
        }
        ZSTD_inBuffer in{input.data(), size_t(got), 0};
        bool full = false;
        // A few bytes of zstd may stand for megabytes: the stop is heard within a piece too.
        do {
            if (!pairs.goOn())
                return Problem::Stopped;
            ZSTD_outBuffer out{output.data(), output.size(), 0};
            expected = ZSTD_decompressStream(decompressor.get(), &out, &in);
            if (ZSTD_isError(expected))
                return Problem::Corrupt;
            unpacked += qint64(out.pos);
            if (unpacked > cap)
                return Problem::TooLarge;
            if (file.write(output.data(), qint64(out.pos)) != qint64(out.pos))
                return Problem::NoTemporaryFile;
            full = out.pos == out.size;
        } while (in.pos < in.size || full);
    }
    // An unfinished frame is a collection cut short.
    if (compressed && (taken == 0 || expected != 0))
        return Problem::Corrupt;
    return Problem::None;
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
Problem clozeTypes(const QSqlDatabase &database, QSet<qint64> &ids)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    const QStringList typeColumns{QStringLiteral("id"), QStringLiteral("config")};
    switch (tableKind(database, QStringLiteral("notetypes"), typeColumns)) {
    case TableKind::Unreadable:
        return Problem::Corrupt;
    case TableKind::Plain:
        if (!query.exec(QStringLiteral("SELECT id, config FROM notetypes")))
            return Problem::Corrupt;
        while (query.next()) {
            if (varintField(query.value(1).toByteArray(), 1) == 1)
                ids.insert(query.value(0).toLongLong());
        }
        return query.lastError().isValid() ? Problem::Corrupt : Problem::None;
    case TableKind::Missing:
    case TableKind::Other:
        break;
    }
    switch (tableKind(database, QStringLiteral("col"), {QStringLiteral("models")})) {
    case TableKind::Unreadable:
        return Problem::Corrupt;
    case TableKind::Plain:
        break;
    case TableKind::Missing:
    case TableKind::Other:
        return Problem::None;
    }
    if (!query.exec(QStringLiteral("SELECT models FROM col LIMIT 1")))
        return Problem::Corrupt;
    if (!query.next())
        return query.lastError().isValid() ? Problem::Corrupt : Problem::None;
    const QJsonObject models = QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
    for (auto model = models.begin(); model != models.end(); ++model) {
        const QJsonObject type = model.value().toObject();
        if (type.value(QLatin1String("type")).toInt() != 1)
            continue;
        bool ok = false;
        qint64 id = model.key().toLongLong(&ok);
        if (!ok)
            id = type.value(QLatin1String("id")).toVariant().toLongLong();
        ids.insert(id);
    }
    return Problem::None;
}

Problem readNotes(const QSqlDatabase &database, WordPairs &pairs)
{
    {
        QSqlQuery settings(database);
        // Functions named in the schema run only if they are harmless; the connection never
        // writes. An SQLite that does not know a setting passes it over.
        settings.exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
        settings.exec(QStringLiteral("PRAGMA query_only = ON"));
    }
    const QStringList noteColumns{QStringLiteral("id"), QStringLiteral("mid"),
                                  QStringLiteral("flds")};
    switch (tableKind(database, QStringLiteral("notes"), noteColumns)) {
    case TableKind::Plain:
        break;
    case TableKind::Missing:
        return Problem::Newer;
    case TableKind::Other:
    case TableKind::Unreadable:
        return Problem::Corrupt;
    }
    QSet<qint64> cloze;
    if (const Problem problem = clozeTypes(database, cloze); problem != Problem::None)
        return problem;

    // The notes through SQLite's own calls on the connection Qt SQL opened: its text stays
    // where SQLite keeps it until the next row, with no copy of a row for Qt's cache.
    const QVariant handle = database.driver()->handle();
    sqlite3 *const connection = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                                    ? *static_cast<sqlite3 *const *>(handle.data())
                                    : nullptr;
    sqlite3_stmt *statement = nullptr;
    if (!connection || sqlite3_prepare_v2(connection, "SELECT mid, flds FROM notes ORDER BY id", -1,
                                          &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return Problem::Corrupt;
    }
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(statement, sqlite3_finalize);
    int place = 0;
    int stepped = SQLITE_ROW;
    while (pairs.goOn() && (stepped = sqlite3_step(statement)) == SQLITE_ROW) {
        ++place;
        if (!cloze.isEmpty() && cloze.contains(sqlite3_column_int64(statement, 0)))
            continue;
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, 1));
        const QStringView all(text, text ? sqlite3_column_bytes16(statement, 1) / 2 : 0);
        const qsizetype end1 = all.indexOf(QChar(fieldSeparator));
        const QStringView word = end1 < 0 ? all : all.first(end1);
        QStringView translation;
        if (end1 >= 0) {
            translation = all.sliced(end1 + 1);
            const qsizetype end2 = translation.indexOf(QChar(fieldSeparator));
            if (end2 >= 0)
                translation = translation.first(end2);
        }
        if (holdsCloze(word))
            continue;
        pairs.add(AnkiMarkup::toText(word), AnkiMarkup::toText(translation), place);
    }
    // The notes broke off: a damaged page of the table.
    if (pairs.goOn() && stepped != SQLITE_DONE)
        return Problem::Corrupt;
    return Problem::None;
}

// Reads the collection copied to path.
Problem readCollection(const QString &path, WordPairs &pairs)
{
    const QString driver = QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return Problem::NoDriver;
    // A name of its own, so that packages read on several threads never share a connection.
    const QString connection =
        QStringLiteral("AnkiPackageReader-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Problem problem = Problem::None;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driver, connection);
        // Immutable: SQLite takes no locks and leaves no journal or shared index beside the
        // copy, whatever journal mode the collection was saved in.
        database.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                                 QStringLiteral("?mode=ro&immutable=1"));
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (!database.open()) {
            problem = Problem::Corrupt;
        } else {
            problem = readNotes(database, pairs);
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

Problem readPackage(QIODevice &device, WordPairs &pairs, QString &badName)
{
    if (device.isSequential())
        return Problem::NotArchive;
    // The source outlives the archive that reads through it.
    DeviceSource source(device);
    if (source.size == 0)
        return Problem::Empty;
    Archive archive;
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *zipSource = zip_source_function_create(readDevice, &source, &error);
        if (zipSource) {
            archive.reset(zip_open_from_source(zipSource, ZIP_RDONLY, &error));
            if (!archive)
                zip_source_free(zipSource);
        }
        zip_error_fini(&error);
    }
    if (!archive)
        return Problem::NotArchive;

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive.get(), zip_uint64_t(i), 0);
        if (!name)
            continue;
        const QString text = QString::fromUtf8(name);
        if (leadsOutside(text)) {
            badName = text;
            return Problem::NameOutside;
        }
    }

    const zip_int64_t meta = zip_name_locate(archive.get(), "meta", 0);
    if (meta >= 0 &&
        varintField(readSmall(archive.get(), zip_uint64_t(meta), 1024), 1) > latestPackageVersion)
        return Problem::Newer;

    // The newer collection comes first: a package that holds it also holds a legacy one with a
    // single note asking to update Anki.
    zip_int64_t index = zip_name_locate(archive.get(), "collection.anki21b", 0);
    const bool compressed = index >= 0;
    if (index < 0)
        index = zip_name_locate(archive.get(), "collection.anki21", 0);
    if (index < 0)
        index = zip_name_locate(archive.get(), "collection.anki2", 0);
    if (index < 0)
        return Problem::NoCollection;

    // Qt names no folder when the one the environment names is missing; the copy then has
    // nowhere to go, rather than going to the root or the current folder.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return Problem::NoTemporaryFile;
    QTemporaryFile copy(QDir(folder).filePath(QStringLiteral("memorant-anki-XXXXXX")));
    if (!copy.open())
        return Problem::NoTemporaryFile;
    Problem problem = copyMember(archive.get(), zip_uint64_t(index), compressed, copy, pairs);
    archive.reset();
    if (problem != Problem::None)
        return problem;
    // Closed, the file stays until copy goes; SQLite reads it through a handle of its own.
    if (!copy.flush())
        return Problem::NoTemporaryFile;
    // SQLite would take an empty file for an empty database, which Anki never writes.
    if (copy.size() == 0)
        return Problem::Corrupt;
    copy.close();
    return readCollection(copy.fileName(), pairs);
}
} // namespace

void AnkiPackageReader::read(QIODevice &device, WordPairs &pairs)
{
    QString name;
    switch (readPackage(device, pairs, name)) {
    case Problem::None:
    case Problem::Stopped:
        break;
    case Problem::Empty:
        pairs.fail(tr("файл пуст"));
        break;
    case Problem::NotArchive:
        pairs.fail(tr("архив повреждён"));
        break;
    case Problem::NameOutside:
        pairs.fail(tr("архив повреждён: имя «%1» ведёт за пределы архива").arg(shownName(name)));
        break;
    case Problem::NoCollection:
        pairs.fail(tr("в архиве нет колоды Anki"));
        break;
    case Problem::TooLarge:
        pairs.fail(tr("колода слишком велика"));
        break;
    case Problem::Corrupt:
        pairs.fail(tr("колода Anki повреждена"));
        break;
    case Problem::Newer:
        pairs.fail(tr("колода Anki новой версии не поддерживается"));
        break;
    case Problem::NoTemporaryFile:
        pairs.fail(tr("не удаётся записать временную копию колоды"));
        break;
    case Problem::NoDriver:
        pairs.fail(tr("нет драйвера баз данных SQLite"));
        break;
    }
    pairs.finish();
}
