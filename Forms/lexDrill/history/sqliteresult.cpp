/*
 * Sorts a SQLite driver error into the history's cases, each test reducing the native code to its
 * primary code first.
 */
#include "history/sqliteresult.h"

#include <QSqlError>

int SqliteResult::primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // For example a native code of 261 masks to 5, Busy; text that is no number gives -1.
    return ok ? code & 0xff : -1;
}

bool SqliteResult::isBusy(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == Busy || code == Locked;
}

bool SqliteResult::isDamaged(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == Corrupt || code == NotADatabase;
}

bool SqliteResult::isOutOfReach(const QSqlError &error)
{
    const int code = primaryCode(error);
    return code == CantOpen || code == ReadOnly;
}
