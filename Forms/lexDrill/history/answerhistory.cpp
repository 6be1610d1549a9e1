/*
 * Records a learner's answers and gives the review state derived from them, acting as this
 * thread's front to an AnswerHistoryWriter on a thread of its own and a second thread that fits
 * the memory model. Changes are posted to the writer as queued calls, and queries call it
 * directly. flush() and finish() block until the writer has done the work. The writer's signals
 * come back queued, and its problems are turned into messages, each kind told once. A fit is
 * started by the writer, runs on the fitter, is adopted back on the writer, and ends with
 * fitFinished here.
 */
#include "history/answerhistory.h"

#include "history/answerhistorywriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>

#include <sys/stat.h>

namespace {
// Long enough for any name a person has, short enough that the file name with its suffixes stays
// within what a file system allows.
constexpr int longestName = 64;
} // namespace

AnswerHistory::AnswerHistory(QObject *parent)
    : QObject(parent), writer(QStringLiteral("answer history")),
      fitter(QStringLiteral("memory fit"))
{
    AnswerHistoryWriter *w = writer.get();
    QObject *fitting = fitter.get();
    // The chain crosses three threads. The fit runs on the fitter's thread and gives up when that
    // thread is asked to stop. Its result is adopted on the writer's thread, and fitFinished is
    // emitted on this object's thread. It reports used only when the result is better and the fit
    // was not stopped.
    w->setFitStarter([this, w, fitting](std::vector<MemoryFit::Card> cards,
                                        const MemoryModel::Parameters &parameters, qint64 answers) {
        // fits counts fits started but not yet adopted, and isFitting() reads it from any thread.
        fits.ref();
        QMetaObject::invokeMethod(
            fitting,
            [this, w, cards = std::move(cards), parameters, answers] {
                const MemoryFit::Result result = MemoryFit::fit(cards, parameters, [] {
                    return QThread::currentThread()->isInterruptionRequested();
                });
                QMetaObject::invokeMethod(
                    w,
                    [this, w, result, answers] {
                        w->adopt(result, answers);
                        fits.deref();
                        const bool used = result.better() && !result.stopped;
                        QMetaObject::invokeMethod(
                            this, [this, used] { emit fitFinished(used); }, Qt::QueuedConnection);
                    },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    });
    // All three are queued, so the slots run on this object's thread rather than the writer's.
    connect(
        writer.get(), &AnswerHistoryWriter::problem, this,
        [this](HistoryFile::Problem kind, const QString &detail) { report(kind, detail); },
        Qt::QueuedConnection);
    connect(writer.get(), &AnswerHistoryWriter::loadFinished, this, &AnswerHistory::reviewsLoaded,
            Qt::QueuedConnection);
    connect(writer.get(), &AnswerHistoryWriter::dueDaysMoved, this, &AnswerHistory::dueDaysMoved,
            Qt::QueuedConnection);
}

// The order matters. The fit is stopped first, finish() then writes what is still pending and
// blocks further writes, and only then does the writer's thread end.
AnswerHistory::~AnswerHistory()
{
    // A fit under way is asked to stop; what it hands the writer is dropped with the writer.
    fitter.stop();
    finish();
    // Its thread ends, so nothing of it runs any more.
    writer.stop();
}

// Every character of the first 64 is kept or turned into "_", so "Анна Ли" gives
// "history-Анна_Ли.sqlite". Only an empty name falls back to "user".
QString AnswerHistory::fileName(const QString &userName)
{
    QString name;
    for (const QChar c : userName.left(longestName)) {
        const bool safe =
            c.isLetter() || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('_');
        name += safe ? c : QLatin1Char('_');
    }
    if (name.isEmpty())
        name = QStringLiteral("user");
    return QStringLiteral("history-") + name + QStringLiteral(".sqlite");
}

QString AnswerHistory::defaultPath(const QString &userName)
{
    const QString file = QLatin1Char('/') + fileName(userName);
    const QString folder = dataFolder();
    QDir().mkpath(folder);
    // Earlier versions kept the history in a folder named after the program's file, beside the
    // one that the launcher makes; a history found there moves once into the one folder.
    const QString older = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // When both locations resolve to the same folder there is nothing to move.
    if (QDir(older).absolutePath() != QDir(folder).absolutePath())
        moveOlderFile(older + file, folder + file);
    return folder + file;
}

QString AnswerHistory::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/memorant");
}

// The database, its log and its shared index are checked together. Nothing moves if any target
// already exists, or if any source that exists is not a regular file. lstat sees a link itself, so
// a link never counts as a regular file.
void AnswerHistory::moveOlderFile(const QString &from, const QString &to)
{
    // Only a file of our own, never through a link, and never over a history already there.
    const auto plainFile = [](const QString &path) {
        struct stat status;
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0 &&
               S_ISREG(status.st_mode);
    };
    const auto exists = [](const QString &path) {
        struct stat status;
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
    };
    const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};
    for (const QString &suffix : suffixes)
        if (exists(to + suffix) || (exists(from + suffix) && !plainFile(from + suffix)))
            return;
    if (!plainFile(from))
        return;
    const auto move = [](const QString &a, const QString &b) {
        return ::rename(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()) == 0;
    };
    // The main file moves first, and if it fails nothing else is touched.
    if (!move(from, to))
        return;
    // A file without its log would lose the answers still in it: then both stay where they were.
    if (exists(from + suffixes[1]) && !move(from + suffixes[1], to + suffixes[1])) {
        move(to, from);
        return;
    }
    // The shared index is made again when it is missing.
    if (exists(from + suffixes[2]))
        move(from + suffixes[2], to + suffixes[2]);
}

void AnswerHistory::open(const QString &path)
{
    filePath = path;
    // beginOpen() runs at once on this thread, before the queued open reaches the writer.
    writer.get()->beginOpen();
    AnswerHistoryWriter *w = writer.get();
    // The time, day, timeout and retention are taken now, so a later setBusyTimeout() or
    // setDesiredRetention() does not affect this open.
    const QDateTime at = now();
    const int timeout = busyTimeout;
    const qint64 today = dayOf(at);
    const double wanted = retention;
    QMetaObject::invokeMethod(
        w, [w, path, at, today, timeout, wanted] { w->open(path, at, today, timeout, wanted); },
        Qt::QueuedConnection);
}

void AnswerHistory::setDesiredRetention(double wanted)
{
    // The value is clamped first, so a value clamped to the current one posts nothing to the
    // writer.
    wanted = ReviewScheduler::boundedRetention(wanted);
    if (wanted == retention)
        return;
    retention = wanted;
    AnswerHistoryWriter *w = writer.get();
    QMetaObject::invokeMethod(
        w, [w, wanted] { w->setRetention(wanted); }, Qt::QueuedConnection);
}

double AnswerHistory::desiredRetention() const
{
    return retention;
}

ReviewScheduler AnswerHistory::scheduler() const
{
    return writer.get()->scheduler();
}

bool AnswerHistory::isFitting() const
{
    return fits.loadAcquire() > 0;
}

QString AnswerHistory::path() const
{
    return filePath;
}

void AnswerHistory::setClock(Clock clock)
{
    currentClock = std::move(clock);
}

QDateTime AnswerHistory::now() const
{
    return currentClock ? currentClock() : QDateTime::currentDateTime();
}

qint64 AnswerHistory::dayOf(const QDateTime &time)
{
    // Days are Julian day numbers of the local date, so an answer just after local midnight
    // belongs to the new day.
    return time.toLocalTime().date().toJulianDay();
}

void AnswerHistory::record(const QString &word, Direction direction, Exercise exercise, bool right,
                           bool firstAttempt)
{
    // Time and day come from one reading of the clock, so they always agree.
    const QDateTime time = now();
    AnswerHistoryWriter::Answer answer;
    answer.word = word;
    answer.direction = direction;
    answer.exercise = exercise;
    answer.right = right;
    answer.firstAttempt = firstAttempt;
    answer.time = time.toMSecsSinceEpoch();
    answer.day = dayOf(time);
    writer.get()->append(answer);
}

bool AnswerHistory::takeBackLast()
{
    // Once finished, nothing more is taken back.
    if (finished)
        return false;
    AnswerHistoryWriter *w = writer.get();
    AnswerHistoryWriter::Undo undo;
    bool written = false;
    if (!w->takeBackLast(undo, written))
        return false;
    // It may be in a write under way: the writer deletes it once that write has ended.
    if (written)
        QMetaObject::invokeMethod(
            w, [w, undo] { w->dropWritten(undo); }, Qt::QueuedConnection);
    return true;
}

void AnswerHistory::renameWord(Direction direction, const QString &oldWord, const QString &newWord)
{
    // Renaming in memory happens at once, so queries made right after already see the new name;
    // the file follows on the writer's thread.
    if (finished || oldWord == newWord)
        return;
    AnswerHistoryWriter *w = writer.get();
    w->renameInMemory(direction, oldWord, newWord);
    QMetaObject::invokeMethod(
        w, [w, direction, oldWord, newWord] { w->renameWritten(direction, oldWord, newWord); },
        Qt::QueuedConnection);
}

// Posted without waiting, so the end of a pass does not hold up the window.
void AnswerHistory::endPass()
{
    AnswerHistoryWriter *w = writer.get();
    QMetaObject::invokeMethod(
        w, [w] { w->write(); }, Qt::QueuedConnection);
}

void AnswerHistory::flush()
{
    if (finished)
        return; // nothing is written after the end
    AnswerHistoryWriter *w = writer.get();
    waitForWriter([w] { w->write(); });
    // What went wrong meanwhile is told now, not at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void AnswerHistory::finish()
{
    if (finished)
        return;
    // It is set before the wait, so takeBackLast(), renameWord() and flush() do nothing from here
    // on.
    finished = true;
    AnswerHistoryWriter *w = writer.get();
    waitForWriter([w] { w->finish(); });
}

bool AnswerHistory::isLoaded() const
{
    return writer.get()->isLoaded();
}

void AnswerHistory::readStatistics()
{
    AnswerHistoryWriter *w = writer.get();
    const QString path = filePath;
    const qint64 today = dayOf(now());
    // This object outlives the task: its destructor waits for the writer's tasks. What the task
    // posts back is dropped should this object be gone by then.
    QMetaObject::invokeMethod(
        w,
        [this, w, path, today] {
            // Pending answers are written first, so the statistics read from the file include
            // them. The path and day are those at the time of the call.
            w->write();
            const HistoryStatistics statistics = HistoryStatistics::read(path, today);
            QMetaObject::invokeMethod(
                this, [this, statistics] { emit statisticsRead(statistics); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

int AnswerHistory::waits() const
{
    // This counts the blocking waits made from this side plus those the writer counts while
    // loading.
    return writerWaits + writer.get()->loadWaits();
}

int AnswerHistory::busyWaits() const
{
    return writer.get()->busyWaits();
}

ReviewState AnswerHistory::review(const QString &word, Direction direction) const
{
    return writer.get()->review(word, direction);
}

QStringList AnswerHistory::dueWords(Direction direction) const
{
    return writer.get()->dueWords(direction, dayOf(now()));
}

std::optional<bool> AnswerHistory::firstAnswerToday(const QString &word, Direction direction) const
{
    return writer.get()->firstAnswer(dayOf(now()), word, direction);
}

QStringList AnswerHistory::missedToday(Direction direction) const
{
    return writer.get()->missed(dayOf(now()), direction);
}

bool AnswerHistory::isReadOnly() const
{
    return writer.get()->isReadOnly();
}

void AnswerHistory::setBusyTimeout(int milliseconds)
{
    busyTimeout = milliseconds;
}

void AnswerHistory::report(HistoryFile::Problem kind, const QString &detail)
{
    // Each kind is told once in this object's life; a later problem of the same kind is dropped
    // even with a different detail.
    if (told.contains(kind))
        return;
    told.insert(kind);
    switch (kind) {
    case HistoryFile::Damaged:
        emit problem(
            tr("Файл истории ответов повреждён.\nОн сохранён как %1, начата новая история.")
                .arg(QDir::toNativeSeparators(detail)));
        break;
    case HistoryFile::Newer:
        emit problem(tr("История ответов записана более новой версией программы.\nОна открыта "
                        "только для чтения, новые ответы не сохраняются."));
        break;
    case HistoryFile::NotOurs:
        emit problem(tr("Файл истории ответов %1 — ссылка или файл другой программы.\nОн "
                        "оставлен без изменений, новые ответы не сохраняются.")
                         .arg(QDir::toNativeSeparators(detail)));
        break;
    case HistoryFile::Repaired:
        emit problem(tr("В истории ответов были невозможные значения.\nСостояние слов "
                        "восстановлено по самим ответам."));
        break;
    case HistoryFile::CannotSave:
        emit problem(tr("Историю ответов не удаётся сохранить:\n%1\nУпражнения можно продолжать.")
                         .arg(detail));
        break;
    }
}

void AnswerHistory::waitForWriter(const std::function<void()> &task)
{
    // A blocking call from the writer's own thread would wait for itself.
    if (writer.isCurrent()) {
        task();
    } else {
        ++writerWaits;
        // Each blocking wait from another thread is counted, and waits() reports the total.
        QMetaObject::invokeMethod(writer.get(), task, Qt::BlockingQueuedConnection);
    }
}
