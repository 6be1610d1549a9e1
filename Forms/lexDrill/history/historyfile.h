#ifndef MEMORANT_HISTORYFILE_H
#define MEMORANT_HISTORYFILE_H

#include <QAtomicInt>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class QSqlDatabase;
class QSqlError;
class ReviewScheduler;

// The answer history's database file and its one connection: made, checked, moved aside when
// damaged, taken to the current version, or left alone when it is another program's or of a later
// version. Everything but busyWaits() runs on the history's writer thread alone.
class HistoryFile
{
    Q_GADGET

public:
    // What the learner is told of, once per kind and session.
    enum Problem { Damaged, Newer, CannotSave, NotOurs, Repaired };
    Q_ENUM(Problem)
    // detail: the file's new name, the database's error text, or the file that is not the
    // program's.
    using Reporter = std::function<void(Problem kind, const QString &detail)>;

    HistoryFile();
    ~HistoryFile();
    HistoryFile(const HistoryFile &) = delete;
    HistoryFile &operator=(const HistoryFile &) = delete;

    void setReporter(Reporter reporter);

    // Leaves the file open before, then opens path (creating, migrating, or moving a damaged file
    // aside; a migration replays the answers with replaying). False when it could not be opened;
    // true when it is open, read-only, or refused (neither connected nor writable then).
    bool open(const QString &path, const QDateTime &now, int busyTimeout,
              const ReviewScheduler &replaying);
    // Tries again to open the file of the last open(); false when there is none or it fails.
    bool reopen(const ReviewScheduler &replaying);
    void close();

    QString path() const { return filePath; }
    bool isConnected() const { return connected; }
    // A later version's file, another program's, or a link: never written to.
    bool isReadOnly() const { return readOnly; }
    QSqlDatabase database() const;

    // Runs work in a write transaction, committed when it succeeds and rolled back otherwise.
    bool inTransaction(const std::function<bool(const QSqlDatabase &, QSqlError &)> &work,
                       QSqlError &error);
    // A write went wrong: a busy database is tried again at the next pass; anything else closes
    // the connection, so that the next attempt starts afresh, and is reported.
    void failed(const QSqlError &error);
    // A write has succeeded.
    void succeeded() { lastBusy = false; }
    // The program is ending: it waits once at most for another program that holds the database,
    // and not at all when the last write already waited in vain.
    void stopWaitingWhenBusy();

    // Tells the learner through the reporter.
    void report(Problem kind, const QString &detail);

    // How often the database was waited for in vain while another program held it; any thread.
    int busyWaits() const { return busyWaitCount.loadRelaxed(); }

private:
    bool connectDatabase(const ReviewScheduler &replaying);
    void stopWaiting();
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
    bool migrate(const ReviewScheduler &replaying, bool &later, QSqlError &error);

    Reporter reporter;
    QString filePath;
    QDateTime openedAt;
    int busyTimeout = 3000;
    QString baseName;
    QString connectionName;
    int connections = 0;
    bool connected = false;
    bool readOnly = false;
    // The last attempt to write found the database held by another program.
    bool lastBusy = false;
    QAtomicInt busyWaitCount;
};

#endif
