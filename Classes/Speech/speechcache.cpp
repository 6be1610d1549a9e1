#include "speechcache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <vector>

SpeechCache::SpeechCache(const QString &root, qint64 bound) : folder(root), limit(bound) {}

QString SpeechCache::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/speech");
}

QString SpeechCache::voiceFolder(const QString &voice)
{
    QString name;
    bool gap = false;
    for (const QChar c : voice.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            if (gap && !name.isEmpty())
                name += QLatin1Char('-');
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    // A name of no such characters at all still gets a folder of its own.
    return name.isEmpty() ? QStringLiteral("voice-") + textHash(voice).left(16) : name;
}

QString SpeechCache::textHash(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QByteArray SpeechCache::wav(const QByteArray &samples, int sampleRate)
{
    // The canonical 44-byte header of uncompressed PCM; every number little-endian.
    const auto u32 = [](QByteArray &out, quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [](QByteArray &out, quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    const quint32 dataSize = quint32(samples.size());
    QByteArray out;
    out.reserve(44 + samples.size());
    out.append("RIFF", 4);
    u32(out, 36 + dataSize);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    u32(out, 16);
    u16(out, 1); // PCM
    u16(out, 1); // mono
    u32(out, quint32(sampleRate));
    u32(out, quint32(sampleRate) * 2);
    u16(out, 2);
    u16(out, 16);
    out.append("data", 4);
    u32(out, dataSize);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        out.append(samples);
    } else {
        for (qsizetype i = 0; i + 1 < samples.size(); i += 2) {
            out.append(samples.at(i + 1));
            out.append(samples.at(i));
        }
    }
    return out;
}

QString SpeechCache::filePath(const QString &voice, const QString &text) const
{
    return folder + QLatin1Char('/') + voiceFolder(voice) + QLatin1Char('/') + textHash(text) +
           QStringLiteral(".wav");
}

bool SpeechCache::store(const QString &path, const QByteArray &samples, int sampleRate,
                        QString *problem) const
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        *problem = QStringLiteral("cannot make the cache folder ") + dir;
        return false;
    }
    // Written beside and renamed into place, so a player never meets half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *problem =
            QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    file.write(wav(samples, sampleRate));
    if (!file.commit()) {
        *problem =
            QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

void SpeechCache::touch(const QString &path) const
{
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

void SpeechCache::trim() const
{
    struct Entry
    {
        QDateTime used;
        qint64 size;
        QString path;
    };
    std::vector<Entry> entries;
    qint64 total = 0;
    QDirIterator it(folder, {QStringLiteral("*.wav")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries.push_back({info.lastModified(), info.size(), info.filePath()});
        total += info.size();
    }
    if (total <= limit)
        return;
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.used < b.used; });
    for (const Entry &entry : entries) {
        if (total <= limit)
            break;
        if (QFile::remove(entry.path))
            total -= entry.size;
    }
}
