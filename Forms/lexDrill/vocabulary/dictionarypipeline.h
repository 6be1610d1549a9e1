#ifndef MEMORANT_DICTIONARYPIPELINE_H
#define MEMORANT_DICTIONARYPIPELINE_H

#include "vocabulary/dictionarychunk.h"
#include "vocabulary/dictionaryreader.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class Word;
class WordOrigins;

// The threads of DictionaryLoader::load() and the pieces between them: the reading thread cuts the
// files into pieces (or has another program's file read into pieces of pairs), the parser threads
// decode and parse the pieces in any order, and one thread for each table adds their words in
// reading order, so that the keys come out as one reading of the files after another gives them.
// The calling thread only reports progress meanwhile.
class DictionaryPipeline
{
public:
    // A run of whole lines of one file, or pairs another program's reader found in it.
    struct Piece
    {
        int file = 0;
        DictionaryReader::Encoding encoding = DictionaryReader::Utf8;
        QByteArray bytes;
        DictionaryChunk chunk;
        bool parsed = false;
        // The chunk's places are the reader's (another program's file), not lines of the piece.
        bool ownPlaces = false;
        int users = 2; // the two tables
    };
    // A table, its index, and how many more words it is made room for before it takes any.
    struct Table
    {
        QHash<int, Word *> &words;
        QHash<QString, int> &wordsByName;
        qint64 reserve;
    };
    // A file's first broken line (counted from 1) that is followed by more than white space.
    struct Broken
    {
        int file;
        int line;
        QString message;
    };
    using Progress = std::function<void(int filesDone)>;

    // separator splits a column's variants; cancelled stops every thread as soon as it can.
    // origins, when given, learns where each word came from: the file of a piece is
    // firstFile + Piece::file there.
    DictionaryPipeline(const QString &separator, const std::atomic<bool> &cancelled, int fileCount,
                       WordOrigins *origins = nullptr, int firstFile = 0);

    // Runs read on a reading thread of its own, the parsers, and a thread for each table, and
    // returns when all of them have ended. read hands the pieces over with push() and calls
    // fileCut() after each file. progress is called on the calling thread with the number of
    // files both tables are done with, at least every few milliseconds.
    void run(const Table &forward, const Table &back, const std::function<void()> &read,
             const Progress &progress);

    // Reading thread: hands a piece over, waiting while too many are on their way. It never
    // calls the progress callback, which belongs to the calling thread.
    void push(std::unique_ptr<Piece> piece);
    void fileCut(int file);

    // After run(): the number of files that added at least one new pair to either table, and
    // the broken lines of the files, in reading order.
    int dictionaries() const;
    std::vector<Broken> brokenLines() const;

private:
    // Words with many translations get a lookup of their own while the load lasts, so that a
    // word met in thousands of lines does not search its whole list for every one.
    using Lookups = std::unordered_map<Word *, QSet<QString>>;

    void parse();
    void build(int side, QHash<int, Word *> &words, QHash<QString, int> &wordsByName);
    static bool addTranslation(Word *word, const QString &translation, Lookups &lookups);
    // Where the lines of a chunk came from, for the origins.
    struct Places
    {
        WordOrigins *origins;
        qint32 file;
        qint32 before; // the lines of the file before the chunk, when they are counted here
    };
    static bool add(const DictionaryChunk &chunk, bool backward, QHash<int, Word *> &words,
                    QHash<QString, int> &wordsByName, Lookups &lookups, const Places &places);
    void finishInput();
    void wake();
    void waitForTables(const Progress &progress);
    void report(std::unique_lock<std::mutex> &lock, const Progress &progress);

    const QString separator;
    const std::atomic<bool> &cancelled;
    WordOrigins *const origins;
    const int firstFile;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Piece>> pieces;
    size_t nextToParse = 0;
    size_t consumed[2] = {0, 0};
    int inFlight = 0;
    int filesCut = 0;
    bool inputDone = false;
    bool done[2] = {false, false};
    // Whether each file added a new pair to the forward and to the back table.
    std::vector<char> added[2];

    static constexpr int maxInFlight = 16;
    static constexpr std::chrono::milliseconds waitStep{10};
};

#endif
