#ifndef MEMORANT_BENCH_PROCSTATUS_H
#define MEMORANT_BENCH_PROCSTATUS_H

#include <QFile>

// A figure of this process from /proc/self/status, in KiB: "VmRSS", "VmHWM" and the like.
inline long procStatusKiB(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    return 0;
}

#endif
