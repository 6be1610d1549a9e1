/*
 * Builds Anki-style package bytes for tests. Each SQLite collection is created in a chosen layout
 * in a file under folder, read back into memory and deleted, then optionally compressed with zstd
 * and packed into an in-memory zip by libzip. package() picks the archive members for each
 * container kind and calls collection() for each collection it needs. collection() names its file
 * and connection after the counter made, so successive fixtures get distinct names. Every failure
 * ends the process through qFatal rather than returning an error.
 */
#include "ankipackagedata.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <zip.h>
#include <zstd.h>

QString AnkiPackageData::fieldsOf(const QString &a, const QString &b)
{
    // Joins two fields with the character 0x1F between them, so fieldsOf("a", "b") has three
    // characters.
    return a + QChar(0x1F) + b;
}

QByteArray AnkiPackageData::zstd(const QByteArray &bytes)
{
    // Sized to ZSTD_compressBound so that one call at level 3 always fits, then cut to the size
    // actually written.
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(bytes.size()))), Qt::Uninitialized);
    const size_t size =
        ZSTD_compress(out.data(), size_t(out.size()), bytes.constData(), size_t(bytes.size()), 3);
    if (ZSTD_isError(size))
        qFatal("zstd: %s", ZSTD_getErrorName(size));
    out.truncate(qsizetype(size));
    return out;
}

