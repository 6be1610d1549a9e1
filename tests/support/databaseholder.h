#ifndef MEMORANT_TESTS_DATABASEHOLDER_H
#define MEMORANT_TESTS_DATABASEHOLDER_H

#include <QString>
#include <QStringList>

// Another program that holds an SQLite database: a connection of its own that begins a
// transaction and keeps it until release() or its end, so that the program under test finds the
// file busy. Writing takes the write lock alone (BEGIN IMMEDIATE): others may still read, as
// beside another copy of this program that is writing its answers. Exclusive keeps readers out
// too (BEGIN EXCLUSIVE).
class DatabaseHolder
{
public:
    enum Lock { Writing, Exclusive };

    explicit DatabaseHolder(const QString &path, Lock lock = Writing);
    ~DatabaseHolder();
    DatabaseHolder(const DatabaseHolder &) = delete;
    DatabaseHolder &operator=(const DatabaseHolder &) = delete;

    // Whether the lock was taken; the reason is printed when it was not.
    bool held() const { return holding; }
    // The rows a query on the holder's own connection gives, inside its transaction, each as its
    // values joined by '|'.
    QStringList rows(const QString &sql) const;
    // Lets go: the transaction is rolled back and the connection closed. True when the rollback
    // went through.
    bool release();

private:
    QString name;
    bool holding = false;
};

#endif
