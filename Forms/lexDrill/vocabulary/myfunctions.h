#ifndef MEMORANT_MYFUNCTIONS_H
#define MEMORANT_MYFUNCTIONS_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>

class DictionaryReader;

// Lists dictionary files and parses dictionary lines.
class MyFunctions : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // What filesFind() found, with each path as the bytes the file system knows it by: a name
    // that is not UTF-8 would not open again once decoded.
    struct FileList
    {
        QList<QByteArray> paths;
        int linksOut = 0;     // links leading out of the folder, not followed
        bool stopped = false; // the walk was stopped: the list is not whole
        // The folder, or one below it, vanished, was replaced or could not be listed while it
        // was walked (a folder renamed under the walk): the list is not whole, nor the folder's.
        bool incomplete = false;
    };

    // The files matching wildcard in folder and in every folder below it, in reading order: the
    // folder's own files, then those of the folders of dirsListAll(). Hidden names are left out,
    // and so are links (to files or to folders) that lead out of folder: a link to "/" must not
    // make a load walk the whole disk. Anything that is not a folder counts as a file here; the
    // loader reads only regular ones. A walk through a large tree may run on a thread of its
    // own: once *stop is true, it ends at the next name. A folder below that the user may not
    // read is left out; one that fails otherwise, or that is no longer the folder found (gone,
    // renamed, replaced), ends the walk as incomplete, and so does a root that is not there, or
    // not the same, at the end.
    FileList filesFindLocal(const QString &folder, const QString &wildcard,
                            const std::atomic<bool> *stop = nullptr);
    // The same for the names that match any of wildcards.
    FileList filesFindLocal(const QString &folder, const QStringList &wildcards,
                            const std::atomic<bool> *stop = nullptr);
    // Called on the walking thread before each folder is listed; tests hold a walk there.
    static std::function<void()> beforeFolder;
    // The same, decoded.
    QStringList filesFind(const QString &folder, const QString &wildcard);
    // All folders below folder: its own, then for each of them, what lies below it. A folder
    // reached a second time (through a link) is not entered again, so link loops end.
    QStringList dirsListAll(const QString &folder);

    // Reads one line: a word, a TAB, a translation. On success sets word1 and word2 (trimmed);
    // otherwise sets error and returns false, leaving in word1 and word2 the trimmed text of
    // each column as far as it was read (word2 empty when column 1 failed), so that a caller
    // can tell a line of white space from a broken one.
    bool lineParse(DictionaryReader &stream, QString &word1, QString &word2, QString &error);

    // The generator behind every random choice of the trainer: values 0 to 32767. The trainer
    // seeds it once at its start (startSeed); from a seed the sequence is always the same, and
    // seed 1, the generator's own, gives the sequence of an unseeded start.
    static int rand();
    static void seedRand(quint32 seed);
    static void resetRand();
    // The seed of a start: the number that the variable MEMORANT_SEED holds (value), to fix the
    // order for a test or a report, or else one taken from the clock (msecs since the epoch).
    static quint32 startSeed(const QByteArray &value, qint64 msecs);
    // The name of that variable.
    static const char *const seedVariable;

private:
    struct Walk;
};

#endif
