#ifndef MEMORANT_FOLDERREADER_H
#define MEMORANT_FOLDERREADER_H

#include "vocabulary/dictionaryloader.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QWidget;
class Word;
class WordOrigins;

// One load of a folder of dictionaries into tables of its own: the folder is walked and the files
// are parsed off the window's thread, while the window stays painted and takes no input but the
// progress box's, which shows once the load has taken a while and can stop it.
class FolderReader
{
    Q_DECLARE_TR_FUNCTIONS(FolderReader)

public:
    // What read() returns instead of a count.
    static constexpr int stopped = -1; // by the user
    static constexpr int changed = -2; // the folder changed while it was walked

    // window: the progress box's parent; it shows after progressDelayMs, and the window repaints
    // every eventIntervalMs.
    FolderReader(QWidget *window, int progressDelayMs, int eventIntervalMs);

    // Reads every dictionary under folder into the tables, empty before; returns how many were
    // read, or stopped or changed with the tables left empty. origins, when given, learns where
    // each word came from (empty before, and left empty with the tables).
    int read(const QString &folder, QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
             QHash<int, Word *> &back, QHash<QString, int> &backByName,
             WordOrigins *origins = nullptr);
    // The dictionaries of the last read() that were read only in part, or not at all.
    const QList<DictionaryLoader::Stop> &stops() const { return readStops; }
    // The links out of the folder that the last read() did not follow.
    int linksOut() const { return skippedLinks; }
    // Tells the learner, after the last read() of folder, what was left unread: the dictionaries
    // read in part or not at all and the links not followed, or that the folder changed under the
    // walk. Nothing after a whole read, or one the learner stopped.
    void report(const QString &folder) const;

    // Called once the folder has been walked, before its files are read; tests change the
    // folder there.
    static std::function<void()> listedHook;

private:
    void reportStops(const QString &folder) const;

    QWidget *window;
    int progressDelayMs;
    int eventIntervalMs;
    QList<DictionaryLoader::Stop> readStops;
    int skippedLinks = 0;
    int outcome = 0; // what the last read() returned
};

#endif
