#include "answerhistorywriter.h"

#include "answerhistory.h"
#include "historyschema.h"
#include "sqliteresult.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <iterator>

namespace {

QAtomicInt writers;

QString errorText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

} // namespace

AnswerHistoryWriter::AnswerHistoryWriter(QObject *parent)
    : QObject(parent),
      baseName(QStringLiteral("answerhistory-%1").arg(writers.fetchAndAddRelaxed(1)))
{
}

AnswerHistoryWriter::~AnswerHistoryWriter() = default;

void AnswerHistoryWriter::append(const Answer &answer)
{
    QMutexLocker lock(&mutex);
    if (!readOnly) {
        queue.push_back(answer);
        while (queue.size() > size_t(maximumWaiting))
            queue.pop_front();
    }
    if (loading) {
        recordedWhileLoading.push_back(answer);
        return;
    }
    ReviewState &state = states[Key(answer.word, answer.direction)];
    state = ReviewScheduler::next(state, answer.right, answer.firstAttempt, answer.day);
}

void AnswerHistoryWriter::beginOpen()
{
    QMutexLocker lock(&mutex);
    loading = true;
    readOnly = false;
}

ReviewState AnswerHistoryWriter::review(const QString &word, int direction)
{
    QMutexLocker lock(&mutex);
    if (loading)
        ++waitsForLoad;
    while (loading)
        loaded.wait(&mutex);
    return states.value(Key(word, direction));
}

QStringList AnswerHistoryWriter::dueWords(int direction, qint64 today)
{
    QMutexLocker lock(&mutex);
    QStringList words;
    if (loading)
        return words;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (it.key().second == direction && ReviewScheduler::isDue(it.value(), today))
            words << it.key().first;
    return words;
}

bool AnswerHistoryWriter::isReadOnly()
{
    QMutexLocker lock(&mutex);
    if (loading)
        ++waitsForLoad;
    while (loading)
        loaded.wait(&mutex);
    return readOnly;
}

bool AnswerHistoryWriter::isLoaded()
{
    QMutexLocker lock(&mutex);
    return !loading;
}

int AnswerHistoryWriter::loadWaits()
{
    QMutexLocker lock(&mutex);
    return waitsForLoad;
}

void AnswerHistoryWriter::open(const QString &path, const QDateTime &now, int timeout)
{
    if (connected) {
        write();
        closeConnection();
    }
    filePath = path;
    openedAt = now;
    busyTimeout = timeout;
    States found;
    if (connectDatabase())
        found = readStates();
    finishLoading(found, false);
}

void AnswerHistoryWriter::write()
{
    if (finished)
        return;
    std::deque<Answer> batch;
    {
        QMutexLocker lock(&mutex);
        batch.swap(queue);
        if (readOnly)
            return; // a later version's database is never written to
    }
    if (batch.empty())
        return;
    if (!connected) {
        // The database could not be opened so far: try again, it may be back.
        if (filePath.isEmpty() || !connectDatabase()) {
            giveBack(batch);
            return;
        }
        finishLoading(readStates(), true);
        QMutexLocker lock(&mutex);
        if (readOnly)
            return;
    }
    QSqlError error;
    if (store(batch, error)) {
        lastBusy = false;
        return;
    }
    giveBack(batch);
    failed(error);
}

void AnswerHistoryWriter::close()
{
    closeConnection();
}

void AnswerHistoryWriter::finish()
{
    if (finished)
        return;
    // The program is ending: it waits once at most for another program that holds the database.
    if (lastBusy)
        stopWaiting();
    write();
    finished = true;
    closeConnection();
    QMutexLocker lock(&mutex);
    if (!queue.empty())
        qWarning("The answer history is held by another program: %d answers were not saved",
                 int(queue.size()));
}

void AnswerHistoryWriter::stopWaiting()
{
    busyTimeout = 0;
    if (connectionName.isEmpty())
        return;
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
}

