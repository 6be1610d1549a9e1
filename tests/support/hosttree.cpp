/*
 * Builds a temporary installed tree for a test and makes its bin/release folder the working
 * directory, with a default settings file already in place. Files are added by path relative to
 * the root, and their parent folders are made as needed. The destructor switches back to the
 * directory that was current at construction.
 */
#include "hosttree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// previous is read in the initialiser list, before the constructor body changes the current
// directory.
HostTree::HostTree() : previous(QDir::currentPath())
{
    QDir().mkpath(bin());
    writeSettings(defaultSettings());
    QDir::setCurrent(bin());
}

HostTree::~HostTree()
{
    // The body runs before the members are destroyed, so the working directory has left the tree
    // by the time dir removes it.
    QDir::setCurrent(previous);
}

QString HostTree::root() const
{
    return dir.path() + QLatin1Char('/');
}

QString HostTree::bin() const
{
    return root() + QStringLiteral("bin/release");
}

QByteArray HostTree::defaultSettings() const
{
    // The news go to a closed port on this machine, never to a name that needs a lookup.
    return "userName tester\ncalc office%_%--calc\nmainDir " + root().toUtf8() +
           "\nnewsHost 127.0.0.1:1\n";
}

void HostTree::writeSettings(const QByteArray &content)
{
    addFile(QStringLiteral("bin/release/settings"), content);
}

QString HostTree::addFile(const QString &relative, const QByteArray &content)
{
    const QString path = root() + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // If the file cannot be opened, nothing is written, but the path is still returned.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return path;
}

QString HostTree::copyFile(const QString &from, const QString &relative)
{
    const QString path = root() + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(path);
    QFile::copy(from, path);
    return path;
}
