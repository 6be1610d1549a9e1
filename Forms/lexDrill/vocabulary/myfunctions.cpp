#include "vocabulary/myfunctions.h"

#include "vocabulary/dictionaryline.h"
#include "vocabulary/dictionaryreader.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <sys/stat.h>

namespace {
quint32 randState = 1;
} // namespace

std::function<void()> MyFunctions::beforeFolder;

int MyFunctions::rand()
{
    randState = randState * 214013u + 2531011u;
    return int((randState >> 16) & 0x7FFF);
}

void MyFunctions::seedRand(quint32 seed)
{
    randState = seed;
}

void MyFunctions::resetRand()
{
    seedRand(1);
}

const char *const MyFunctions::seedVariable = "MEMORANT_SEED";

quint32 MyFunctions::startSeed(const QByteArray &value, qint64 msecs)
{
    bool ok = false;
    const quint32 fixed = value.trimmed().toUInt(&ok, 10);
    if (ok)
        return fixed;
    // Starts a millisecond apart get seeds far apart.
    const quint64 time = quint64(msecs);
    return quint32(time ^ (time >> 32)) * 2654435761u;
}

// The folders below a root in the order of dirsListAll(), each with its files, read once each.
struct MyFunctions::Walk
{
    struct Folder
    {
        QByteArray path;
        QList<QByteArray> files;
        // Which folder it was when it was found: a folder of the same path listed later may be
        // another one put in its place.
        dev_t device = 0;
        ino_t inode = 0;
    };

    Walk(const QStringList &wildcards, const std::atomic<bool> *stop)
        : filter(anyOf(wildcards), QRegularExpression::CaseInsensitiveOption), stop(stop)
    {
    }

    static QString anyOf(const QStringList &wildcards)
    {
        QStringList patterns;
        for (const QString &wildcard : wildcards)
            patterns << QStringLiteral("(?:%1)").arg(
                QRegularExpression::wildcardToRegularExpression(wildcard));
        return patterns.join(QLatin1Char('|'));
    }

    bool stopped() const { return stop && stop->load(); }
    bool over() const { return incomplete || stopped(); }

    // False when root is no folder that can be listed.
    bool start(const QString &root)
    {
        const QByteArray path = QFile::encodeName(root);
        struct stat before;
        if (::stat(path.constData(), &before) != 0 || !S_ISDIR(before.st_mode))
            return false;
        rootReal = realPath(path);
        if (rootReal.isEmpty())
            return false;
        inside = rootReal.endsWith('/') ? rootReal : rootReal + '/';
        seen.insert(rootReal);
        folders.append(Folder{path, {}, before.st_dev, before.st_ino});
        list(0);
        // A root renamed or replaced while its last folder was listed: the folders were listed
        // whole, but not all of them as folders of the path asked for.
        struct stat after;
        if (!over() && (::stat(path.constData(), &after) != 0 || after.st_dev != before.st_dev ||
                        after.st_ino != before.st_ino))
            incomplete = true;
        return true;
    }

    // Opens folder `index`, unless it has gone or another folder has taken its place since it was
    // found; then the walk is incomplete. A folder below the root that the user may not read is
    // left out, as it always is.
    DIR *open(qsizetype index)
    {
        const Folder &folder = folders.at(index);
        DIR *dir = ::opendir(folder.path.constData());
        if (!dir) {
            if (index == 0 || (errno != EACCES && errno != EPERM))
                incomplete = true;
            return nullptr;
        }
        struct stat info;
        if (::fstat(::dirfd(dir), &info) != 0 || info.st_dev != folder.device ||
            info.st_ino != folder.inode) {
            incomplete = true;
            ::closedir(dir);
            return nullptr;
        }
        return dir;
    }

    static QByteArray realPath(const QByteArray &path)
    {
        char *resolved = ::realpath(path.constData(), nullptr);
        if (!resolved)
            return QByteArray();
        QByteArray result(resolved);
        std::free(resolved);
        return result;
    }

    bool isInside(const QByteArray &real) const
    {
        return real == rootReal || real.startsWith(inside);
    }

