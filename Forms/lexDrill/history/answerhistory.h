#ifndef MEMORANT_ANSWERHISTORY_H
#define MEMORANT_ANSWERHISTORY_H

#include "history/historyfile.h"
#include "history/historyschema.h"
#include "history/historystatistics.h"
#include "history/reviewscheduler.h"
#include "workerthread.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AnswerHistoryWriter;

// The learner's answers across sessions, kept in an SQLite database of the user's own, and the
// memory of every (word, direction) answered so far, with the day it is due again.
//
// Recording returns at once: answers wait in memory and a thread of the history's own writes
// them in one transaction at the end of every pass (or at flush()), with a synchronous commit, so
// that a finished pass survives the program being killed or the machine losing power.
//
// The database's layout is HistorySchema's.
//
// Once the history holds enough answers, the memory model's parameters are fitted to them on a
// thread of their own, and fitted again whenever the history has grown by a fifth; a fit is used
// only when it predicts the latest answers better than the parameters in use.
class AnswerHistory : public QObject
{
    Q_OBJECT
    // For those who see the history only as an object: the plug-in's host and its tests.
    Q_PROPERTY(double desiredRetention READ desiredRetention)

public:
    enum Direction { Forward = 0, Back = 1 };
    enum Exercise { Choice = 0, Recall = 1, Typing = 2 };
    static constexpr int schemaVersion = HistorySchema::version;

    using Clock = std::function<QDateTime()>;

    explicit AnswerHistory(QObject *parent = nullptr);
    // Finishes (unless finish() has), then stops the writer.
    ~AnswerHistory() override;

    // The database of userName in the per-user data folder; the name keeps only characters that
    // are safe in a file name.
    static QString defaultPath(const QString &userName);
    // The name of that database in the data folder, for those who only read it.
    static QString fileName(const QString &userName);
    // The program's per-user data folder, the one the launcher keeps its working folder in.
    static QString dataFolder();
    // Moves the history at from, with its log, to to when to holds none yet; a link, or anything
    // but a plain file, stays where it is.
    static void moveOlderFile(const QString &from, const QString &to);

    // Opens (creating, migrating, or moving a damaged file aside) on the writer thread, and reads
    // the review boxes. Returns at once; reviewsLoaded() tells when the boxes are there.
    void open(const QString &path);
    // The share of words the learner wants to still know when they come back, brought within
    // MemoryModel's range (0.70 to 0.99): the due days follow it, and dueDaysMoved() tells when
    // those in memory have. Before or after open(). The history is the one owner of this value;
    // the trainer hands it over when the settings are saved, and the statistics window shows it.
    void setDesiredRetention(double retention);
    double desiredRetention() const;
    // The scheduler in use: the model's parameters and the desired retention.
    ReviewScheduler scheduler() const;
    // Whether a fit of the model runs now; tests wait for its end.
    bool isFitting() const;
    QString path() const;
    // The local time; tests give a clock of their own before open().
    void setClock(Clock clock);
    QDateTime now() const;
    // The learner's day for a time: its local Julian day number.
    static qint64 dayOf(const QDateTime &time);

    // One judged answer. Returns at once; the box of the word moves at once in memory.
    void record(const QString &word, Direction direction, Exercise exercise, bool right,
                bool firstAttempt);
    // Takes back the last answer recorded, once: it is not kept (it leaves the answers waiting,
    // or the database when it was written already), and its word's memory state and first answer
    // of the day are as they were before it. False when there is none to take back (taken back
    // already, or recorded while the states were being read). Returns at once.
    bool takeBackLast();
    // The learner corrected the spelling of a word of direction: its answers and its memory are
    // newWord's from now on, at once in memory and in the database in one transaction (by the
    // writer, in turn with the answers). A spelling that was answered as well is merged with it:
    // the answers of both are one word's, in the order given, and its memory is what they give
    // played again (HistoryRename). A deleted word needs nothing here: its answers stay, and the
    // due counts take only the words of the tables (WordPass::dueCount()). Returns at once.
    void renameWord(Direction direction, const QString &oldWord, const QString &newWord);
    // A pass has ended: the writer writes the waiting answers now. Returns at once.
    void endPass();
    // Waits until every answer recorded so far has been written, or could not be.
    void flush();
    // The program ends: writes what waits and closes the database. Waits once at most for
    // another program that holds the database, not at all when the last write found it held.
    // Nothing is written after.
    void finish();

    // Whether the review boxes have been read since open(). Never waits.
    bool isLoaded() const;
    // The box of a word; a new state when it was never answered or the history is not open.
    // Waits while the boxes are being read: the window asks only once isLoaded().
    ReviewState review(const QString &word, Direction direction) const;
    // The words of direction due today or before, as far as the boxes have been read; never
    // waits.
    QStringList dueWords(Direction direction) const;
    // Whether the first answer of today to word in direction, in any exercise, was right; nothing
    // when it has not been answered today. Never waits: the answers of this session count at
    // once, those given earlier today once isLoaded().
    std::optional<bool> firstAnswerToday(const QString &word, Direction direction) const;
    // The words of direction answered wrong at least once today, in any exercise. Never waits,
    // as firstAnswerToday().
    QStringList missedToday(Direction direction) const;
    // True when the history cannot keep new answers (a database of a later version). Waits as
    // review() does.
    bool isReadOnly() const;

    // Writes what waits, then reads the statistics of the database, both on the writer's
    // thread; statisticsRead() brings them. Returns at once.
    void readStatistics();

    // How often a caller of this object has waited for the writer: flush(), finish(), review()
    // and isReadOnly() while the boxes were read.
    int waits() const;
    // How often the writer waited in vain for another program that held the database.
    int busyWaits() const;

    // How long a write waits for another program that holds the database before it gives up until
    // the next pass; tests shorten it. Before open().
    void setBusyTimeout(int milliseconds);

Q_SIGNALS:
    // Something the user must be told, once per kind and session: the database was damaged and
    // moved aside, it is of a later version, or answers cannot be saved.
    void problem(const QString &text);
    // The review boxes have been read.
    void reviewsLoaded();
    // The due days held in memory follow a new desired retention (setDesiredRetention()).
    void dueDaysMoved();
    void statisticsRead(const HistoryStatistics &statistics);
    // A fit of the model has ended, used or not.
    void fitFinished(bool used);

private:
    void report(HistoryFile::Problem kind, const QString &detail);
    // Runs task on the writer's thread and waits for it.
    void waitForWriter(const std::function<void()> &task);

    Clock currentClock;
    QString filePath;
    int busyTimeout = 3000;
    double retention = MemoryModel::defaultRetention;
    int writerWaits = 0;
    QAtomicInt fits;
    bool finished = false;
    QSet<HistoryFile::Problem> told;
    WorkerThread<AnswerHistoryWriter> writer;
    // Declared after the writer, so that it stops first: a fit's end goes to the writer.
    WorkerThread<QObject> fitter;
};

#endif
