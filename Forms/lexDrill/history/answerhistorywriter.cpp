/*
 * Keeps the in-memory review states and the queue of answers waiting to be written, shared under
 * one mutex between the callers that record and ask and the work done on the writer. append() tags
 * each answer with the number of the open asked for last and moves its state at once; write() and
 * store() put the open file's answers into the database in one immediate transaction, and give
 * them back to the queue when that fails. beginOpen(), open() and finishLoading() keep three
 * counters (opens asked, opened and loaded), so that readers wait, or get nothing, until the boxes
 * of the latest file are read, and answers recorded meanwhile are played on top of them. Undo,
 * renames, a new retention and an adopted fit each change memory first and the database after.
 */
#include "history/answerhistorywriter.h"

#include "history/historyrename.h"

#include "history/historyschema.h"

#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <utility>

AnswerHistoryWriter::AnswerHistoryWriter(QObject *parent) : QObject(parent)
{
    // Problems the file meets are passed on as this object's problem signal.
    file.setReporter(
        [this](HistoryFile::Problem kind, const QString &detail) { emit problem(kind, detail); });
}

AnswerHistoryWriter::~AnswerHistoryWriter() = default;

void AnswerHistoryWriter::setFitStarter(ModelUpkeep::FitStarter starter)
{
    upkeep.setFitStarter(std::move(starter));
}

// Read under the mutex, since append() moves states with this scheduler while open(), opened() and
// adopt() replace it.
ReviewScheduler AnswerHistoryWriter::scheduler()
{
    QMutexLocker lock(&mutex);
    return current;
}

void AnswerHistoryWriter::setScheduler(const ReviewScheduler &scheduler)
{
    QMutexLocker lock(&mutex);
    current = scheduler;
}

// Gives the answer the next serial, which takeBackLast() and the written rows match it by. An undo
// is offered only when the boxes are loaded; an answer recorded while they are read clears the
// previous undo and offers none.
void AnswerHistoryWriter::append(Answer answer)
{
    QMutexLocker lock(&mutex);
    answer.serial = ++serials;
    const Key key(answer.word, answer.direction);
    last.reset();
    if (fileLoaded == opensAsked) {
        // True when the word had no answer yet today in this direction, so this one becomes its
        // first answer.
        lastWasFirst = !firstAnswers.firstRight(answer.day, answer.word, answer.direction);
        last = Undo{answer.serial,        answer.word,       answer.direction,
                    states.contains(key), states.value(key), answer.right};
    }
    firstAnswers.note(answer.day, answer.word, answer.direction, answer.right);
    // Tagged with the open asked for last, so that open() and write() can tell which file the
    // answer belongs to.
    answer.file = opensAsked;
    // Answers for a file the writer has not opened yet wait for it, whatever the file before.
    if (answer.file != fileOpened || !refusing) {
        queue.push_back(answer);
        // Past maximumWaiting, the oldest answers are dropped.
        while (queue.size() > size_t(maximumWaiting))
            queue.pop_front();
    }
    // While the boxes are read, the state moves only in finishLoading(), which plays these answers
    // on top of what it read.
    if (fileLoaded < opensAsked) {
        recordedWhileLoading.push_back(answer);
        return;
    }
    ReviewState &state = states[key];
    state = current.next(state, answer.right, answer.day);
}

// Sets written to tell the caller whether the answer had left the queue already; when true, its
// row is removed by dropWritten(). last is cleared, so a second call returns false.
bool AnswerHistoryWriter::takeBackLast(Undo &undo, bool &written)
{
    QMutexLocker lock(&mutex);
    if (!last)
        return false;
    undo = *last;
    last.reset();
    const Key key(undo.word, undo.direction);
    if (undo.known)
        states.insert(key, undo.before);
    else
        states.remove(key);
    // Only a first answer of the day is forgotten; a later answer did not set it.
    if (lastWasFirst)
        firstAnswers.forget(undo.word, undo.direction);
    // A wrong answer put the word among today's misses.
    if (!undo.right)
        firstAnswers.forgetMiss(undo.word, undo.direction);
    // Looked for from the end, where it is when it still waits.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        if (it->serial == undo.serial) {
            // std::next(it).base() is the forward iterator to the element the reverse iterator
            // points at.
            queue.erase(std::next(it).base());
            written = false;
            return true;
        }
    }
    written = true;
    return true;
}