bool AnswerHistoryWriter::connectDatabase()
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
            QSqlQuery query(QSqlDatabase::database(connectionName, false));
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
        if (!damaged && !error.isValid() && version > AnswerHistory::schemaVersion) {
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
    if (!openConnection(false, error) || !prepare(error) || !migrate(later, error)) {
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

bool AnswerHistoryWriter::openConnection(bool readOnlyConnection, QSqlError &error)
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

void AnswerHistoryWriter::closeConnection()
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

void AnswerHistoryWriter::becomeReadOnly()
{
    connected = true;
    {
        QMutexLocker lock(&mutex);
        readOnly = true;
        queue.clear();
    }
    emit problem(Newer, QString());
}

void AnswerHistoryWriter::refuseFile()
{
    closeConnection();
    {
        QMutexLocker lock(&mutex);
        readOnly = true;
        queue.clear();
    }
    emit problem(NotOurs, filePath);
}

bool AnswerHistoryWriter::isOurs(int version, QSqlError &error)
{
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                   "name NOT LIKE 'sqlite_%'"))) {
        error = query.lastError();
        return true;
    }
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    const QStringList own = HistorySchema::tables();
    // A later version may add tables of its own beside the two.
    if (version > AnswerHistory::schemaVersion)
        return tables.contains(own.at(0)) && tables.contains(own.at(1));
    for (const QString &table : std::as_const(tables)) {
        if (!own.contains(table))
            return false;
    }
    // Each version has both tables; a file without a version has none yet.
    return version == 0 || tables.size() == own.size();
}

bool AnswerHistoryWriter::prepare(QSqlError &error)
{
    // A commit that has returned is on the disk: a finished pass survives a power cut.
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) &&
        query.exec(QStringLiteral("PRAGMA synchronous=FULL")))
        return true;
    error = query.lastError();
    return false;
}

bool AnswerHistoryWriter::hasHeader() const
{
    // SQLite takes a file shorter than a page for a new database and would write over it.
    QFile file(filePath);
    return !file.open(QIODevice::ReadOnly) || file.read(16) == QByteArray("SQLite format 3", 16);
}

bool AnswerHistoryWriter::isDamaged(QSqlError &error)
{
    QSqlQuery check(QSqlDatabase::database(connectionName, false));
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

bool AnswerHistoryWriter::moveAside()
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
        emit problem(CannotSave, file.errorString());
        return false;
    }
    for (const QString &suffix : companions) {
        if (!QFileInfo::exists(filePath + suffix))
            continue;
        // A journal left beside the new database would be replayed into it.
        if (!QFile::rename(filePath + suffix, target + suffix))
            QFile::remove(filePath + suffix);
    }
    emit problem(Damaged, target);
    return true;
}

bool AnswerHistoryWriter::migrate(bool &later, QSqlError &error)
{
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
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
    if (query.value(0).toInt() >= AnswerHistory::schemaVersion) {
        later = query.value(0).toInt() > AnswerHistory::schemaVersion;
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
        if (version >= AnswerHistory::schemaVersion) {
            later = version > AnswerHistory::schemaVersion;
            query.exec(QStringLiteral("ROLLBACK"));
            return true;
        }
        const QStringList statements = HistorySchema::step(version);
        for (const QString &statement : statements) {
            if (!query.exec(statement))
                return fail();
        }
        if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version + 1)) ||
            !query.exec(QStringLiteral("COMMIT")))
            return fail();
    }
}

