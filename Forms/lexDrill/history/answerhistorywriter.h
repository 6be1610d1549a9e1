#ifndef MEMORANT_ANSWERHISTORYWRITER_H
#define MEMORANT_ANSWERHISTORYWRITER_H

#include "history/dayfirstanswers.h"
#include "history/historyfile.h"
#include "history/modelupkeep.h"
#include "history/reviewscheduler.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

// The database side of the answer history. It lives on the history's own thread, where it opens
// the database (its HistoryFile), keeps the memory model (its ModelUpkeep), reads the review boxes
// and writes the answers that wait; only open(), write() and close() touch SQL and they run on
// that thread alone. The queue and the boxes are shared with the history's thread under one mutex
// that is never held during SQL, so recording never waits.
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
        // The open() it was recorded after: the file it belongs to.
        int file = 0;
        // Numbers the answers of the session in the order they were recorded, from 1.
        qint64 serial = 0;
    };
    // What taking back the last answer recorded needs: its number, and the memory of its word
    // and its day's first answers as they were before it.
    struct Undo
    {
        qint64 serial = 0;
        QString word;
        int direction = 0;
        // The word had a state before the answer; before is that state.
        bool known = false;
        ReviewState before;
        bool right = true;
    };
    // Answers kept while they cannot be written; beyond that the oldest go.
    static constexpr int maximumWaiting = 1000000;

    explicit AnswerHistoryWriter(QObject *parent = nullptr);
    ~AnswerHistoryWriter() override;

    // Set before open().
    void setFitStarter(ModelUpkeep::FitStarter starter);

    // Any thread.
    void append(Answer answer);
    // Takes back the last answer appended, unless it was taken back already, or recorded while
    // the boxes were read: it leaves the queue if it waits there, its word's box and first answer
    // of the day are as before it. True when it was taken back; then written tells whether it
    // may have left the queue already, for dropWritten() to delete it.
    bool takeBackLast(Undo &undo, bool &written);
    // The writer's thread: the answer of undo leaves the queue, or the database when it was
    // written, and its word's row of memory there is as before it.
    void dropWritten(const Undo &undo);
    // Any thread: the word oldWord of direction is now spelt newWord. Its answers that wait, its
    // memory and its answers of the day follow at once; renameWritten() then renames it in the
    // database. A spelling that has a history already is merged with it (HistoryRename); the last
    // answer can then no longer be taken back.
    void renameInMemory(int direction, const QString &oldWord, const QString &newWord);
    // The writer's thread: the answers and the memory of oldWord in the database go to newWord
    // in one transaction, and the memory held here follows the database's.
    void renameWritten(int direction, const QString &oldWord, const QString &newWord);
    // The scheduler in use: the model's parameters and the desired retention.
    ReviewScheduler scheduler();
    // Called before each open() is queued, so that review() waits for the boxes it reads and the
    // answers recorded from now on go to the file it opens.
    void beginOpen();
    // Both wait while the boxes are being read.
    ReviewState review(const QString &word, int direction);
    // The words of direction due on today or before; none before the boxes are read.
    QStringList dueWords(int direction, qint64 today);
    bool isReadOnly();
    // Whether the first answer on day to word in direction was right, as far as the boxes have
    // been read; never waits.
    std::optional<bool> firstAnswer(qint64 day, const QString &word, int direction);
    // The words of direction answered wrong at least once on day, as far as the boxes have been
    // read; never waits.
    QStringList missed(qint64 day, int direction);
    // Whether the boxes have been read; never waits.
    bool isLoaded();
    // How often review() or isReadOnly() had to wait for the boxes.
    int loadWaits();
    // How often the database was waited for in vain while another program held it: each such
    // wait lasts the busy timeout.
    int busyWaits() const { return file.busyWaits(); }

    // The writer's thread. today: the learner's day at now.
    void open(const QString &path, const QDateTime &now, qint64 today, int busyTimeout,
              double retention);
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
    // The boxes of the file opened last have been read (or could not be), or read again.
    void loadFinished();
    // The due days in memory follow a new desired retention; the database's follow after.
    void dueDaysMoved();
    void problem(HistoryFile::Problem kind, const QString &detail);

private:
    using Key = QPair<QString, int>;
    using States = QHash<Key, ReviewState>;

    // After the file has been opened (or not): a file that takes no answers drops those that wait
    // for it, and the model of a writable one is read.
    bool opened(bool connected);
    // Writes the answers recorded before this open() into the file the writer leaves.
    void leave(std::deque<Answer> &batch);
    bool store(const std::deque<Answer> &batch, QSqlError &error);
    // The states of the database, those with impossible values played again from the answers.
    States readStates();
    // Reads every row, mending each; repaired gets the words whose row had to change.
    void readRows(States &found, QList<Key> &repaired);
    bool writeStates(const States &found, const QList<Key> &keys, QSqlError &error);
    void considerFit();
    // The boxes of the file of open() number have been read.
    void finishLoading(int number, const States &found);
    // Boxes read late, after the file could not be opened at first: what this session has moved
    // already stays as it is.
    void addLate(const States &found);
    // Moves the answers of the file open now, which wait at the front of the queue, to batch.
    void takeAnswers(std::deque<Answer> &batch, int number);
    void giveBack(std::deque<Answer> &batch);
    void setScheduler(const ReviewScheduler &scheduler);

    // Shared with the history's thread.
    QMutex mutex;
    // A standard one rather than Qt's, whose waits ThreadSanitizer cannot follow: this one
    // unlocks and locks the mutex through QMutex's own calls.
    std::condition_variable_any loaded;
    std::deque<Answer> queue;
    States states;
    ReviewScheduler current;
    std::vector<Answer> recordedWhileLoading;
    // How many times open() was asked for (the history's thread), how many the writer has begun
    // and how many it has read the boxes of (the writer's thread): the boxes are being read while
    // fileLoaded < opensAsked.
    int opensAsked = 0;
    int fileOpened = 0;
    int fileLoaded = 0;
    // The file the writer has open takes no answers: written by the writer's thread alone.
    bool refusing = false;
    // The first answers of the day, those read at open() and those appended.
    DayFirstAnswers firstAnswers;
    // The last answer appended, while it can be taken back, and whether it was its word's first
    // answer of the day.
    std::optional<Undo> last;
    bool lastWasFirst = false;
    qint64 serials = 0;
    int waitsForLoad = 0;

    // The writer's thread only.
    HistoryFile file;
    ModelUpkeep upkeep;
    qint64 openedOn = 0;
    bool finished = false;
    // The last answers written, by number, with their rows in the answers: the one taken back
    // may be written before the writer hears of it, with others after it.
    std::deque<std::pair<qint64, qint64>> writtenRows;
    static constexpr size_t rowsKept = 64;
};

#endif
