#ifndef MEMORANT_DICTIONARYLOADER_H
#define MEMORANT_DICTIONARYLOADER_H

#include "vocabulary/dictionaryformat.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/myfunctions.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class DictionaryPipeline;
class QIODevice;
class WordPairs;
class Word;
class WordOrigins;
struct WordOrigin;

// Reads dictionary files into the two word tables and their by-name indexes: every line once
// forward (the word of column 1 with the translations of column 2) and once backward. No widget
// and no event loop: the caller decides what to show and when to let events through.
//
// load() spreads the work over the threads of a DictionaryPipeline: a reading thread reads the
// files in line-aligned pieces (or has another program's file read by its reader into pieces of
// pairs), worker threads decode and parse the pieces, and one thread for each table adds their
// words in reading order, so that the keys and everything else come out exactly as read() gives
// them one file after another. The calling thread only looks at the files' first bytes and then
// reports progress until the end.
class DictionaryLoader
{
    Q_DECLARE_TR_FUNCTIONS(DictionaryLoader)

public:
    // Called on the thread that called load(), with the number of files read completely so far:
    // while the files are read and at least every few milliseconds until the load ends, last
    // with the number of all files.
    using Progress = std::function<void(int filesDone)>;

    // A file whose reading ended at a broken line; the lines before it stay loaded. Or a file
    // not read at all: line is then 0 and message says why.
    // A file read whole but with entries left out (another program's file with entries too long
    // for the tables) has line 0 and partly set.
    struct Stop
    {
        QString path;
        int line = 0; // counted from 1
        QString message;
        bool partly = false;
    };

    // The tables are filled in place; the caller owns the words and empties the tables (and the
    // indexes) before a fresh load.
    DictionaryLoader(QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
                     QHash<int, Word *> &back, QHash<QString, int> &backByName);

    // From now on the loads also tell origins where each word came from: each file of a load
    // (also one not read) is added to its files, and each word of the tables is given the
    // records it was met on. The caller keeps origins as long as the loader; it belongs with the
    // tables, and is emptied with them.
    void setOrigins(WordOrigins *origins) { wordOrigins = origins; }

    // Reads the files in list order. Returns the number of dictionaries, that is of files that
    // added at least one new pair to either table. Only regular files are read; anything else
    // (a FIFO, a device, a folder) is not even opened and is among stops(). Besides TAB
    // dictionaries, the files of other programs that DictionaryFormat tells apart are read, by
    // their own readers, into the same tables.
    int load(const QStringList &files, const Progress &progress = Progress());
    // The same for paths as the file system knows them (MyFunctions::filesFindLocal()).
    int loadLocal(const QList<QByteArray> &files, const Progress &progress = Progress());
    // The same for TAB dictionaries held in memory, whatever their first line; stops() names
    // them by their place in the list, counted from 1.
    int loadContents(const QList<QByteArray> &contents);
    // Reads one dictionary on the calling thread alone; path only names it in stops(). True
    // when it added a new pair.
    bool read(DictionaryReader &reader, const QString &path = QString());

    // The size of the pieces load() cuts files into. A line longer than any valid one may end a
    // piece without its line feed: that line is broken anyway.
    static qsizetype pieceBytes;
    // Called on the thread that reads a file of another program, just before its reader starts;
    // tests hold the reading there.
    static std::function<void()> readingHook;

    // Stops a running load() as soon as it can; safe from any thread, and from the progress
    // callback. The tables then hold part of the files, to be thrown away.
    void cancel() { cancelRequested = true; }
    bool cancelled() const { return cancelRequested; }

    // The files that ended at a broken line, or were not read, in reading order. A file that only
    // has white space after its last good line is not among them: that is how editors end files.
    const QList<Stop> &stops() const { return stopped; }

    // Reads device, a file of another program's kind, with the reader of that kind into pairs;
    // a TAB dictionary gives none here.
    static void readPairs(DictionaryFormat::Kind kind, QIODevice &device, WordPairs &pairs);

    // Stores the pairs of one line in one table and its index: every ";"-separated variant of
    // str1 takes every variant of str2 as a translation. Returns the number of variants of str1
    // that received at least one new translation.
    static int wordAdd(QHash<int, Word *> &words, QHash<QString, int> &wordsByName,
                       const QString &str1, const QString &str2);
    // The same, telling origins (the side of backward) that every variant of str1 that is in the
    // table afterwards was met on origin.
    static int wordAdd(QHash<int, Word *> &words, QHash<QString, int> &wordsByName,
                       const QString &str1, const QString &str2, WordOrigins *origins,
                       bool backward, const WordOrigin &origin);

private:
    struct Source;
    struct Survey;
    struct Outcome;
    int loadSources(const QList<Source> &sources, const Progress &progress);
    // The steps of loadSources(), in their order.
    static std::unique_ptr<QIODevice> open(const Source &source, QString &unread);
    void surveySources(const QList<Source> &sources, const QString &separator, Survey &survey,
                       const Progress &progress);
    std::pair<double, double> estimateWords(QIODevice &device, DictionaryFormat::Kind kind,
                                            const DictionaryReader::Probe &probe,
                                            const QString &separator) const;
    void readSources(const QList<Source> &sources, Survey &survey, DictionaryPipeline &pipeline,
                     std::vector<Outcome> &outcomes);
    void cutFile(int file, QIODevice &device, DictionaryReader::Encoding encoding,
                 DictionaryPipeline &pipeline);
    void readOtherKind(int file, QIODevice &device, DictionaryFormat::Kind kind,
                       DictionaryPipeline &pipeline, Outcome &outcome);
    void fitTables(qint64 forwardEstimate, qint64 backEstimate);
    void reportStops(const QList<Source> &sources, const QList<QString> &unread,
                     const DictionaryPipeline &pipeline, const std::vector<Outcome> &outcomes);
    bool readFile(DictionaryReader &reader, const QString &path);
    static bool onlySpaceLeft(DictionaryReader &reader);

    QHash<int, Word *> &forward;
    QHash<QString, int> &forwardByName;
    QHash<int, Word *> &back;
    QHash<QString, int> &backByName;
    MyFunctions functions;
    QList<Stop> stopped;
    std::atomic<bool> cancelRequested = false;
    WordOrigins *wordOrigins = nullptr;
};

#endif
