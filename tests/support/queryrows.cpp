/*
 * Runs SQL and flattens each result row into one string, so tests can compare plain string lists.
 * Failures become a single "error: " row. on uses an existing named connection. at opens its own
 * SQLite connection to a file, runs the query through on, then closes and removes that connection.
 */
#include "queryrows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QStringList QueryRows::on(const QString &connection, const QString &sql, QChar separator)
{
    // The second argument false leaves the connection as it is, so a connection that is not open
    // yields the error row.
    QSqlDatabase database = QSqlDatabase::database(connection, false);
    QSqlQuery query(database);
    if (!database.isOpen() || !query.exec(sql))
        return {QStringLiteral("error: ") + query.lastError().text()};
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << values.join(separator);
    }
    return rows;
}

QStringList QueryRows::at(const QString &path, const QString &sql, QChar separator,
                          const QString &options)
{
    // A counter gives every call a fresh connection name, so calls never reuse or collide with one
    // another's connection.
    static int connections = 0;
    const QString name = QStringLiteral("query-rows-%1").arg(++connections);
    QStringList rows;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        database.setConnectOptions(options);
        rows = database.open()
                   ? on(name, sql, separator)
                   : QStringList{QStringLiteral("error: ") + database.lastError().text()};
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}
