#include "vocabulary/fileseen.h"

#include "vocabulary/dictionaryreader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

FileSeen FileSeen::of(const QString &path)
{
    QFile file;
    if (DictionaryReader::openRegular(file, QFile::encodeName(path)) != DictionaryReader::Opened)
        return FileSeen();
    const qint64 modified = QFileInfo(file).lastModified().toMSecsSinceEpoch();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return FileSeen();
    FileSeen seen;
    seen.size = file.size();
    seen.modified = modified;
    seen.hash = hash.result();
    return seen;
}

FileSeen FileSeen::ofBytes(const QByteArray &bytes, qint64 modified)
{
    FileSeen seen;
    seen.size = bytes.size();
    seen.modified = modified;
    seen.hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return seen;
}