    // Lists folder `index`: its files, then its folders, then what lies below each of them.
    void list(qsizetype index)
    {
        struct Entry
        {
            QByteArray name;
            QString shown;
        };
        if (over())
            return;
        if (beforeFolder)
            beforeFolder();
        QList<Entry> entries;
        const QByteArray folder = folders.at(index).path;
        DIR *dir = open(index);
        if (!dir)
            return;
        while (!stopped()) {
            errno = 0;
            const dirent *entry = ::readdir(dir);
            if (!entry) {
                // A listing that breaks off is not the folder.
                if (errno != 0)
                    incomplete = true;
                break;
            }
            const QByteArray name(entry->d_name);
            // Hidden names, and "." and "..".
            if (!name.startsWith('.'))
                entries.append(Entry{name, QFile::decodeName(name)});
        }
        ::closedir(dir);
        if (over())
            return;
        // By name in any letter case; names that differ only in case in a fixed order.
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            const int order = a.shown.compare(b.shown, Qt::CaseInsensitive);
            return order != 0 ? order < 0 : a.name < b.name;
        });

        QList<qsizetype> level;
        for (const Entry &entry : entries) {
            if (over())
                return;
            const QByteArray path = folder + '/' + entry.name;
            struct stat info;
            if (::lstat(path.constData(), &info) != 0)
                continue;
            const bool link = S_ISLNK(info.st_mode);
            // A broken link is nothing to read.
            if (link && ::stat(path.constData(), &info) != 0)
                continue;
            const bool isDir = S_ISDIR(info.st_mode);
            if (!isDir && !filter.match(entry.shown).hasMatch())
                continue;
            QByteArray real;
            if (link || isDir) {
                real = realPath(path);
                if (real.isEmpty())
                    continue;
                if (link && !isInside(real)) {
                    ++linksOut;
                    continue;
                }
            }
            if (!isDir) {
                folders[index].files.append(path);
            } else if (!seen.contains(real)) {
                seen.insert(real);
                level.append(folders.size());
                folders.append(Folder{path, {}, info.st_dev, info.st_ino});
            }
        }
        for (const qsizetype below : level)
            list(below);
    }

    const QRegularExpression filter;
    const std::atomic<bool> *stop;
    QByteArray rootReal;
    QByteArray inside;
    QSet<QByteArray> seen;
    QList<Folder> folders; // the root first
    int linksOut = 0;
    // A folder vanished, changed or could not be listed during the walk.
    bool incomplete = false;
};

MyFunctions::FileList MyFunctions::filesFindLocal(const QString &folder, const QString &wildcard,
                                                  const std::atomic<bool> *stop)
{
    return filesFindLocal(folder, QStringList{wildcard}, stop);
}

MyFunctions::FileList MyFunctions::filesFindLocal(const QString &folder,
                                                  const QStringList &wildcards,
                                                  const std::atomic<bool> *stop)
{
    FileList result;
    Walk walk(wildcards, stop);
    if (!walk.start(folder)) {
        result.incomplete = true;
        return result;
    }
    result.stopped = walk.stopped();
    result.incomplete = walk.incomplete && !result.stopped;
    // The root's files, then the folders' in the order dirsListAll() gives them.
    for (const Walk::Folder &dir : walk.folders)
        result.paths += dir.files;
    result.linksOut = walk.linksOut;
    return result;
}

QStringList MyFunctions::filesFind(const QString &folder, const QString &wildcard)
{
    QStringList result;
    for (const QByteArray &path : filesFindLocal(folder, wildcard).paths)
        result << QFile::decodeName(path);
    return result;
}

QStringList MyFunctions::dirsListAll(const QString &folder)
{
    QStringList result;
    Walk walk(QStringList{QStringLiteral("*")}, nullptr);
    if (!walk.start(folder))
        return result;
    for (qsizetype i = 1; i < walk.folders.size(); ++i)
        result << QFile::decodeName(walk.folders.at(i).path);
    return result;
}

bool MyFunctions::lineParse(DictionaryReader &stream, QString &word1, QString &word2,
                            QString &error)
{
    const DictionaryLine line = DictionaryLine::parse(stream.peek(DictionaryLine::decisionLength));
    stream.skip(line.consumed);
    // On failure the columns read so far.
    word1 = line.column1.trimmed().toString();
    word2 = line.column2Text().trimmed();
    if (line.problem == DictionaryLine::None)
        return true;
    error = line.message();
    return false;
}
