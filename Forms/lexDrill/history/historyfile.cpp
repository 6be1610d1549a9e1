#include "history/historyfile.h"

#include "history/answerreplay.h"
#include "history/historyschema.h"
#include "history/reviewscheduler.h"
#include "history/sqliteresult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

QAtomicInt files;

QString errorText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

} // namespace

HistoryFile::HistoryFile()
    : baseName(QStringLiteral("answerhistory-%1").arg(files.fetchAndAddRelaxed(1)))
{
}

HistoryFile::~HistoryFile() = default;

void HistoryFile::setReporter(Reporter reporter)
{
    this->reporter = std::move(reporter);
}

bool HistoryFile::open(const QString &path, const QDateTime &now, int timeout,
                       const ReviewScheduler &replaying)
{
    closeConnection();
    readOnly = false;
    lastBusy = false;
    filePath = path;
    openedAt = now;
    busyTimeout = timeout;
    return connectDatabase(replaying);
}

bool HistoryFile::reopen(const ReviewScheduler &replaying)
{
    return !filePath.isEmpty() && connectDatabase(replaying);
}

void HistoryFile::close()
{
    closeConnection();
}

QSqlDatabase HistoryFile::database() const
{
    return QSqlDatabase::database(connectionName, false);
}

void HistoryFile::report(Problem kind, const QString &detail)
{
    if (reporter)
        reporter(kind, detail);
}

void HistoryFile::stopWaitingWhenBusy()
{
    if (lastBusy)
        stopWaiting();
}

void HistoryFile::stopWaiting()
{
    busyTimeout = 0;
    if (connectionName.isEmpty())
        return;
    QSqlQuery query(database());
    query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
}

bool HistoryFile::connectDatabase(const ReviewScheduler &replaying)
{
    const QFileInfo info(filePath);
    QDir().mkpath(info.absolutePath());
    // Never through a link, and never a FIFO, a device or a socket: what lies behind a link is
    // another program's, and opening a FIFO would wait for ever. (A folder in the way is a
    // problem of saving, tried again at every pass.)
    if (info.isSymLink() || (info.exists() && !info.isFile() && !info.isDir())) {
        refuseFile();
        return true;
    }
    // A file of nothing is what SQLite makes of a new database anyway.
    if (info.isFile() && info.size() > 0) {
        // Looked at without writing, so that a later version's file stays as it is.
        QSqlError error;
        if (!openConnection(true, error)) {
            closeConnection();
            failed(error);
            return false;
        }
        int version = 0;
        const bool damaged = !hasHeader() || isDamaged(error);
        if (!damaged && !error.isValid()) {
            QSqlQuery query(database());
            if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
                version = query.value(0).toInt();
            else
                error = query.lastError();
        }
        const bool ours = damaged || error.isValid() || isOurs(version, error);
        if (!damaged && !error.isValid() && !ours) {
            closeConnection();
            refuseFile();
            return true;
        }
        if (!damaged && !error.isValid() && version > HistorySchema::version) {
            becomeReadOnly();
            return true;
        }
        closeConnection();
        if (damaged) {
            if (!moveAside())
                return false;
        } else if (error.isValid()) {
            failed(error);
            return false;
        }
    }
    QSqlError error;
    bool later = false;
    if (!openConnection(false, error) || !prepare(error) || !migrate(replaying, later, error)) {
        closeConnection();
        failed(error);
        return false;
    }
    if (later) {
        // Another program of a later version got there first.
        closeConnection();
        QSqlError ignored;
        if (!openConnection(true, ignored)) {
            closeConnection();
            failed(ignored);
            return false;
        }
        becomeReadOnly();
        return true;
    }
    connected = true;
    return true;
}

bool HistoryFile::openConnection(bool readOnlyConnection, QSqlError &error)
{
    connectionName = baseName + QLatin1Char('-') + QString::number(++connections);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    database.setDatabaseName(filePath);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeout);
    if (readOnlyConnection)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    database.setConnectOptions(options);
    if (database.open())
        return true;
    error = database.lastError();
    return false;
}

void HistoryFile::closeConnection()
{
    connected = false;
    if (connectionName.isEmpty())
        return;
    {
        QSqlDatabase database = QSqlDatabase::database(connectionName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    connectionName.clear();
}

void HistoryFile::becomeReadOnly()
{
    connected = true;
    readOnly = true;
    report(Newer, QString());
}

void HistoryFile::refuseFile()
{
    closeConnection();
    readOnly = true;
    report(NotOurs, filePath);
}

bool HistoryFile::isOurs(int version, QSqlError &error)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                   "name NOT LIKE 'sqlite_%'"))) {
        error = query.lastError();
        return true;
    }
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    const QStringList own = HistorySchema::tables(std::clamp(version, 1, HistorySchema::version));
    // A later version may add tables of its own beside ours, and keeps the answers and the
    // reviews at least.
    if (version > HistorySchema::version) {
        for (const QString &table : HistorySchema::tables(1))
            if (!tables.contains(table))
                return false;
        return true;
    }
    for (const QString &table : std::as_const(tables)) {
        if (!own.contains(table))
            return false;
    }
    // Each version has its tables; a file without a version has none yet.
    return version == 0 || tables.size() == own.size();
}

