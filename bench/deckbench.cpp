// Decks made to hold the window: the longest time the loader keeps the calling thread from its
// events, and the peak memory of the process, for
//   - a deck whose JSON of note types is about 500 MB (the package is about 1 MB),
//   - a deck with one field of 300 MB beside a few ordinary notes,
//   - a deck of 4 000 000 notes whose id is not the row id (sorted by SQLite), stopped 300 ms
//     into the reading: how long the stop takes to be heard.
// The calling thread lets events through from the loader's progress callback, as the trainer
// does; the gap is the longest time between two calls (and before the first, after the last).
// Each load runs in a process of its own so that its peak memory can be read.
//   deckbench [folder]: makes the decks in folder (kept for the next run), then loads each
//   deckbench --load <file> [stop-after-ms]: one load, printing "<gap ms> <peak KiB> <words>
//   <ms to stop>"
#include "ankipackagedata.h"
#include "procstatus.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/word.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Writes a legacy collection to path with SQL of the caller, and packs it as path + ".apkg".
bool makeDeck(const QString &path, const QStringList &statements)
{
    const QString package = path + QStringLiteral(".apkg");
    if (QFile::exists(package))
        return true;
    std::printf("making %s\n", qPrintable(package));
    std::fflush(stdout);
    QFile::remove(path);
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
        database.setDatabaseName(path);
        if (!database.open())
            return false;
        QSqlQuery query(database);
        QStringList all{
            QStringLiteral("PRAGMA synchronous = OFF"),
            QStringLiteral("CREATE TABLE col (id integer PRIMARY KEY, ver integer, models text)"),
            QStringLiteral("BEGIN")};
        all << statements << QStringLiteral("COMMIT");
        for (const QString &sql : all)
            if (!query.exec(sql)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(sql),
                             qPrintable(query.lastError().text()));
                return false;
            }
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray collection = file.readAll();
    file.close();
    QFile::remove(path);
    QFile out(package);
    return out.open(QIODevice::WriteOnly) &&
           out.write(AnkiPackageData::zipOf({{"collection.anki2", collection}})) > 0;
}

// A few ordinary notes, ids 1..count.
QString ordinaryNotes(int count)
{
    return QStringLiteral("INSERT INTO notes (id, mid, flds) WITH RECURSIVE n(i) AS (SELECT 1 "
                          "UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i, 1000, 'word' || "
                          "i || char(31) || 'слово' || i FROM n")
        .arg(count);
}

const QString notesTable = QStringLiteral(
    "CREATE TABLE notes (id integer PRIMARY KEY, guid text, mid integer, tags text, flds text, "
    "sfld text)");

int load(const QString &file, int stopAfterMs)
{
    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
    DictionaryLoader loader(forward, forwardByName, back, backByName);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 gap = 0;
    qint64 stoppedAt = -1;
    // Something for the event loop to do, as a window has.
    QTimer tick;
    tick.start(1);
    clock.start();
    loader.load({file}, [&](int) {
        const qint64 now = clock.elapsed();
        gap = std::max(gap, now - last);
        if (stopAfterMs > 0 && stoppedAt < 0 && now >= stopAfterMs) {
            stoppedAt = now;
            loader.cancel();
        }
        QCoreApplication::processEvents();
        last = clock.elapsed();
    });
    const qint64 end = clock.elapsed();
    gap = std::max(gap, end - last);
    std::printf("%lld %ld %lld %lld\n", static_cast<long long>(gap), procStatusKiB("VmHWM"),
                static_cast<long long>(forward.size()),
                static_cast<long long>(stoppedAt < 0 ? -1 : end - stoppedAt));
    std::fflush(stdout);
    std::_Exit(0);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--load"))
        return load(arguments.at(2), arguments.size() > 3 ? arguments.at(3).toInt() : 0);

    const QString folder =
        arguments.size() > 1 ? arguments.at(1) : QDir::tempPath() + QStringLiteral("/deckbench");
    QDir().mkpath(folder);
    const QString models = folder + QStringLiteral("/models");
    const QString field = folder + QStringLiteral("/field");
    const QString sorted = folder + QStringLiteral("/sorted");
    // 500 000 000 bytes of style sheet in a basic type, then a cloze type.
    const bool made =
        makeDeck(models,
                 {QStringLiteral("INSERT INTO col VALUES (1, 11, '{\"1000\": {\"id\": 1000, "
                                 "\"type\": 0, \"css\": \"' || replace(hex(zeroblob(250000000)), "
                                 "'0', 'a') || '\"}, \"2000\": {\"id\": 2000, \"type\": 1}}')"),
                  notesTable, ordinaryNotes(1000)}) &&
        makeDeck(field,
                 {QStringLiteral("INSERT INTO col VALUES (1, 11, '{\"1000\": {\"id\": 1000, "
                                 "\"type\": 0}}')"),
                  notesTable, ordinaryNotes(1000),
                  QStringLiteral("INSERT INTO notes (id, mid, flds) VALUES (500000, 1000, 'big' "
                                 "|| char(31) || replace(hex(zeroblob(150000000)), '0', 'b'))")}) &&
        makeDeck(sorted,
                 {QStringLiteral("INSERT INTO col VALUES (1, 11, '{}')"),
                  QStringLiteral("CREATE TABLE notes (id integer, guid text, mid integer, tags "
                                 "text, flds text, sfld text)"),
                  QStringLiteral("INSERT INTO notes (id, mid, flds) WITH RECURSIVE n(i) AS "
                                 "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000000) "
                                 "SELECT (i * 7919) % 4000037, 1000, 'w' || i || char(31) || 'п' "
                                 "|| i FROM n")});
    if (!made)
        return 1;

    std::printf("%-34s %10s %10s %8s %10s\n", "deck", "gap ms", "peak MiB", "words", "stop ms");
    const struct
    {
        const char *name;
        QString file;
        int stopAfterMs;
    } runs[] = {
        {"note types of 500 MB", models + QStringLiteral(".apkg"), 0},
        {"one field of 300 MB", field + QStringLiteral(".apkg"), 0},
        {"4 M notes sorted, whole", sorted + QStringLiteral(".apkg"), 0},
        {"4 M notes sorted, stop at 300 ms", sorted + QStringLiteral(".apkg"), 300},
    };
    for (const auto &run : runs) {
        // The worst of two runs.
        qint64 gap = 0;
        double peak = 0;
        QByteArray words;
        qint64 stop = -1;
        for (int i = 0; i < 2; ++i) {
            QProcess process;
            process.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--load"), run.file, QString::number(run.stopAfterMs)});
            if (!process.waitForFinished(-1))
                return 1;
            const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
            if (fields.size() != 4) {
                std::fprintf(stderr, "deckbench: %s\n", process.readAllStandardError().constData());
                return 1;
            }
            gap = std::max(gap, fields.at(0).toLongLong());
            peak = std::max(peak, fields.at(1).toDouble() / 1024);
            words = fields.at(2);
            stop = std::max(stop, fields.at(3).toLongLong());
        }
        std::printf("%-34s %10lld %10.0f %8s %10lld\n", run.name, static_cast<long long>(gap), peak,
                    words.constData(), static_cast<long long>(stop));
        std::fflush(stdout);
    }
    return 0;
}
