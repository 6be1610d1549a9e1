#ifndef MEMORANT_SQLITERESULT_H
#define MEMORANT_SQLITERESULT_H

class QSqlError;

// What an error of the SQLite driver means for the answer history: SQLite's primary result code
// (an extended code keeps it in its low byte) and the few cases the history tells apart.
class SqliteResult
{
public:
    enum Code {
        Error = 1, // among others, a table without the columns asked for
        Busy = 5,
        Locked = 6,
        ReadOnly = 8,
        Corrupt = 11,
        CantOpen = 14,
        NotADatabase = 26,
    };

    // The primary result code, or -1 when the error carries none.
    static int primaryCode(const QSqlError &error);
    // Another program holds the database beyond the busy timeout: it lets go soon.
    static bool isBusy(const QSqlError &error);
    // The file is damaged or is not a database at all.
    static bool isDamaged(const QSqlError &error);
    // The file cannot be opened, or read, where it lies: among others, a database written ahead
    // whose shared index SQLite can neither open nor make in a folder closed for writing.
    static bool isOutOfReach(const QSqlError &error);
};

#endif
