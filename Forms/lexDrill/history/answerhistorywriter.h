#ifndef MEMORANT_ANSWERHISTORYWRITER_H
#define MEMORANT_ANSWERHISTORYWRITER_H

#include "dayfirstanswers.h"
#include "memoryfit.h"
#include "reviewscheduler.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <vector>

class QSqlDatabase;
class QSqlError;

// The database side of the answer history. It lives on the history's own thread, where it opens
// the database, reads the review boxes and writes the answers that wait; only open(), write() and
// close() touch SQL and they run on that thread alone. The queue and the boxes are shared with the
// history's thread under one mutex that is never held during SQL, so recording never waits.
class AnswerHistoryWriter : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        QString word;
        int direction = 0;
        int exercise = 0;
        bool right = false;
        bool firstAttempt = false;
        qint64 time = 0; // milliseconds since the epoch, UTC
        qint64 day = 0;
    };
    enum Problem { Damaged, Newer, CannotSave, NotOurs, Repaired };
    Q_ENUM(Problem)
    // Answers kept while they cannot be written; beyond that the oldest go.
    static constexpr int maximumWaiting = 1000000;

    explicit AnswerHistoryWriter(QObject *parent = nullptr);
    ~AnswerHistoryWriter() override;

    // Starts a fit of the memory model on another thread: the answers of each word, the
    // parameters in use and the number of answers they come from. Set before open().
    using FitStarter = std::function<void(std::vector<MemoryFit::Card> cards,
                                          const MemoryModel::Parameters &current, qint64 answers)>;
    void setFitStarter(FitStarter starter);

    // Any thread.
    void append(Answer answer);
    // The scheduler in use: the model's parameters and the desired retention.
    ReviewScheduler scheduler();
    // Called before open() is queued, so that review() waits for the boxes it reads.
    void beginOpen();
    // Both wait while the boxes are being read.
    ReviewState review(const QString &word, int direction);
    // The words of direction due on today or before; none before the boxes are read.
    QStringList dueWords(int direction, qint64 today);
    bool isReadOnly();
    // Whether the first answer on day to word in direction was right, as far as the boxes have
    // been read; never waits.
    std::optional<bool> firstAnswer(qint64 day, const QString &word, int direction);
    // Whether the boxes have been read; never waits.
    bool isLoaded();
    // How often review() or isReadOnly() had to wait for the boxes.
    int loadWaits();
    // How often the database was waited for in vain while another program held it: each such
    // wait lasts the busy timeout.
    int busyWaits() const { return busyWaitCount.loadRelaxed(); }

    // The writer's thread.
    void open(const QString &path, const QDateTime &now, int busyTimeout, double retention);
    // The due days follow the new retention, in memory and in the database.
    void setRetention(double retention);
    // A fit has ended: its parameters replace those in use when they predict the held-out
    // answers better, and every word's state is played again from its answers with them.
    void adopt(const MemoryFit::Result &result, qint64 answers);
    void write();
    void close();
    // The last write, at the end of the program: waits for another program that holds the
    // database only when the write before did not already wait in vain. Nothing is written after.
    void finish();

Q_SIGNALS:
    // The boxes have been read (or could not be).
    void loadFinished();
    // detail: the file's new name, the database's error text, or the file
    // that is not the program's.
    void problem(AnswerHistoryWriter::Problem kind, const QString &detail);

private:
    using Key = QPair<QString, int>;
    using States = QHash<Key, ReviewState>;

    bool connectDatabase();
    bool openConnection(bool readOnlyConnection, QSqlError &error);
    void closeConnection();
    void becomeReadOnly();
    // Another program's file, or a link: left alone, and the answers stay in memory.
    void refuseFile();
    // Whether the tables of the open file are the history's (or none yet).
    bool isOurs(int version, QSqlError &error);
    bool prepare(QSqlError &error);
    bool hasHeader() const;
    bool isDamaged(QSqlError &error);
    bool moveAside();
    bool migrate(bool &later, QSqlError &error);
    bool store(const std::deque<Answer> &batch, QSqlError &error);
    // Reads the parameters and the retention the due days were computed for, and brings the
    // database to the parameters and retention in use.
    bool readModel(QSqlError &error);
    bool writeModel(const QList<QPair<QString, QVariant>> &values, QSqlError &error);
    // Replays every answer with the scheduler in use, in a transaction of its own.
    bool replayAll(QSqlError &error);
    // Writes every word's due day for the retention in use.
    bool rewriteDue(QSqlError &error);
    // The states of the database, those with impossible values played again from the answers.
    States readStates();
    // Reads every row, mending each; repaired gets the words whose row had to change.
    void readRows(States &found, QList<Key> &repaired);
    bool writeStates(const States &found, const QList<Key> &keys, QSqlError &error);
    // Runs work in a write transaction, committed when it succeeds and rolled back otherwise.
    bool inTransaction(const std::function<bool(const QSqlDatabase &, QSqlError &)> &work,
                       QSqlError &error);
    // Starts a fit when the history has grown enough since the last one.
    void considerFit();
    void finishLoading(const States &found, bool keepKnown);
    void giveBack(std::deque<Answer> &batch);
    void failed(const QSqlError &error);
    void stopWaiting();

    // Shared with the history's thread.
    QMutex mutex;
    QWaitCondition loaded;
    std::deque<Answer> queue;
    States states;
    ReviewScheduler current;
    std::vector<Answer> recordedWhileLoading;
    // The first answers of the day, those read at open() and those appended.
    DayFirstAnswers firstAnswers;
    bool loading = false;
    bool readOnly = false;
    int waitsForLoad = 0;
    QAtomicInt busyWaitCount;

    // The writer's thread only.
    QString filePath;
    QDateTime openedAt;
    int busyTimeout = 3000;
    QString baseName;
    QString connectionName;
    int connections = 0;
    bool connected = false;
    // The last attempt to write found the database held by another program.
    bool lastBusy = false;
    bool finished = false;
    double wantedRetention = MemoryModel::defaultRetention;
    FitStarter startFit;
    bool fitting = false;
    qint64 answerCount = 0;
    // A fit is tried once the history holds this many answers.
    qint64 nextFitAt = 0;
};

#endif
