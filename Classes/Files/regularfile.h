#ifndef MEMORANT_REGULARFILE_H
#define MEMORANT_REGULARFILE_H

#include <QByteArray>

class QFile;

// Opening a file from outside the program for reading without ever waiting on it.
class RegularFile
{
public:
    enum Result { Opened, NotRegular, Failed };
    // Opens path read-only in file when it is a regular file (after following links). Anything
    // else is left unopened, and the open itself does not wait: a FIFO or a device named like
    // the file would otherwise block it for ever, and a file that turns into one between a look
    // and the open is caught on the open descriptor.
    static Result open(QFile &file, const QByteArray &path);
};

#endif