bool HistoryFile::prepare(QSqlError &error)
{
    // A commit that has returned is on the disk: a finished pass survives a power cut.
    QSqlQuery query(database());
    if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
        query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        return true;
    error = query.lastError();
    return false;
}

bool HistoryFile::hasHeader() const
{
    // SQLite takes a file shorter than a page for a new database and would write over it.
    QFile file(filePath);
    return !file.open(QIODevice::ReadOnly) || file.read(16) == QByteArray("SQLite format 3", 16);
}

bool HistoryFile::isDamaged(QSqlError &error)
{
    QSqlQuery check(database());
    check.setForwardOnly(true);
    if (check.exec(QStringLiteral("PRAGMA quick_check")) && check.next())
        return check.value(0).toString() != QLatin1String("ok");
    error = check.lastError();
    if (SqliteResult::isDamaged(error)) {
        error = QSqlError();
        return true;
    }
    return false;
}

bool HistoryFile::moveAside()
{
    const QString stamp = openedAt.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = filePath + QStringLiteral(".damaged-") + stamp;
    QString target = base;
    const QStringList companions{QStringLiteral("-wal"), QStringLiteral("-shm")};
    const auto taken = [&](const QString &name) {
        if (QFileInfo::exists(name))
            return true;
        for (const QString &suffix : companions) {
            if (QFileInfo::exists(name + suffix))
                return true;
        }
        return false;
    };
    for (int n = 2; taken(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    QFile file(filePath);
    if (!file.rename(target)) {
        report(CannotSave, file.errorString());
        return false;
    }
    for (const QString &suffix : companions) {
        if (!QFileInfo::exists(filePath + suffix))
            continue;
        // A journal left beside the new database would be replayed into it.
        if (!QFile::rename(filePath + suffix, target + suffix))
            QFile::remove(filePath + suffix);
    }
    report(Damaged, target);
    return true;
}

bool HistoryFile::migrate(const ReviewScheduler &replaying, bool &later, QSqlError &error)
{
    QSqlQuery query(database());
    const auto fail = [&]() {
        error = query.lastError();
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // A database of this version or a later one needs no step, and no write lock that another
    // program may be holding.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        error = query.lastError();
        return false;
    }
    if (query.value(0).toInt() >= HistorySchema::version) {
        later = query.value(0).toInt() > HistorySchema::version;
        return true;
    }
    query.finish();
    for (;;) {
        // The version is read again inside the write transaction, so that two programs starting
        // at once do not both take the same step.
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            error = query.lastError();
            return false;
        }
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
            return fail();
        const int version = query.value(0).toInt();
        query.finish();
        if (version >= HistorySchema::version) {
            later = version > HistorySchema::version;
            query.exec(QStringLiteral("ROLLBACK"));
            return true;
        }
        const QStringList statements = HistorySchema::step(version);
        for (const QString &statement : statements) {
            if (!query.exec(statement))
                return fail();
        }
        if (version == 2) {
            // The memory of every word, from its answers, where the boxes were.
            if (!AnswerReplay::replay(database(), replaying, true, error)) {
                query.exec(QStringLiteral("ROLLBACK"));
                return false;
            }
            query.prepare(
                QStringLiteral("INSERT OR REPLACE INTO model(name, value) VALUES('retention', ?)"));
            query.addBindValue(replaying.retention());
            if (!query.exec())
                return fail();
        }
        if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1)) ||
            !query.exec(QStringLiteral("COMMIT")))
            return fail();
    }
}

bool HistoryFile::inTransaction(const std::function<bool(const QSqlDatabase &, QSqlError &)> &work,
                                QSqlError &error)
{
    const QSqlDatabase database = QSqlDatabase::database(connectionName, false);
    QSqlQuery control(database);
    // Immediate: the write lock is taken here, where a busy database is waited for.
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        error = control.lastError();
        return false;
    }
    if (work(database, error) && control.exec(QStringLiteral("COMMIT")))
        return true;
    if (!error.isValid())
        error = control.lastError();
    control.exec(QStringLiteral("ROLLBACK"));
    return false;
}

void HistoryFile::failed(const QSqlError &error)
{
    if (SqliteResult::isBusy(error)) {
        lastBusy = true;
        if (busyTimeout > 0)
            busyWaitCount.ref();
        return; // tried again at the next pass
    }
    closeConnection(); // the next attempt starts from a fresh connection
    report(CannotSave, errorText(error));
}
