/*
 * Takes a file's fingerprint, that is its size, its modification time in milliseconds and the
 * SHA-256 of its bytes, either by opening a path or from bytes in memory, so that the two can be
 * compared with ==.
 */
#include "vocabulary/fileseen.h"

#include "vocabulary/dictionaryreader.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

FileSeen FileSeen::of(const QString &path)
{
    QFile file;
    if (DictionaryReader::openRegular(file, QFile::encodeName(path)) != DictionaryReader::Opened)
        return FileSeen();
    // The time comes from the open descriptor, so it belongs to the same opened file whose bytes
    // are hashed.
    const qint64 modified = modifiedOf(file.handle());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return FileSeen();
    FileSeen seen;
    seen.size = file.size();
    seen.modified = modified;
    seen.hash = hash.result();
    return seen;
}

qint64 FileSeen::modifiedOf(int descriptor)
{
    struct stat status = {};
    if (fstat(descriptor, &status) != 0)
        return 0;
    // 5 s and 250000000 ns give 5250.
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

FileSeen FileSeen::ofBytes(const QByteArray &bytes, qint64 modified)
{
    FileSeen seen;
    seen.size = bytes.size();
    seen.modified = modified;
    seen.hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return seen;
}
