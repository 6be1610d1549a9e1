#ifndef MEMORANT_TESTS_QUERYROWS_H
#define MEMORANT_TESTS_QUERYROWS_H

#include <QChar>
#include <QString>
#include <QStringList>

// What a query gives, as the tests compare it: each row as its values joined by separator, or
// one row "error: ..." when the database cannot be opened or the query fails.
class QueryRows
{
public:
    // On the open connection of that name.
    static QStringList on(const QString &connection, const QString &sql,
                          QChar separator = QLatin1Char('|'));
    // On the database at path, through a connection of its own, opened with options (such as
    // QSQLITE_OPEN_READONLY) and closed again.
    static QStringList at(const QString &path, const QString &sql,
                          QChar separator = QLatin1Char('|'), const QString &options = QString());
};

#endif