QByteArray AnkiPackageData::zipOf(const Members &members)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that grows as the archive is written into it.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!archive)
        qFatal("zip: %s", zip_error_strerror(&error));
    // Keeps the buffer alive past zip_close, which releases the archive's source, so the written
    // bytes can still be read back below.
    zip_source_keep(buffer);
    for (const auto &[name, bytes] : members) {
        // Wraps the member's bytes without taking ownership (freep 0). libzip reads them at
        // zip_close, so members must stay alive until then.
        zip_source_t *data =
            zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!data || zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8) < 0)
            qFatal("zip: %s", zip_strerror(archive));
    }
    if (zip_close(archive) != 0)
        qFatal("zip: %s", zip_strerror(archive));
    QByteArray out;
    // If the finished buffer cannot be opened, the result stays empty and is not fatal.
    if (zip_source_open(buffer) == 0) {
        zip_stat_t stat;
        zip_source_stat(buffer, &stat);
        out.resize(qsizetype(stat.size));
        out.truncate(qsizetype(zip_source_read(buffer, out.data(), stat.size)));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

QByteArray AnkiPackageData::collection(Layout layout, const QList<Note> &notes)
{
    // The default note types as JSON: a basic and a cloze type under the ids basicType and
    // clozeType, of types 0 and 1.
    return collection(
        layout, notes,
        QStringLiteral(
            R"({"%1": {"id": %1, "name": "Basic", "type": 0}, "%2": {"id": %2, "name": "Cloze", "type": 1}})")
            .arg(basicType)
            .arg(clozeType));
}

QByteArray AnkiPackageData::collection(Layout layout, const QList<Note> &notes,
                                       const QString &models)
{
    QByteArray inLog;
    const QString path = QDir(folder).filePath(QStringLiteral("collection-%1").arg(++made));
    const QString connection = QStringLiteral("fixture-%1").arg(made);
    {
        // Database and query live in this inner scope so both are gone before removeDatabase runs
        // below.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        if (!database.open())
            qFatal("fixture: %s", qPrintable(database.lastError().text()));
        QSqlQuery query(database);
        const auto run = [&](const QString &sql) {
            if (!query.exec(sql))
                qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        };
        // The fixture is read back at once; nothing needs to reach the disk before.
        run(QStringLiteral("PRAGMA synchronous = OFF"));
        if (layout == Layout::WriteAhead || layout == Layout::OnlyInLog)
            run(QStringLiteral("PRAGMA journal_mode = WAL"));
        run(QStringLiteral("CREATE TABLE col (id integer PRIMARY KEY, ver integer, models text)"));
        query.prepare(QStringLiteral("INSERT INTO col VALUES (1, ?, ?)"));
        // Newer records version 18, leaves models empty and keeps note types in a table of their
        // own. Every other layout records version 11 with the models JSON in col.
        query.addBindValue(layout == Layout::Newer ? 18 : 11);
        // BrokenTypes stores a cut-off JSON text, so its note types cannot be parsed.
        query.addBindValue(layout == Layout::Newer         ? QString()
                           : layout == Layout::BrokenTypes ? QStringLiteral("{\"1000\": ")
                                                           : models);
        if (!query.exec())
            qFatal("fixture: %s", qPrintable(query.lastError().text()));
        if (layout == Layout::Newer) {
            // Anki orders the names of note types with a collation of its own, which SQLite does
            // not know: written with a known one of other length, renamed in the file below.
            run(QStringLiteral("CREATE TABLE notetypes (id integer NOT NULL PRIMARY KEY, name text "
                               "NOT NULL COLLATE nocase , config blob NOT NULL)"));
            run(QStringLiteral("CREATE INDEX idx_notetypes_name ON notetypes (name)"));
            // The kind, field 1, after another field (2, "css"); a basic type leaves it out.
            query.prepare(QStringLiteral("INSERT INTO notetypes VALUES (?, ?, ?)"));
            // execBatch binds these lists column by column, which gives two rows: basic, then
            // cloze.
            query.addBindValue(QVariantList{basicType, clozeType});
            query.addBindValue(QVariantList{QStringLiteral("Basic"), QStringLiteral("Cloze")});
            query.addBindValue(QVariantList{QByteArray::fromHex("1203637373"),
                                            QByteArray::fromHex("12036373730801")});
            if (!query.execBatch())
                qFatal("fixture: %s", qPrintable(query.lastError().text()));
        }
        switch (layout) {
        case Layout::NotesView:
            run(QStringLiteral(
                "CREATE TABLE cards (id integer PRIMARY KEY, mid integer, flds text)"));
            run(QStringLiteral("CREATE VIEW notes AS SELECT id, mid, flds FROM cards"));
            break;
        case Layout::NotesVirtual:
            run(QStringLiteral("CREATE VIRTUAL TABLE notes USING fts4(id, mid, flds)"));
            break;
        case Layout::GeneratedFields:
            run(QStringLiteral(
                "CREATE TABLE notes (id integer PRIMARY KEY, mid integer, sfld text, "
                "flds text GENERATED ALWAYS AS (upper(sfld)))"));
            break;
        case Layout::NoNotes:
            break;
        case Layout::NoFields:
            run(QStringLiteral(
                "CREATE TABLE notes (id integer PRIMARY KEY, mid integer, sfld text)"));
            break;
        case Layout::IdsNotRowIds:
            run(QStringLiteral("CREATE TABLE notes (id integer, guid text, mid integer, "
                               "tags text, flds text, sfld text)"));
            break;
        default:
            run(QStringLiteral(
                "CREATE TABLE notes (id integer PRIMARY KEY, guid text, mid integer, "
                "tags text, flds text, sfld text)"));
            break;
        }
        const QString table =
            layout == Layout::NotesView ? QStringLiteral("cards") : QStringLiteral("notes");
        // Layouts without a writable flds column store the text in sfld instead. For
        // GeneratedFields, flds then reads as its upper-case form.
        const QString column = layout == Layout::GeneratedFields || layout == Layout::NoFields
                                   ? QStringLiteral("sfld")
                                   : QStringLiteral("flds");
        // NoNotes has no table to insert into, and an empty list inserts nothing.
        if (layout != Layout::NoNotes && !notes.isEmpty()) {
            run(QStringLiteral("BEGIN"));
            query.prepare(
                QStringLiteral("INSERT INTO %1 (id, mid, %2) VALUES (?, ?, ?)").arg(table, column));
            for (const Note &note : notes) {
                // Each exec consumes the three values bound since the previous one, in the order
                // id, mid, fields.
                query.addBindValue(note.id);
                query.addBindValue(note.type);
                query.addBindValue(note.fields);
                if (!query.exec())
                    qFatal("fixture: %s", qPrintable(query.lastError().text()));
            }
            run(QStringLiteral("COMMIT"));
        }
        // Moves the log into the main file and empties it, so the main file alone holds the notes
        // while still set to write ahead.
        if (layout == Layout::WriteAhead)
            run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (layout == Layout::OnlyInLog) {
            // The main file is read while the connection is still open, before closing can fold
            // the log into it, so the notes exist only in the log.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                qFatal("fixture: no %s", qPrintable(path));
            inLog = file.readAll();
        }
        query.finish();
        database.close();
    }
    // Runs only after the inner scope has destroyed every object that uses the connection.
    QSqlDatabase::removeDatabase(connection);
    if (layout == Layout::OnlyInLog) {
        QFile::remove(path);
        // At least 100 bytes so that byte 18 exists. The fixture fails unless that byte is 2.
        if (inLog.size() < 100 || inLog.at(18) != 2)
            qFatal("fixture: not written ahead");
        return inLog;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture: no %s", qPrintable(path));
    QByteArray bytes = file.readAll();
    file.remove();
    // "COLLATE nocase ," and "COLLATE unicase," are both 16 bytes, so the in-place rename shifts
    // nothing else in the file.
    if (layout == Layout::Newer) {
        const QByteArray written("COLLATE nocase ,");
        const qsizetype at = bytes.indexOf(written);
        if (at < 0)
            qFatal("fixture: no collation to rename");
        bytes.replace(at, written.size(), "COLLATE unicase,");
    }
    if (layout == Layout::WriteAhead && bytes.at(18) != 2)
        qFatal("fixture: not written ahead");
    return bytes;
}

QByteArray AnkiPackageData::package(Container container, Layout layout, const QList<Note> &notes)
{
    switch (container) {
    case Container::Anki2:
        // The collection goes in collection.anki2, next to an empty media map "{}".
        return zipOf({{"collection.anki2", collection(layout, notes)}, {"media", "{}"}});
    case Container::Anki21:
        // A legacy collection.anki2 with one note sits beside the real collection, which is stored
        // as collection.anki21.
        return zipOf({{"collection.anki2",
                       collection(Layout::Legacy, {{1, basicType, fieldsOf("update", "Anki")}})},
                      {"collection.anki21", collection(layout, notes)},
                      {"media", "{}"}});
    case Container::Anki21b:
    case Container::Colpkg:
        break;
    }
    // A current package: its legacy collection asks for a newer Anki, in notes never to be read.
    const QByteArray placeholder = collection(
        Layout::Legacy, {{1, basicType, fieldsOf("Please update to the latest Anki version", "")},
                         {2, basicType, fieldsOf("placeholder", "заглушка")}});
    // The real collection is stored zstd-compressed as collection.anki21b, with fixed meta bytes
    // and a compressed empty media member.
    Members members{{"collection.anki2", placeholder},
                    {"collection.anki21b", zstd(collection(layout, notes))},
                    {"meta", QByteArray("\x08\x03", 2)},
                    {"media", zstd(QByteArray())}};
    // Colpkg adds one media member named "0", whose content is the compressed text "image".
    if (container == Container::Colpkg)
        members.append({"0", zstd("image")});
    return zipOf(members);
}

QList<AnkiPackageData::Note> AnkiPackageData::numberedNotes(int n)
{
    QList<Note> notes;
    notes.reserve(n);
    // Ids start at 1. numberedNotes(2) gives note 1 with "<b>word0</b>" and "перевод0" and note 2
    // with "<b>word1</b>" and "перевод1".
    for (int i = 0; i < n; ++i) {
        const QString number = QString::number(i);
        notes.append({i + 1, basicType,
                      fieldsOf(QStringLiteral("<b>word") + number + QStringLiteral("</b>"),
                               QStringLiteral("перевод") + number)});
    }
    return notes;
}
