#include "answerhistorywriter.h"

#include "answerhistory.h"
#include "answerreplay.h"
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

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

QAtomicInt writers;

QString errorText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

ReviewState stateOf(const QSqlQuery &row)
{
    // box, due, misses, stability, difficulty, last; a memory of NULL reads as none.
    ReviewState state;
    state.box = row.value(0).toInt();
    state.due = row.value(1).toLongLong();
    state.misses = row.value(2).toInt();
    state.stability = row.value(3).toDouble();
    state.difficulty = row.value(4).toDouble();
    state.last = row.value(5).toLongLong();
    return state;
}

// After a fit the next waits until the history has grown by a fifth, and by this many answers at
// least: each fit sees enough new answers to be worth its time.
constexpr qint64 fitMargin = 200;

QString parametersText(const MemoryModel::Parameters &parameters)
{
    QStringList numbers;
    for (const double value : parameters)
        numbers << QString::number(value, 'g', 17);
    return numbers.join(QLatin1Char(' '));
}

// False when the text is not the model's parameters within their bounds, which only a fit writes.
bool parametersOf(const QString &text, MemoryModel::Parameters &parameters)
{
    const QStringList numbers = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (numbers.size() != MemoryModel::parameterCount)
        return false;
    MemoryModel::Parameters read;
    for (int i = 0; i < MemoryModel::parameterCount; ++i) {
        bool ok = false;
        read[size_t(i)] = numbers.at(i).toDouble(&ok);
        if (!ok)
            return false;
    }
    if (!MemoryModel::bound(read))
        return false;
    parameters = read;
    return true;
}

} // namespace

AnswerHistoryWriter::AnswerHistoryWriter(QObject *parent)
    : QObject(parent),
      baseName(QStringLiteral("answerhistory-%1").arg(writers.fetchAndAddRelaxed(1)))
{
}

AnswerHistoryWriter::~AnswerHistoryWriter() = default;

void AnswerHistoryWriter::setFitStarter(FitStarter starter)
{
    startFit = std::move(starter);
}

ReviewScheduler AnswerHistoryWriter::scheduler()
{
    QMutexLocker lock(&mutex);
    return current;
}

