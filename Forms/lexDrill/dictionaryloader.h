#ifndef MEMORANT_DICTIONARYLOADER_H
#define MEMORANT_DICTIONARYLOADER_H

#include "myfunctions.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DictionaryReader;
class Word;

// Reads dictionary files into the two word tables and their by-name indexes: every line once
// forward (the word of column 1 with the translations of column 2) and once backward. No widget
// and no event loop: the caller decides what to show and when to let events through.
class DictionaryLoader
{
    Q_DECLARE_TR_FUNCTIONS(DictionaryLoader)

public:
    // Called with the number of files read completely so far: every 4096 lines and after each
    // file.
    using Progress = std::function<void(int filesDone)>;

    // A file whose reading ended at a broken line; the lines before it stay loaded.
    struct Stop
    {
        QString path;
        int line = 0; // counted from 1
        QString message;
    };

    // The tables are filled in place; the caller owns the words and empties the tables (and the
    // indexes) before a fresh load.
    DictionaryLoader(QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
                     QHash<int, Word *> &back, QHash<QString, int> &backByName);

    // Reads the files in list order. Returns the number of dictionaries, that is of files that
    // added at least one new pair to either table.
    int load(const QStringList &files, const Progress &progress = Progress());
    // Reads one dictionary; path only names it in stops(). True when it added a new pair.
    bool read(DictionaryReader &reader, const QString &path = QString());

    // The files that ended at a broken line, in reading order. A file that only has white space
    // after its last good line is not among them: that is how editors end files.
    const QList<Stop> &stops() const { return stopped; }

    // Stores the pairs of one line in one table and its index: every ";"-separated variant of
    // str1 takes every variant of str2 as a translation. Returns the number of variants of str1
    // that received at least one new translation.
    static int wordAdd(QHash<int, Word *> &words, QHash<QString, int> &wordsByName,
                       const QString &str1, const QString &str2);

private:
    bool readFile(DictionaryReader &reader, const QString &path, int filesDone);
    static bool onlySpaceLeft(DictionaryReader &reader);

    QHash<int, Word *> &forward;
    QHash<QString, int> &forwardByName;
    QHash<int, Word *> &back;
    QHash<QString, int> &backByName;
    MyFunctions functions;
    const Progress *progress = nullptr;
    QList<Stop> stopped;
};

#endif
