/*
 * Gives each test a QTemporaryDir and writes files or folders under it by relative path, creating
 * parent folders as needed.
 */
#include "dictionaryfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DictionaryFolder::add(const QString &relative, const QByteArray &bytes)
{
    const QString file = dir.filePath(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    // Truncate overwrites a file added twice.
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
    return file;
}

QString DictionaryFolder::makeDir(const QString &relative)
{
    const QString folder = dir.filePath(relative);
    QDir().mkpath(folder);
    return folder;
}