// Takes out an answer that takeBackLast() no longer found waiting: either it came back to the
// queue after a failed write, or its row is deleted and the reviews row set back to the state
// before it, both in one transaction.
void AnswerHistoryWriter::dropWritten(const Undo &undo)
{
    {
        // A write that failed gave the answer back to the queue.
        QMutexLocker lock(&mutex);
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->serial == undo.serial) {
                queue.erase(it);
                return;
            }
        }
    }
    const auto found = std::find_if(
        writtenRows.begin(), writtenRows.end(),
        [&undo](const std::pair<qint64, qint64> &row) { return row.first == undo.serial; });
    // Nothing is done when the insert gave no row id, or the row has fallen out of writtenRows,
    // which keeps only the latest rowsKept.
    if (found == writtenRows.end() || finished || !file.isConnected() || file.isReadOnly())
        return;
    const qint64 row = found->second;
    writtenRows.erase(found);
    QSqlError error;
    const bool done = file.inTransaction(
        [&](const QSqlDatabase &database, QSqlError &failure) {
            QSqlQuery drop(database);
            QSqlQuery memory(database);
            drop.prepare(QStringLiteral("DELETE FROM answers WHERE id = ?"));
            drop.addBindValue(row);
            if (!drop.exec()) {
                failure = drop.lastError();
                return false;
            }
            // The state before the answer is put back, or the row removed when the word had no
            // memory before it.
            if (undo.known) {
                const ReviewState &state = undo.before;
                memory.prepare(QStringLiteral(
                    "INSERT OR REPLACE INTO reviews(word, direction, box, due, misses, "
                    "stability, difficulty, last) VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
                const QVariantList values{undo.word,        undo.direction, state.box,
                                          state.due,        state.misses,   state.stability,
                                          state.difficulty, state.last};
                for (int i = 0; i < values.size(); ++i)
                    memory.bindValue(i, values.at(i));
            } else {
                memory.prepare(
                    QStringLiteral("DELETE FROM reviews WHERE word = ? AND direction = ?"));
                memory.addBindValue(undo.word);
                memory.addBindValue(undo.direction);
            }
            if (!memory.exec()) {
                failure = memory.lastError();
                return false;
            }
            return true;
        },
        error);
    if (!done)
        file.failed(error);
}

// Waiting answers, queued or held until the boxes load, follow the new spelling, so they are
// written and played under it.
void AnswerHistoryWriter::renameInMemory(int direction, const QString &oldWord,
                                         const QString &newWord)
{
    QMutexLocker lock(&mutex);
    const auto follow = [&](Answer &answer) {
        if (answer.direction == direction && answer.word == oldWord)
            answer.word = newWord;
    };
    std::for_each(queue.begin(), queue.end(), follow);
    std::for_each(recordedWhileLoading.begin(), recordedWhileLoading.end(), follow);
    const Key from(oldWord, direction);
    const Key to(newWord, direction);
    // merged: the new spelling already has a memory of its own.
    const bool merged = states.contains(to);
    if (states.contains(from)) {
        const ReviewState moved = states.take(from);
        // Until the database has played both again: the one answered last, with every miss.
        ReviewState &state = states[to];
        // For example, the old spelling with 1 miss last answered on day 10 and the new with 2
        // misses last answered on day 8: the old one's state is kept, with 3 misses.
        const int misses = state.misses + moved.misses;
        if (!merged || moved.last > state.last)
            state = moved;
        state.misses = misses;
    }
    firstAnswers.rename(oldWord, newWord, direction);
    // A merged state cannot be set back to one spelling's state, so the undo is given up;
    // otherwise it follows the rename.
    if (last && last->direction == direction && last->word == oldWord) {
        if (merged)
            last.reset();
        else
            last->word = newWord;
    }
}

// Renames in the database with the scheduler in use, then sets the new spelling's memory to what
// the database gave, moved on by the open file's waiting answers, which renameInMemory() already
// put under the new spelling. Skipped when finished, not connected or read-only.
void AnswerHistoryWriter::renameWritten(int direction, const QString &oldWord,
                                        const QString &newWord)
{
    if (finished || !file.isConnected() || file.isReadOnly())
        return;
    const ReviewScheduler inUse = scheduler();
    HistoryRename::Outcome outcome;
    QSqlError error;
    const bool done = file.inTransaction(
        [&](const QSqlDatabase &database, QSqlError &failure) {
            return HistoryRename::apply(database, inUse, direction, oldWord, newWord, outcome,
                                        failure);
        },
        error);
    // On failure, memory stays as renameInMemory() left it.
    if (!done) {
        file.failed(error);
        return;
    }
    QMutexLocker lock(&mutex);
    // Boxes read since renameInMemory() knew the old spelling.
    firstAnswers.rename(oldWord, newWord, direction);
    const Key to(newWord, direction);
    states.remove(Key(oldWord, direction));
    // The database's memory, and the answers that wait on top of it.
    bool known = outcome.known;
    ReviewState state = outcome.state;
    for (const Answer &answer : queue) {
        if (answer.file == fileOpened && answer.word == newWord && answer.direction == direction) {
            state = current.next(state, answer.right, answer.day);
            known = true;
        }
    }
    if (known)
        states.insert(to, state);
}

// Raising opensAsked makes isLoaded() false, and review() and isReadOnly() wait, until
// finishLoading() has caught up.
void AnswerHistoryWriter::beginOpen()
{
    QMutexLocker lock(&mutex);
    ++opensAsked;
}

// Counts one wait per call that finds the boxes still being read, then waits on loaded, which
// finishLoading() notifies once the latest open asked for is loaded. An unknown word gives a
// default state.
ReviewState AnswerHistoryWriter::review(const QString &word, int direction)
{
    QMutexLocker lock(&mutex);
    if (fileLoaded < opensAsked)
        ++waitsForLoad;
    while (fileLoaded < opensAsked)
        loaded.wait(mutex);
    return states.value(Key(word, direction));
}

// Empty while the boxes are read, rather than waiting.
QStringList AnswerHistoryWriter::dueWords(int direction, qint64 today)
{
    QMutexLocker lock(&mutex);
    QStringList words;
    if (fileLoaded < opensAsked)
        return words;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (it.key().second == direction && ReviewScheduler::isDue(it.value(), today))
            words << it.key().first;
    return words;
}

// Waits as review() does, since refusing is settled only when opened() has run.
bool AnswerHistoryWriter::isReadOnly()
{
    QMutexLocker lock(&mutex);
    if (fileLoaded < opensAsked)
        ++waitsForLoad;
    while (fileLoaded < opensAsked)
        loaded.wait(mutex);
    return refusing;
}

std::optional<bool> AnswerHistoryWriter::firstAnswer(qint64 day, const QString &word, int direction)
{
    QMutexLocker lock(&mutex);
    return firstAnswers.firstRight(day, word, direction);
}

QStringList AnswerHistoryWriter::missed(qint64 day, int direction)
{
    QMutexLocker lock(&mutex);
    return firstAnswers.missed(day, direction);
}

bool AnswerHistoryWriter::isLoaded()
{
    QMutexLocker lock(&mutex);
    return fileLoaded == opensAsked;
}

int AnswerHistoryWriter::loadWaits()
{
    QMutexLocker lock(&mutex);
    return waitsForLoad;
}

// Runs on the writer. Answers tagged with an earlier open are written to the file still open by
// leave() before the new one is opened.
void AnswerHistoryWriter::open(const QString &path, const QDateTime &now, qint64 today,
                               int busyTimeout, double retention)
{
    std::deque<Answer> leftBehind;
    int number = 0;
    {
        QMutexLocker lock(&mutex);
        number = ++fileOpened;
        // What was recorded before this open() belongs to the file open until now.
        while (!queue.empty() && queue.front().file < number) {
            leftBehind.push_back(std::move(queue.front()));
            queue.pop_front();
        }
        // Until it is open, the new file is taken to accept the answers recorded for it.
        refusing = false;
        // The default model, until opened() reads the file's own parameters.
        current = ReviewScheduler(MemoryModel(), retention);
    }
    leave(leftBehind);
    upkeep.leaveFile();
    // openedOn is the day readRows() repairs states against.
    openedOn = today;
    States found;
    QHash<DayFirstAnswers::Key, bool> earlier;
    QSet<DayFirstAnswers::Key> missedEarlier;
    // When the file cannot be opened, the states and earlier answers stay empty, and the boxes
    // still count as loaded.
    if (opened(file.open(path, now, busyTimeout, scheduler()))) {
        found = readStates();
        // Before this session's answers are written: all of these came before them.
        earlier = DayFirstAnswers::read(file.database(), today);
        missedEarlier = DayFirstAnswers::readMissed(file.database(), today);
    }
    {
        QMutexLocker lock(&mutex);
        firstAnswers.addEarlier(today, earlier, missedEarlier);
    }
    finishLoading(number, found);
    considerFit();
}

// Answers that cannot be stored in the file being left are warned about and dropped, not given
// back.
void AnswerHistoryWriter::leave(std::deque<Answer> &batch)
{
    if (batch.empty() || finished)
        return;
    QSqlError error;
    if (file.isConnected() && !file.isReadOnly() && store(batch, error)) {
        upkeep.addAnswers(qint64(batch.size()));
        return;
    }
    qWarning("The answer history %s is left: %d answers were not saved",
             qUtf8Printable(file.path()), int(batch.size()));
}

// Returns true for any connected file, read-only or not; a failure to read the model's parameters
// is reported and the file is still used.
bool AnswerHistoryWriter::opened(bool connected)
{
    if (!connected)
        return false;
    if (file.isReadOnly()) {
        QMutexLocker lock(&mutex);
        refusing = true;
        // A later version's file, or another program's, is never written to.
        while (!queue.empty() && queue.front().file <= fileOpened)
            queue.pop_front();
        return true;
    }
    ReviewScheduler inUse = scheduler();
    QSqlError error;
    const bool read = upkeep.read(file, inUse, error);
    setScheduler(inUse);
    if (!read)
        file.failed(error);
    return true;
}

// Every state that is not new gets its due day from the new retention at once; the signal goes out
// before the database's due days are rewritten, and also when that rewrite is skipped.
void AnswerHistoryWriter::setRetention(double retention)
{
    ReviewScheduler inUse;
    {
        QMutexLocker lock(&mutex);
        current = ReviewScheduler(current.model(), retention);
        for (ReviewState &state : states)
            if (!state.isNew())
                state.due = current.dueDay(state);
        inUse = current;
    }
    emit dueDaysMoved();
    if (!file.isConnected() || file.isReadOnly() || finished)
        return;
    QSqlError error;
    if (!ModelUpkeep::rewriteDue(file, inUse, error))
        file.failed(error);
}

// upkeep.takeFit() decides whether the fit is used. The fitted model keeps the retention in use;
// the states are then read back from the database and the open file's waiting answers are played
// on them.
void AnswerHistoryWriter::adopt(const MemoryFit::Result &result, qint64 answers)
{
    if (!upkeep.takeFit(file, result, answers) || finished)
        return;
    // What waits is written first, so that the replay sees every answer.
    write();
    const ReviewScheduler fitted(MemoryModel(result.parameters), scheduler().retention());
    QSqlError error;
    if (!upkeep.adopt(file, result, answers, fitted, error)) {
        file.failed(error);
        return;
    }
    setScheduler(fitted);
    const States found = readStates();
    QMutexLocker lock(&mutex);
    states = found;
    // Answers recorded since the write above are not in the database yet.
    for (const Answer &answer : queue) {
        // The queue is in the order of its files, so the first answer of another file ends the
        // open file's answers.
        if (answer.file != fileOpened)
            break;
        ReviewState &state = states[Key(answer.word, answer.direction)];
        state = current.next(state, answer.right, answer.day);
    }
    // The boxes of a file asked for since come with its own signal.
    const bool loadedLast = fileLoaded == opensAsked;
    lock.unlock();
    if (loadedLast)
        emit loadFinished();
}

// Takes the open file's answers and any of earlier opens still queued; when the file is read-only,
// the answers taken are dropped.
void AnswerHistoryWriter::write()
{
    if (finished)
        return;
    std::deque<Answer> batch;
    {
        QMutexLocker lock(&mutex);
        takeAnswers(batch, fileOpened);
        if (refusing)
            return; // a later version's database is never written to
    }
    if (batch.empty())
        return;
    if (!file.isConnected()) {
        // The database could not be opened so far: try again, it may be back.
        if (!opened(file.reopen(scheduler()))) {
            giveBack(batch);
            return;
        }
        // States read now are added only for words memory does not know, since memory already
        // holds this session's answers.
        addLate(readStates());
        // A file that reopens read-only keeps none of the batch.
        if (file.isReadOnly())
            return;
    }
    QSqlError error;
    if (store(batch, error)) {
        // Tells the file the write succeeded, counts the answers for the next fit and may start
        // one.
        file.succeeded();
        upkeep.addAnswers(qint64(batch.size()));
        considerFit();
        return;
    }
    // Given back, so the next pass tries them again.
    giveBack(batch);
    file.failed(error);
}

void AnswerHistoryWriter::close()
{
    file.close();
}

// After finished is set, write(), leave(), dropWritten(), renameWritten(), setRetention()'s
// rewrite, adopt() and considerFit() do nothing; what still waits is only warned about.
void AnswerHistoryWriter::finish()
{
    if (finished)
        return;
    // The program is ending: it waits once at most for another program that holds the database.
    file.stopWaitingWhenBusy();
    write();
    finished = true;
    file.close();
    QMutexLocker lock(&mutex);
    if (!queue.empty())
        qWarning("The answer history is held by another program: %d answers were not saved",
                 int(queue.size()));
}

// Stops at the first answer of a later open, since answers are queued in the order of their files.
void AnswerHistoryWriter::takeAnswers(std::deque<Answer> &batch, int number)
{
    while (!queue.empty() && queue.front().file <= number) {
        batch.push_back(std::move(queue.front()));
        queue.pop_front();
    }
}

// Each answer moves the state the database holds for its word, not memory's, so the stored box
// follows the database; the scheduled column records whether the word was due by the state before
// the answer.
bool AnswerHistoryWriter::store(const std::deque<Answer> &batch, QSqlError &error)
{
    const QSqlDatabase database = file.database();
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
    // Every statement is finished before the rollback, so none stays active on the connection.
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
    std::deque<std::pair<qint64, qint64>> rows;
    for (const Answer &answer : batch) {
        // The state as it is in the database, where another program may have moved it since
        // this one read it.
        select.bindValue(0, answer.word);
        select.bindValue(1, answer.direction);
        if (!select.exec())
            return fail(select);
        ReviewState state;
        if (select.next()) {
            state = HistorySchema::reviewState(select);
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
        // Serial and row id are kept for dropWritten(); only the latest rowsKept are, here and in
        // writtenRows.
        if (insert.lastInsertId().isValid())
            rows.emplace_back(answer.serial, insert.lastInsertId().toLongLong());
        if (rows.size() > rowsKept)
            rows.pop_front();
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
    // writtenRows takes the new rows only after the commit, so a rolled-back batch leaves no ids
    // behind.
    writtenRows.insert(writtenRows.end(), rows.begin(), rows.end());
    while (writtenRows.size() > rowsKept)
        writtenRows.pop_front();
    return true;
}

// Empty when not connected. States that repair() could not mend against the day opened lead to a
// replay of every state from the answers and a second read; those still not mended are written as
// repair() left them. A read-only file is never changed.
AnswerHistoryWriter::States AnswerHistoryWriter::readStates()
{
    States found;
    if (!file.isConnected())
        return found;
    QList<Key> repaired;
    readRows(found, repaired);
    if (repaired.isEmpty() || file.isReadOnly())
        return found;
    // Impossible values: every state is played again from the answers, and what the answers
    // cannot give back is written as mended. The learner is told once.
    file.report(HistoryFile::Repaired, QString());
    QSqlError error;
    if (!ModelUpkeep::replayAll(file, scheduler(), error)) {
        file.failed(error);
        return found;
    }
    found.clear();
    repaired.clear();
    readRows(found, repaired);
    if (!repaired.isEmpty() && !writeStates(found, repaired, error))
        file.failed(error);
    return found;
}

void AnswerHistoryWriter::readRows(States &found, QList<Key> &repaired)
{
    const ReviewScheduler inUse = scheduler();
    QSqlQuery query(file.database());
    query.setForwardOnly(true);
    // A later version's file may keep the memory elsewhere: its boxes are read then.
    if (!query.exec(QStringLiteral("SELECT box, due, misses, stability, difficulty, last, word, "
                                   "direction FROM reviews")) &&
        !query.exec(QStringLiteral("SELECT box, due, misses, NULL, NULL, NULL, word, direction "
                                   "FROM reviews")))
        return;
    while (query.next()) {
        ReviewState state = HistorySchema::reviewState(query);
        const Key key(query.value(6).toString(), query.value(7).toInt());
        // repair() mends the state in place; false marks it for readStates() to fix in the
        // database.
        if (!inUse.repair(state, openedOn))
            repaired << key;
        found.insert(key, state);
    }
}

// Updates only the given keys, in one transaction that stops at the first failing update.
bool AnswerHistoryWriter::writeStates(const States &found, const QList<Key> &keys, QSqlError &error)
{
    return file.inTransaction(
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

void AnswerHistoryWriter::considerFit()
{
    if (!finished)
        upkeep.considerFit(file, scheduler().model().parameters());
}

// The states read replace memory, then the answers recorded for this open or earlier while loading
// are played in order. When a later open was asked meanwhile, fileLoaded moves on, but waiters
// keep waiting and no signal goes out.
void AnswerHistoryWriter::finishLoading(int number, const States &found)
{
    QMutexLocker lock(&mutex);
    states = found;
    // The answers recorded for this file while its boxes were read; those for a file asked for
    // since wait for its own boxes.
    auto later = recordedWhileLoading.begin();
    for (; later != recordedWhileLoading.end() && later->file <= number; ++later) {
        ReviewState &state = states[Key(later->word, later->direction)];
        state = current.next(state, later->right, later->day);
    }
    recordedWhileLoading.erase(recordedWhileLoading.begin(), later);
    fileLoaded = number;
    if (fileLoaded < opensAsked)
        return;
    loaded.notify_all();
    lock.unlock();
    emit loadFinished();
}

// Memory wins over the file for a word both know.
void AnswerHistoryWriter::addLate(const States &found)
{
    QMutexLocker lock(&mutex);
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (!states.contains(it.key()))
            states.insert(it.key(), it.value());
    }
    const bool loadedLast = fileLoaded == opensAsked;
    lock.unlock();
    if (loadedLast && !found.isEmpty())
        emit loadFinished();
}

// Nothing goes back while the file is read-only. The cap drops from the front, so when the queue
// is over maximumWaiting the given-back answers are dropped before those recorded later.
void AnswerHistoryWriter::giveBack(std::deque<Answer> &batch)
{
    QMutexLocker lock(&mutex);
    if (refusing)
        return;
    // Older than anything recorded meanwhile, so they go first.
    queue.insert(queue.begin(), std::make_move_iterator(batch.begin()),
                 std::make_move_iterator(batch.end()));
    while (queue.size() > size_t(maximumWaiting))
        queue.pop_front();
}
