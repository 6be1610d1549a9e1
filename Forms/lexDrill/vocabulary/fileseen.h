#ifndef MEMORANT_FILESEEN_H
#define MEMORANT_FILESEEN_H

#include <QByteArray>
#include <QString>

// What a file looked like when it was read: its size, the time it was last modified and a hash of
// its bytes. A file whose look differs was changed by another program since.
class FileSeen
{
public:
    // The file at path as it is now (links followed; only a regular file is read): size -1 when
    // it is gone, is no regular file or cannot be read.
    static FileSeen of(const QString &path);
    // The time the open file was last modified, in milliseconds since the epoch; 0 when it
    // cannot be told.
    static qint64 modifiedOf(int descriptor);
    // A file of these bytes, modified at modified (milliseconds since the epoch).
    static FileSeen ofBytes(const QByteArray &bytes, qint64 modified);

    bool operator==(const FileSeen &other) const
    {
        return size == other.size && modified == other.modified && hash == other.hash;
    }
    bool operator!=(const FileSeen &other) const { return !(*this == other); }

    qint64 size = -1;
    qint64 modified = 0;
    QByteArray hash;
};

#endif