bool AnswerHistoryWriter::store(const std::deque<Answer> &batch, QSqlError &error)
{
    const QSqlDatabase database = QSqlDatabase::database(connectionName, false);
    QSqlQuery control(database);
    // Immediate: the write lock is taken here, where a busy database is waited for, and not
    // halfway through the answers.
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        error = control.lastError();
        return false;
    }
    QSqlQuery insert(database);
    QSqlQuery select(database);
    QSqlQuery upsert(database);
    select.setForwardOnly(true);
    const auto fail = [&](const QSqlQuery &failedQuery) {
        error = failedQuery.lastError();
        insert.finish();
        select.finish();
        upsert.finish();
        control.exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    if (!insert.prepare(QStringLiteral(
            "INSERT INTO answers(word, direction, exercise, right, first, time, day) "
            "VALUES(?, ?, ?, ?, ?, ?, ?)")))
        return fail(insert);
    if (!select.prepare(QStringLiteral(
            "SELECT box, due, misses FROM reviews WHERE word = ? AND direction = ?")))
        return fail(select);
    if (!upsert.prepare(
            QStringLiteral("INSERT OR REPLACE INTO reviews(word, direction, box, due, misses) "
                           "VALUES(?, ?, ?, ?, ?)")))
        return fail(upsert);
    for (const Answer &answer : batch) {
        insert.bindValue(0, answer.word);
        insert.bindValue(1, answer.direction);
        insert.bindValue(2, answer.exercise);
        insert.bindValue(3, int(answer.right));
        insert.bindValue(4, int(answer.firstAttempt));
        insert.bindValue(5, answer.time);
        insert.bindValue(6, answer.day);
        if (!insert.exec())
            return fail(insert);
        // The box as it is in the database, where another program may have moved it since this
        // one read it.
        select.bindValue(0, answer.word);
        select.bindValue(1, answer.direction);
        if (!select.exec())
            return fail(select);
        ReviewState state;
        if (select.next()) {
            state.box = select.value(0).toInt();
            state.due = select.value(1).toLongLong();
            state.misses = select.value(2).toInt();
        } else if (select.lastError().isValid()) {
            return fail(select);
        }
        select.finish();
        state = ReviewScheduler::next(state, answer.right, answer.firstAttempt, answer.day);
        upsert.bindValue(0, answer.word);
        upsert.bindValue(1, answer.direction);
        upsert.bindValue(2, state.box);
        upsert.bindValue(3, state.due);
        upsert.bindValue(4, state.misses);
        if (!upsert.exec())
            return fail(upsert);
    }
    insert.finish();
    upsert.finish();
    if (!control.exec(QStringLiteral("COMMIT")))
        return fail(control);
    return true;
}

AnswerHistoryWriter::States AnswerHistoryWriter::readStates()
{
    States found;
    if (!connected)
        return found;
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT word, direction, box, due, misses FROM reviews")))
        return found;
    while (query.next()) {
        ReviewState state;
        state.box = query.value(2).toInt();
        state.due = query.value(3).toLongLong();
        state.misses = query.value(4).toInt();
        found.insert(Key(query.value(0).toString(), query.value(1).toInt()), state);
    }
    return found;
}

void AnswerHistoryWriter::finishLoading(const States &found, bool keepKnown)
{
    QMutexLocker lock(&mutex);
    if (keepKnown) {
        // Read late: what this session has moved already stays as it is.
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            if (!states.contains(it.key()))
                states.insert(it.key(), it.value());
        }
        lock.unlock();
        if (!found.isEmpty())
            emit loadFinished();
        return;
    }
    states = found;
    for (const Answer &answer : recordedWhileLoading) {
        ReviewState &state = states[Key(answer.word, answer.direction)];
        state = ReviewScheduler::next(state, answer.right, answer.firstAttempt, answer.day);
    }
    recordedWhileLoading.clear();
    loading = false;
    loaded.wakeAll();
    lock.unlock();
    emit loadFinished();
}

void AnswerHistoryWriter::giveBack(std::deque<Answer> &batch)
{
    QMutexLocker lock(&mutex);
    if (readOnly)
        return;
    // Older than anything recorded meanwhile, so they go first.
    queue.insert(queue.begin(), std::make_move_iterator(batch.begin()),
                 std::make_move_iterator(batch.end()));
    while (queue.size() > size_t(maximumWaiting))
        queue.pop_front();
}

void AnswerHistoryWriter::failed(const QSqlError &error)
{
    if (SqliteResult::isBusy(error)) {
        lastBusy = true;
        if (busyTimeout > 0)
            busyWaitCount.ref();
        return; // tried again at the next pass
    }
    closeConnection(); // the next attempt starts from a fresh connection
    emit problem(CannotSave, errorText(error));
}