void AnswerHistoryWriter::append(Answer answer)
{
    QMutexLocker lock(&mutex);
    firstAnswers.note(answer.day, answer.word, answer.direction, answer.right);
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
    state = current.next(state, answer.right, answer.day);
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

std::optional<bool> AnswerHistoryWriter::firstAnswer(qint64 day, const QString &word, int direction)
{
    QMutexLocker lock(&mutex);
    return firstAnswers.firstRight(day, word, direction);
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

void AnswerHistoryWriter::open(const QString &path, const QDateTime &now, int timeout,
                               double retention)
{
    if (connected) {
        write();
        closeConnection();
    }
    filePath = path;
    openedAt = now;
    busyTimeout = timeout;
    wantedRetention = retention;
    {
        QMutexLocker lock(&mutex);
        current = ReviewScheduler(MemoryModel(), retention);
    }
    States found;
    const qint64 today = AnswerHistory::dayOf(now);
    QHash<DayFirstAnswers::Key, bool> earlier;
    if (connectDatabase()) {
        found = readStates();
        // Before this session's answers are written: all of these came before them.
        earlier = DayFirstAnswers::read(QSqlDatabase::database(connectionName, false), today);
    }
    {
        QMutexLocker lock(&mutex);
        firstAnswers.addEarlier(today, earlier);
    }
    finishLoading(found, false);
    considerFit();
}

void AnswerHistoryWriter::setRetention(double retention)
{
    wantedRetention = retention;
    {
        QMutexLocker lock(&mutex);
        current = ReviewScheduler(current.model(), retention);
        for (ReviewState &state : states)
            if (!state.isNew())
                state.due = current.dueDay(state);
    }
    if (!connected || readOnly || finished)
        return;
    QSqlError error;
    if (!rewriteDue(error))
        failed(error);
}

void AnswerHistoryWriter::adopt(const MemoryFit::Result &result, qint64 answers)
{
    fitting = false;
    if (result.stopped || finished || !connected || readOnly)
        return;
    nextFitAt = answers + std::max(answers / 5, fitMargin);
    QList<QPair<QString, QVariant>> values{{QStringLiteral("fittedAnswers"), answers},
                                           {QStringLiteral("fittedLoss"), result.fittedLoss},
                                           {QStringLiteral("defaultLoss"), result.startLoss}};
    QSqlError error;
    if (!result.better()) {
        if (!writeModel(values, error))
            failed(error);
        return;
    }
    // What waits is written first, so that the replay sees every answer.
    write();
    const ReviewScheduler before = scheduler();
    {
        QMutexLocker lock(&mutex);
        current = ReviewScheduler(MemoryModel(result.parameters), wantedRetention);
    }
    values << QPair<QString, QVariant>(QStringLiteral("parameters"),
                                       parametersText(scheduler().model().parameters()));
    if (!writeModel(values, error) || !replayAll(error)) {
        {
            QMutexLocker lock(&mutex);
            current = before;
        }
        failed(error);
        return;
    }
    const States found = readStates();
    QMutexLocker lock(&mutex);
    states = found;
    // Answers recorded since the write above are not in the database yet.
    for (const Answer &answer : queue) {
        ReviewState &state = states[Key(answer.word, answer.direction)];
        state = current.next(state, answer.right, answer.day);
    }
    lock.unlock();
    emit loadFinished();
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
        answerCount += qint64(batch.size());
        considerFit();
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
    if (!readModel(error))
        failed(error);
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
    const QStringList own = HistorySchema::tables(std::clamp(version, 1, HistorySchema::version));
    // A later version may add tables of its own beside ours, and keeps the answers and the
    // reviews at least.
    if (version > AnswerHistory::schemaVersion) {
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
        if (version == 2) {
            // The memory of every word, from its answers, where the boxes were.
            const ReviewScheduler replaying = scheduler();
            if (!AnswerReplay::replay(QSqlDatabase::database(connectionName, false), replaying,
                                      true, error)) {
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
            "INSERT INTO answers(word, direction, exercise, right, first, time, day, scheduled) "
            "VALUES(?, ?, ?, ?, ?, ?, ?, ?)")))
        return fail(insert);
    if (!select.prepare(QStringLiteral("SELECT box, due, misses, stability, difficulty, last "
                                       "FROM reviews WHERE word = ? AND direction = ?")))
        return fail(select);
    if (!upsert.prepare(QStringLiteral(
            "INSERT OR REPLACE INTO reviews(word, direction, box, due, misses, stability, "
            "difficulty, last) VALUES(?, ?, ?, ?, ?, ?, ?, ?)")))
        return fail(upsert);
    const ReviewScheduler inUse = scheduler();
    for (const Answer &answer : batch) {
        // The state as it is in the database, where another program may have moved it since
        // this one read it.
        select.bindValue(0, answer.word);
        select.bindValue(1, answer.direction);
        if (!select.exec())
            return fail(select);
        ReviewState state;
        if (select.next()) {
            state = stateOf(select);
            inUse.repair(state, answer.day);
        } else if (select.lastError().isValid()) {
            return fail(select);
        }
        select.finish();
        insert.bindValue(0, answer.word);
        insert.bindValue(1, answer.direction);
        insert.bindValue(2, answer.exercise);
        insert.bindValue(3, int(answer.right));
        insert.bindValue(4, int(answer.firstAttempt));
        insert.bindValue(5, answer.time);
        insert.bindValue(6, answer.day);
        insert.bindValue(7, int(ReviewScheduler::isScheduled(state, answer.day)));
        if (!insert.exec())
            return fail(insert);
        state = inUse.next(state, answer.right, answer.day);
        const QVariantList values{answer.word,  answer.direction, state.box,        state.due,
                                  state.misses, state.stability,  state.difficulty, state.last};
        for (int i = 0; i < values.size(); ++i)
            upsert.bindValue(i, values.at(i));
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
    QList<Key> repaired;
    readRows(found, repaired);
    if (repaired.isEmpty() || readOnly)
        return found;
    // Impossible values: every state is played again from the answers, and what the answers
    // cannot give back is written as mended. The learner is told once.
    emit problem(Repaired, QString());
    QSqlError error;
    if (!replayAll(error)) {
        failed(error);
        return found;
    }
    found.clear();
    repaired.clear();
    readRows(found, repaired);
    if (!repaired.isEmpty() && !writeStates(found, repaired, error))
        failed(error);
    return found;
}

void AnswerHistoryWriter::readRows(States &found, QList<Key> &repaired)
{
    const ReviewScheduler inUse = scheduler();
    const qint64 today = AnswerHistory::dayOf(openedAt);
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    query.setForwardOnly(true);
    // A later version's file may keep the memory elsewhere: its boxes are read then.
    if (!query.exec(QStringLiteral("SELECT box, due, misses, stability, difficulty, last, word, "
                                   "direction FROM reviews")) &&
        !query.exec(QStringLiteral("SELECT box, due, misses, NULL, NULL, NULL, word, direction "
                                   "FROM reviews")))
        return;
    while (query.next()) {
        ReviewState state = stateOf(query);
        const Key key(query.value(6).toString(), query.value(7).toInt());
        if (!inUse.repair(state, today))
            repaired << key;
        found.insert(key, state);
    }
}

bool AnswerHistoryWriter::writeStates(const States &found, const QList<Key> &keys, QSqlError &error)
{
    return inTransaction(
        [&](const QSqlDatabase &database, QSqlError &failure) {
            QSqlQuery update(database);
            bool done = update.prepare(QStringLiteral(
                "UPDATE reviews SET box = ?, due = ?, misses = ?, stability = ?, difficulty = ?, "
                "last = ? WHERE word = ? AND direction = ?"));
            for (auto key = keys.cbegin(); done && key != keys.cend(); ++key) {
                const ReviewState state = found.value(*key);
                const QVariantList values{state.box,       state.due,        state.misses,
                                          state.stability, state.difficulty, state.last,
                                          key->first,      key->second};
                for (int i = 0; i < values.size(); ++i)
                    update.bindValue(i, values.at(i));
                done = update.exec();
            }
            if (!done)
                failure = update.lastError();
            return done;
        },
        error);
}

bool AnswerHistoryWriter::inTransaction(
    const std::function<bool(const QSqlDatabase &, QSqlError &)> &work, QSqlError &error)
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

bool AnswerHistoryWriter::readModel(QSqlError &error)
{
    const QSqlDatabase database = QSqlDatabase::database(connectionName, false);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT name, value FROM model"))) {
        error = query.lastError();
        return false;
    }
    MemoryModel::Parameters parameters = MemoryModel::defaults;
    bool parametersKept = true;
    double retention = 0;
    double fitted = 0;
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (name == QLatin1String("parameters")) {
            // Damaged: the defaults again, and a fit later.
            parametersKept = parametersOf(query.value(1).toString(), parameters);
        } else if (name == QLatin1String("retention")) {
            retention = query.value(1).toDouble();
        } else if (name == QLatin1String("fittedAnswers")) {
            // As a real, which holds any number the file may have without overflowing; what is
            // no number counts as none.
            fitted = query.value(1).toDouble();
        }
    }
    query.finish();
    {
        QMutexLocker lock(&mutex);
        current = ReviewScheduler(MemoryModel(parameters), wantedRetention);
    }
    if (!query.exec(QStringLiteral("SELECT count(*) FROM answers")) || !query.next()) {
        error = query.lastError();
        return false;
    }
    answerCount = query.value(0).toLongLong();
    query.finish();
    // A fit on more answers than the history holds would keep every later fit away: at most
    // those held, from which the next fit is never far.
    const qint64 fittedOn =
        parametersKept && fitted > 0 ? qint64(std::min(fitted, double(answerCount))) : 0;
    nextFitAt = fittedOn > 0 ? fittedOn + std::max(fittedOn / 5, fitMargin)
                             : qint64(MemoryFit::minimumReviews);
    if (!parametersKept) {
        emit problem(Repaired, QString());
        if (!writeModel(
                {{QStringLiteral("parameters"), parametersText(scheduler().model().parameters())}},
                error) ||
            !replayAll(error))
            return false;
    }
    if (retention != scheduler().retention())
        return rewriteDue(error);
    return true;
}

bool AnswerHistoryWriter::writeModel(const QList<QPair<QString, QVariant>> &values,
                                     QSqlError &error)
{
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    if (!query.prepare(QStringLiteral("INSERT OR REPLACE INTO model(name, value) VALUES(?, ?)"))) {
        error = query.lastError();
        return false;
    }
    for (const auto &value : values) {
        query.bindValue(0, value.first);
        query.bindValue(1, value.second);
        if (!query.exec()) {
            error = query.lastError();
            return false;
        }
    }
    return true;
}

bool AnswerHistoryWriter::replayAll(QSqlError &error)
{
    const ReviewScheduler inUse = scheduler();
    return inTransaction(
        [&inUse](const QSqlDatabase &database, QSqlError &failure) {
            return AnswerReplay::replay(database, inUse, false, failure);
        },
        error);
}

bool AnswerHistoryWriter::rewriteDue(QSqlError &error)
{
    const ReviewScheduler inUse = scheduler();
    return inTransaction(
        [&](const QSqlDatabase &database, QSqlError &failure) {
            QSqlQuery select(database);
            QSqlQuery update(database);
            select.setForwardOnly(true);
            if (!select.exec(QStringLiteral("SELECT box, due, misses, stability, difficulty, "
                                            "last, word, direction FROM reviews "
                                            "WHERE stability > 0"))) {
                failure = select.lastError();
                return false;
            }
            if (!update.prepare(QStringLiteral(
                    "UPDATE reviews SET due = ? WHERE word = ? AND direction = ?"))) {
                failure = update.lastError();
                return false;
            }
            while (select.next()) {
                const qint64 due = inUse.dueDay(stateOf(select));
                if (due == select.value(1).toLongLong())
                    continue;
                update.bindValue(0, due);
                update.bindValue(1, select.value(6));
                update.bindValue(2, select.value(7));
                if (!update.exec()) {
                    failure = update.lastError();
                    return false;
                }
            }
            select.finish();
            return writeModel({{QStringLiteral("retention"), inUse.retention()}}, failure);
        },
        error);
}

void AnswerHistoryWriter::considerFit()
{
    if (!startFit || fitting || finished || !connected || readOnly || answerCount < nextFitAt)
        return;
    std::vector<MemoryFit::Card> cards;
    QSqlError error;
    if (!AnswerReplay::cards(QSqlDatabase::database(connectionName, false), cards, error))
        return;
    if (MemoryFit::predictedReviews(cards) < MemoryFit::minimumReviews) {
        nextFitAt = answerCount + fitMargin;
        return;
    }
    fitting = true;
    startFit(std::move(cards), scheduler().model().parameters(), answerCount);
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
        state = current.next(state, answer.right, answer.day);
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
