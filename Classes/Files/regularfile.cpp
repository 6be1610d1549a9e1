/*
 * Opens a path for reading only when it names a regular file: a stat before the open turns away a
 * FIFO or device, and an fstat on the new descriptor catches one that replaced the file in
 * between.
 */
#include "regularfile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFile::Result RegularFile::open(QFile &file, const QByteArray &path)
{
    struct stat info;
    // A path that stat cannot read falls through to the open, which then reports Failed.
    if (::stat(path.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return NotRegular;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Failed;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return NotRegular;
    }
    // Reading a regular file never waits anyway; the flag was only for the open.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Failed;
    }
    return Opened;
}
