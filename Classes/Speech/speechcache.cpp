#include "speechcache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file descriptor, closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    const int fd;
};

// A name that SpeechCache::voiceFolder gives: runs of ASCII letters and digits in lower case,
// one "-" between two runs.
bool isVoiceFolder(const QByteArray &name)
{
    if (name.isEmpty() || name.startsWith('-') || name.endsWith('-') || name.contains("--"))
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// A name that SpeechCache::filePath gives: the 64 lower-case hexadecimal digits of a text's hash
// and ".wav".
bool isSoundName(const QByteArray &name)
{
    if (name.size() != 68 || !name.endsWith(".wav"))
        return false;
    return std::all_of(name.cbegin(), name.cbegin() + 64,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The folder below parent, opened only when it is a folder itself and not a link to one.
int openFolder(int parent, const QByteArray &name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in the open folder.
QList<QByteArray> names(int folder)
{
    // The list reads from a descriptor of its own, which closedir() closes.
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return {};
    DIR *dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return {};
    }
    ::rewinddir(dir);
    QList<QByteArray> found;
    while (const dirent *entry = ::readdir(dir))
        found << QByteArray(entry->d_name);
    ::closedir(dir);
    return found;
}

// The file name in the open folder, when it is a plain file and not a link.
bool plainFile(int folder, const QByteArray &name, struct stat *status)
{
    return ::fstatat(folder, name.constData(), status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status->st_mode);
}

} // namespace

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
    // On a full disk a write fails or stops short; only a file of every byte is renamed into place,
    // and the half-written one beside it goes.
    // A short write is tried again for the rest, which then fails with the reason.
    const QByteArray bytes = wav(samples, sampleRate);
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0)
            break;
        written += step;
    }
    if (written != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        const QString why =
            file.error() != QFileDevice::NoError
                ? file.errorString()
                : QStringLiteral("%1 of %2 bytes written").arg(written).arg(bytes.size());
        file.cancelWriting();
        *problem = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + why;
        return false;
    }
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
        timespec used;
        qint64 size;
        QByteArray voice;
        QByteArray name;
    };
    // The root may be a link, to a folder of the user's even; it is followed this once. Below it
    // only the voice folders and the sound files that the cache itself names count, and no link
    // is followed, so that no file of the user's is ever counted or removed.
    const Descriptor root(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.fd < 0)
        return;
    std::vector<Entry> entries;
    qint64 total = 0;
    for (const QByteArray &voice : names(root.fd)) {
        if (!isVoiceFolder(voice))
            continue;
        const Descriptor dir(openFolder(root.fd, voice));
        if (dir.fd < 0)
            continue;
        for (const QByteArray &name : names(dir.fd)) {
            struct stat status;
            if (!isSoundName(name) || !plainFile(dir.fd, name, &status))
                continue;
            entries.push_back({status.st_mtim, qint64(status.st_size), voice, name});
            total += status.st_size;
        }
    }
    if (total <= limit)
        return;
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.used.tv_sec != b.used.tv_sec ? a.used.tv_sec < b.used.tv_sec
                                              : a.used.tv_nsec < b.used.tv_nsec;
    });
    for (const Entry &entry : entries) {
        if (total <= limit)
            break;
        // Opened again and looked at again: a folder or file swapped for a link meanwhile stays.
        const Descriptor dir(openFolder(root.fd, entry.voice));
        struct stat status;
        if (dir.fd >= 0 && plainFile(dir.fd, entry.name, &status) &&
            ::unlinkat(dir.fd, entry.name.constData(), 0) == 0)
            total -= entry.size;
    }
}
