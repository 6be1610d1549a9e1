#ifndef MEMORANT_PRIVATETEMPORARYFOLDER_H
#define MEMORANT_PRIVATETEMPORARYFOLDER_H

#include <QByteArray>
#include <QList>
#include <QString>

class QFile;

// A folder of this process's own in the system's temporary folder, for copies that must not
// outlive the process: made with mode 700 under the name "<prefix>-XXXXXX" and locked (flock)
// for as long as the object lives; it goes with its files when the object goes. A process that
// was killed leaves its folder unlocked, and the next folder made with the same prefix, by any
// process of the same user, first removes such folders and the regular files in them. A folder
// is only taken for one of these when its name has that form, it is a folder and not a link,
// it belongs to this user with mode 700 and nobody holds its lock; nothing but regular files is
// removed from it, and no link is followed.
class PrivateTemporaryFolder
{
public:
    explicit PrivateTemporaryFolder(const QString &prefix);
    ~PrivateTemporaryFolder();
    PrivateTemporaryFolder(const PrivateTemporaryFolder &) = delete;
    PrivateTemporaryFolder &operator=(const PrivateTemporaryFolder &) = delete;

    // False when the system's temporary folder is missing or no folder could be made in it.
    bool isValid() const { return descriptor >= 0; }
    QString path() const;
    // Makes the new file name (no "/") in the folder, mode 600, and opens it for writing into
    // file, which must be closed before the folder goes.
    bool create(QFile &file, const QString &name);
    QString filePath(const QString &name) const;

    // Removes the folders that processes of this user left behind with prefix in the system's
    // temporary folder; returns how many it removed.
    static int removeAbandoned(const QString &prefix);

private:
    QByteArray folder;
    int descriptor = -1;
    QList<QByteArray> files;
};

#endif
