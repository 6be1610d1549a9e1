#ifndef MEMORANT_TESTS_HOSTTREE_H
#define MEMORANT_TESTS_HOSTTREE_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away installed tree: <root>/bin/release is made the working directory (the program
// reads "./settings" and "../../..." from there) and is left again on destruction.
class HostTree
{
public:
    HostTree();
    ~HostTree();

    QString root() const; // ends with '/'
    QString bin() const;
    // The environment file "./settings"; the default names a user, a command and this root.
    void writeSettings(const QByteArray &content);
    QByteArray defaultSettings() const;
    QString addFile(const QString &relative, const QByteArray &content);
    QString copyFile(const QString &from, const QString &relative);

private:
    QTemporaryDir dir;
    QString previous;
};

#endif
