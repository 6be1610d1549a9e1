#include "vocabulary/dictionarypipeline.h"

#include "vocabulary/word.h"
#include "vocabulary/wordorigins.h"

#include <QThread>

#include <algorithm>
#include <thread>

DictionaryPipeline::DictionaryPipeline(const QString &separator, const std::atomic<bool> &cancelled,
                                       int fileCount, WordOrigins *origins, int firstFile)
    : separator(separator), cancelled(cancelled), origins(origins), firstFile(firstFile)
{
    added[0].assign(size_t(fileCount), false);
    added[1].assign(size_t(fileCount), false);
}

void DictionaryPipeline::run(const Table &forward, const Table &back,
                             const std::function<void()> &read, const Progress &progress)
{
    std::vector<std::thread> threads;
    // Each table is made room for on its own thread: for millions of words that takes a while.
    threads.emplace_back([this, &forward] {
        forward.words.reserve(forward.words.size() + forward.reserve);
        forward.wordsByName.reserve(forward.wordsByName.size() + forward.reserve);
        if (origins)
            origins->reserve(false, forward.words.size() + forward.reserve);
        build(0, forward.words, forward.wordsByName);
    });
    threads.emplace_back([this, &back] {
        back.words.reserve(back.words.size() + back.reserve);
        back.wordsByName.reserve(back.wordsByName.size() + back.reserve);
        if (origins)
            origins->reserve(true, back.words.size() + back.reserve);
        build(1, back.words, back.wordsByName);
    });
    // The tables take their words one after another; more parsers than this only wait on them.
    const int parsers = std::clamp(QThread::idealThreadCount(), 1, 4);
    for (int i = 0; i < parsers; ++i)
        threads.emplace_back([this] { parse(); });
    // The files are read on a thread of their own, so that the calling thread is free to report
    // progress.
    threads.emplace_back([this, &read] {
        read();
        finishInput();
    });
    waitForTables(progress);
    wake();
    for (std::thread &thread : threads)
        thread.join();
}

int DictionaryPipeline::dictionaries() const
{
    int count = 0;
    for (size_t i = 0; i < added[0].size(); ++i)
        count += added[0][i] || added[1][i];
    return count;
}

// The broken lines as DictionaryLoader::read() tells them: a file that goes on with nothing but
// white space after its last good line has none.
std::vector<DictionaryPipeline::Broken> DictionaryPipeline::brokenLines() const
{
    std::vector<Broken> found;
    int lines = 0;
    int stoppedFile = -1;
    for (size_t p = 0; p < pieces.size(); ++p) {
        const Piece &piece = *pieces[p];
        if (p == 0 || pieces[p - 1]->file != piece.file)
            lines = 0;
        if (piece.file == stoppedFile)
            continue;
        if (piece.chunk.broken) {
            stoppedFile = piece.file;
            bool blank = piece.chunk.blankToTheEnd;
            for (size_t q = p + 1; blank && q < pieces.size() && pieces[q]->file == piece.file; ++q)
                blank = pieces[q]->chunk.allSpace;
            if (!blank)
                found.push_back(
                    {piece.file, lines + piece.chunk.goodLines + 1, piece.chunk.message});
        }
        lines += piece.chunk.goodLines;
    }
    return found;
}

// Parser thread: decodes and parses pieces in any order.
void DictionaryPipeline::parse()
{
    for (;;) {
        Piece *piece;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock,
                         [this] { return nextToParse < pieces.size() || inputDone || cancelled; });
            if (nextToParse == pieces.size() || cancelled)
                return;
            piece = pieces[nextToParse++].get();
        }
        // The pairs of another program's file come parsed.
        if (piece->parsed)
            continue;
        const QString text = DictionaryReader::decode(piece->encoding, piece->bytes);
        piece->bytes = QByteArray();
        piece->chunk.parse(text, separator);
        std::lock_guard lock(mutex);
        piece->parsed = true;
        changed.notify_all();
    }
}

