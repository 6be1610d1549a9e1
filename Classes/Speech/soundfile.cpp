#include "soundfile.h"

#include <QFile>
#include <QtEndian>

QString SoundFile::problem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + path;
    const qint64 size = file.size();
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return QStringLiteral("not a WAV file: ") + path;
    // Chunks follow one another: a four-letter name, a little-endian length, the bytes, padded
    // to an even length. The sound is in "data", after the format in "fmt ".
    bool format = false;
    qint64 at = 12;
    while (at + 8 <= size) {
        file.seek(at);
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            break;
        const qint64 length = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("fmt "))
            format = true;
        if (chunk.startsWith("data")) {
            if (!format)
                return QStringLiteral("a WAV file without a format before its sound: ") + path;
            if (at + 8 + length > size)
                return QStringLiteral("a WAV file that ends early: ") + path;
            return QString();
        }
        at += 8 + length + (length & 1);
    }
    return QStringLiteral("a WAV file without sound: ") + path;
}
