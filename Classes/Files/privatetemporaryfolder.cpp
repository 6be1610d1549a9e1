#include "privatetemporaryfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
constexpr int randomLetters = 6; // as mkdtemp() fills them

// The system's temporary folder as the file system names it, or empty when it is missing.
QByteArray temporaryRoot()
{
    const QString root = QDir::tempPath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return QByteArray();
    return QFile::encodeName(root);
}

bool hasFolderName(const char *name, const QByteArray &prefix)
{
    const QByteArray text(name);
    if (text.size() != prefix.size() + 1 + randomLetters || !text.startsWith(prefix) ||
        text.at(prefix.size()) != '-')
        return false;
    for (qsizetype i = prefix.size() + 1; i < text.size(); ++i) {
        const char c = text.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the regular files of the folder open at descriptor; anything else stays.
void removeRegularFiles(int descriptor)
{
    const int listed = ::dup(descriptor);
    if (listed < 0)
        return;
    DIR *entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        struct stat info;
        if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(descriptor, entry->d_name, 0);
    }
    ::closedir(entries);
}

// Opens the folder name in the folder at root and locks it, when it is one of the folders made
// here that its owner no longer holds: -1 otherwise.
int openUnheld(int root, const char *name)
{
    const int descriptor =
        ::openat(root, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return -1;
    struct stat info;
    struct stat named;
    if (::fstat(descriptor, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 07777) != 0700 || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 ||
        ::fstatat(root, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(info, named)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}
} // namespace

int PrivateTemporaryFolder::removeAbandoned(const QString &prefix)
{
    const QByteArray root = temporaryRoot();
    if (root.isEmpty())
        return 0;
    const QByteArray bytes = QFile::encodeName(prefix);
    const int rootDescriptor = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootDescriptor < 0)
        return 0;
    DIR *entries = ::fdopendir(::dup(rootDescriptor));
    int removed = 0;
    while (entries) {
        const dirent *entry = ::readdir(entries);
        if (!entry)
            break;
        if (!hasFolderName(entry->d_name, bytes))
            continue;
        // Held, the lock says that the folder is now ours to remove: its owner is gone.
        const int descriptor = openUnheld(rootDescriptor, entry->d_name);
        if (descriptor < 0)
            continue;
        removeRegularFiles(descriptor);
        removed += ::unlinkat(rootDescriptor, entry->d_name, AT_REMOVEDIR) == 0;
        ::close(descriptor);
    }
    if (entries)
        ::closedir(entries);
    ::close(rootDescriptor);
    return removed;
}

PrivateTemporaryFolder::PrivateTemporaryFolder(const QString &prefix)
{
    const QByteArray root = temporaryRoot();
    if (root.isEmpty())
        return;
    removeAbandoned(prefix);
    // Another process may find the new folder before it is locked, take it for abandoned and
    // remove it: then another one is made.
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray name = root + '/' + QFile::encodeName(prefix) + "-XXXXXX";
        if (!::mkdtemp(name.data()))
            return;
        const int made = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (made < 0)
            continue;
        struct stat info;
        struct stat named;
        if (::flock(made, LOCK_EX | LOCK_NB) == 0 && ::fstat(made, &info) == 0 &&
            ::lstat(name.constData(), &named) == 0 && sameFile(info, named)) {
            folder = name;
            descriptor = made;
            return;
        }
        ::close(made);
    }
}

PrivateTemporaryFolder::~PrivateTemporaryFolder()
{
    if (descriptor < 0)
        return;
    for (const QByteArray &name : std::as_const(files))
        ::unlinkat(descriptor, name.constData(), 0);
    ::rmdir(folder.constData());
    ::close(descriptor);
}

QString PrivateTemporaryFolder::path() const
{
    return QFile::decodeName(folder);
}

QString PrivateTemporaryFolder::filePath(const QString &name) const
{
    return path() + QLatin1Char('/') + name;
}

bool PrivateTemporaryFolder::create(QFile &file, const QString &name)
{
    const QByteArray bytes = QFile::encodeName(name);
    if (descriptor < 0 || bytes.isEmpty() || bytes.contains('/'))
        return false;
    const int made = ::openat(descriptor, bytes.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made < 0)
        return false;
    files.append(bytes);
    if (!file.open(made, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(made);
        return false;
    }
    return true;
}