// Table thread: adds the words of every piece in order, until the broken line of a file.
void DictionaryPipeline::build(int side, QHash<int, Word *> &words,
                               QHash<QString, int> &wordsByName)
{
    const bool backward = side == 1;
    int stoppedFile = -1;
    Lookups lookups;
    // The lines of the file before the piece.
    int lineFile = -1;
    qint32 linesBefore = 0;
    for (size_t i = 0;; ++i) {
        Piece *piece;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [this, i] {
                return (i < pieces.size() && pieces[i]->parsed) ||
                       (inputDone && i == pieces.size()) || cancelled;
            });
            if (i == pieces.size() || cancelled) {
                done[side] = true;
                changed.notify_all();
                return;
            }
            piece = pieces[i].get();
        }
        if (piece->file != lineFile) {
            lineFile = piece->file;
            linesBefore = 0;
        }
        if (piece->file != stoppedFile) {
            const Places places{origins, firstFile + piece->file,
                                piece->ownPlaces ? 0 : linesBefore};
            if (add(piece->chunk, backward, words, wordsByName, lookups, places))
                added[side][piece->file] = true;
            if (piece->chunk.broken)
                stoppedFile = piece->file;
        }
        linesBefore += piece->chunk.goodLines;
        QList<QString> variants;
        std::vector<unsigned char> counts;
        std::vector<qint32> places;
        {
            std::lock_guard lock(mutex);
            if (--piece->users == 0) {
                variants.swap(piece->chunk.variants);
                counts.swap(piece->chunk.counts);
                places.swap(piece->chunk.places);
                --inFlight;
            }
            consumed[side] = i + 1;
            changed.notify_all();
        }
        // The words keep their own references to the strings; the rest goes now.
    }
}

bool DictionaryPipeline::addTranslation(Word *word, const QString &translation, Lookups &lookups)
{
    constexpr qsizetype searchLimit = 8;
    const Word::Translations translations = word->translations();
    if (translations.size() < searchLimit)
        return word->addTranslation(translation);
    QSet<QString> &known = lookups[word];
    if (known.isEmpty())
        known = QSet<QString>(translations.begin(), translations.end());
    if (known.contains(translation))
        return false;
    known.insert(translation);
    word->appendTranslation(translation);
    return true;
}

bool DictionaryPipeline::add(const DictionaryChunk &chunk, bool backward, QHash<int, Word *> &words,
                             QHash<QString, int> &wordsByName, Lookups &lookups,
                             const Places &places)
{
    bool addedAny = false;
    const QString *variant = chunk.variants.constData();
    for (size_t line = 0; line + 1 < chunk.counts.size(); line += 2) {
        int count1 = chunk.counts[line];
        int count2 = chunk.counts[line + 1];
        const QString *from = variant;
        const QString *to = variant + count1;
        variant += count1 + count2;
        const WordOrigin origin{places.file, places.before + chunk.places[line / 2]};
        if (backward) {
            std::swap(from, to);
            std::swap(count1, count2);
        }
        for (int a = 0; a < count1; ++a) {
            const qsizetype before = wordsByName.size();
            int &key = wordsByName[from[a]];
            if (wordsByName.size() != before) {
                // A new word: every variant of the other column is a translation of it.
                key = int(words.size());
                auto *word = new Word(from[a]);
                for (int b = 0; b < count2; ++b)
                    word->addTranslation(to[b]);
                words.insert(key, word);
                addedAny = true;
                if (places.origins)
                    places.origins->add(backward, key, origin);
            } else {
                Word *word = words.value(key);
                for (int b = 0; b < count2; ++b)
                    addedAny = addTranslation(word, to[b], lookups) || addedAny;
                if (places.origins)
                    places.origins->add(backward, key, origin);
            }
        }
    }
    return addedAny;
}

void DictionaryPipeline::push(std::unique_ptr<Piece> piece)
{
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return inFlight < maxInFlight || cancelled; });
    pieces.push_back(std::move(piece));
    ++inFlight;
    changed.notify_all();
}

void DictionaryPipeline::fileCut(int file)
{
    std::lock_guard lock(mutex);
    filesCut = file + 1;
}

void DictionaryPipeline::finishInput()
{
    std::lock_guard lock(mutex);
    inputDone = true;
    changed.notify_all();
}

// Wakes every thread to look at the cancel flag.
void DictionaryPipeline::wake()
{
    std::lock_guard lock(mutex);
    changed.notify_all();
}

// Calling thread: waits for the reading thread and the tables, reporting progress.
void DictionaryPipeline::waitForTables(const Progress &progress)
{
    std::unique_lock lock(mutex);
    while (!done[0] || !done[1] || !inputDone) {
        // A cancel comes without the lock: the others may have waited past it.
        if (cancelled)
            changed.notify_all();
        changed.wait_for(lock, waitStep);
        report(lock, progress);
    }
}

// Calls progress with the number of files whose pieces both tables are done with; the
// lock is let go for the call.
void DictionaryPipeline::report(std::unique_lock<std::mutex> &lock, const Progress &progress)
{
    if (!progress)
        return;
    const size_t done = std::min(consumed[0], consumed[1]);
    const int filesDone = done < pieces.size() ? pieces[done]->file : filesCut;
    lock.unlock();
    progress(filesDone);
    lock.lock();
}
