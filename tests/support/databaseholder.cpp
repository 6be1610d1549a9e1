/*
 * Opens a named SQLite connection of its own and starts a write or exclusive transaction that it
 * keeps open. release(), which the destructor also calls, rolls the transaction back, closes the
 * connection and removes it from Qt's registry.
 */
#include "databaseholder.h"

#include "queryrows.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

DatabaseHolder::DatabaseHolder(const QString &path, Lock lock)
{
    // A running count gives each holder a distinct connection name, so several holders can keep
    // files busy at once.
    static int holders = 0;
    name = QStringLiteral("another program %1").arg(++holders);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(path);
    if (!database.open()) {
        qWarning() << "another program:" << database.lastError().text();
        return;
    }
    QSqlQuery query(database);
    const QString begin =
        lock == Exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE");
    holding = query.exec(begin);
    if (!holding)
        qWarning() << "another program:" << begin << query.lastError().text();
}

DatabaseHolder::~DatabaseHolder()
{
    release();
}

QStringList DatabaseHolder::rows(const QString &sql) const
{
    return QueryRows::on(name, sql);
}

bool DatabaseHolder::release()
{
    // An empty name means the holder was already released, so a second call does nothing and
    // returns false.
    if (name.isEmpty())
        return false;
    bool rolledBack = false;
    {
        QSqlDatabase database = QSqlDatabase::database(name, false);
        if (holding) {
            QSqlQuery query(database);
            rolledBack = query.exec(QStringLiteral("ROLLBACK"));
            if (!rolledBack)
                qWarning() << "another program: ROLLBACK" << query.lastError().text();
        }
        database.close();
    }
    // The QSqlDatabase handle has left scope by now; Qt warns when a connection still in use is
    // removed.
    QSqlDatabase::removeDatabase(name);
    name.clear();
    holding = false;
    return rolledBack;
}
