#include "dictionaryloader.h"

#include "ankipackagereader.h"
#include "ankitextreader.h"
#include "csvreader.h"
#include "dictionarychunk.h"
#include "dictionaryformat.h"
#include "dictionaryreader.h"
#include "kvtmlreader.h"
#include "word.h"
#include "wordpairs.h"

#include <QBuffer>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

DictionaryLoader::DictionaryLoader(QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
                                   QHash<int, Word *> &back, QHash<QString, int> &backByName)
    : forward(forward), forwardByName(forwardByName), back(back), backByName(backByName)
{
}

namespace {
// Far more than the longest valid line takes in any encoding (two columns of 100 characters of up
// to four bytes, and what lies between them): a run this long without a line feed is broken.
constexpr qsizetype longestLineBytes = 64 * 1024;
// Reserving the tables for more words than this is left to their own growth.
constexpr qint64 reserveLimit = 1 << 22;

using Encoding = DictionaryReader::Encoding;

bool isUtf16(Encoding encoding)
{
    return encoding == DictionaryReader::Utf16LE || encoding == DictionaryReader::Utf16BE;
}

// Where the text of bytes can be cut after a line feed: after the last one, or 0. There is none
// before from.
qsizetype afterLastLineFeed(const QByteArray &bytes, qsizetype from, Encoding encoding)
{
    if (!isUtf16(encoding)) {
        const qsizetype at = QByteArrayView(bytes).sliced(from).lastIndexOf('\n');
        return at >= 0 ? from + at + 1 : 0;
    }
    const int low = encoding == DictionaryReader::Utf16LE ? 0 : 1;
    for (qsizetype i = (bytes.size() & ~qsizetype(1)) - 2; i >= (from & ~qsizetype(1)); i -= 2)
        if (bytes.at(i + low) == '\n' && bytes.at(i + 1 - low) == '\0')
            return i + 2;
    return 0;
}

// Where the text of bytes can first be cut after a line feed, or -1.
qsizetype afterFirstLineFeed(const QByteArray &bytes, Encoding encoding)
{
    if (!isUtf16(encoding)) {
        const qsizetype at = bytes.indexOf('\n');
        return at >= 0 ? at + 1 : -1;
    }
    const int low = encoding == DictionaryReader::Utf16LE ? 0 : 1;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        if (bytes.at(i + low) == '\n' && bytes.at(i + 1 - low) == '\0')
            return i + 2;
    return -1;
}

// Reads whole lines at a few places spread over a file and hands each run of them to lines;
// a file of a dozen pages is read whole. Returns the number of bytes handed on.
template <typename Lines>
qint64 readAtPlaces(QIODevice &device, qint64 textStart, Encoding encoding, Lines lines)
{
    constexpr int places = 8;
    constexpr qint64 placeBytes = 8 * 1024;
    const qint64 length = device.size() - textStart;
    const bool whole = length <= places * placeBytes;
    qint64 bytesSeen = 0;
    for (int k = 0; k < (whole ? 1 : places); ++k) {
        qint64 offset = whole ? 0 : length * (2 * k + 1) / (2 * places);
        if (isUtf16(encoding))
            offset &= ~qint64(1);
        if (!device.seek(textStart + offset))
            break;
        const QByteArray bytes = device.read(whole ? length : placeBytes);
        // A place inside the file starts after the line it falls into.
        const qsizetype from = offset == 0 ? 0 : afterFirstLineFeed(bytes, encoding);
        const qsizetype to = whole      ? bytes.size()
                             : from < 0 ? 0
                                        : afterLastLineFeed(bytes, from, encoding);
        if (from < 0 || to <= from)
            continue;
        lines(bytes.mid(from, to - from));
        bytesSeen += to - from;
    }
    return bytesSeen;
}

// How many words a byte of a TAB dictionary gives each table, from lines read across the file,
// so that the tables are reserved once and not for far more words than they take: their room
// goes by powers of two.
std::pair<double, double> wordsPerByte(QIODevice &device, qint64 textStart, Encoding encoding,
                                       QStringView separator)
{
    qint64 words[2] = {0, 0};
    const qint64 bytesSeen =
        readAtPlaces(device, textStart, encoding, [&](const QByteArray &lines) {
            DictionaryChunk chunk;
            chunk.parse(DictionaryReader::decode(encoding, lines), separator);
            for (size_t i = 0; i + 1 < chunk.counts.size(); i += 2) {
                words[0] += chunk.counts[i];
                words[1] += chunk.counts[i + 1];
            }
        });
    // Lines far longer than the places read: the rough guess of other files.
    if (bytesSeen == 0) {
        const double guess = 1.0 / DictionaryFormat::bytesPerEntry(DictionaryFormat::Tab);
        return {guess, guess};
    }
    return {double(words[0]) / bytesSeen, double(words[1]) / bytesSeen};
}

// Lines a byte of a text file of another kind (a CSV table, an Anki export), whose entries
// mostly take a line each, read across the file as above. A file in UTF-16 gets the kind's
// rough guess.
double linesPerByte(QIODevice &device, DictionaryFormat::Kind kind)
{
    const double guess = 1.0 / DictionaryFormat::bytesPerEntry(kind);
    if (!device.seek(0))
        return guess;
    const QByteArray start = device.peek(2);
    if (start == "\xFF\xFE" || start == "\xFE\xFF")
        return guess;
    qint64 lines = 0;
    const qint64 bytesSeen =
        readAtPlaces(device, 0, DictionaryReader::Utf8, [&lines](const QByteArray &text) {
            lines += text.count('\n') + (text.endsWith('\n') ? 0 : 1);
        });
    return bytesSeen > 0 ? double(lines) / bytesSeen : guess;
}

// Where bytes, which hold no line feed, can be cut without splitting a character.
qsizetype characterBoundary(const QByteArray &bytes, Encoding encoding)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    qsizetype cut = bytes.size();
    if (encoding == DictionaryReader::Utf8) {
        // Before the last byte that is not a continuation byte.
        cut = bytes.size() - 1;
        while (cut > 0 && (byte(cut) & 0xC0) == 0x80)
            --cut;
        if (cut == 0)
            cut = bytes.size(); // nothing but continuation bytes: no character to split
    } else if (isUtf16(encoding)) {
        cut = (bytes.size() & ~qsizetype(1)) - 2;
        const int high = encoding == DictionaryReader::Utf16LE ? 1 : 0;
        if (cut >= 2 && (byte(cut - 2 + high) & 0xFC) == 0xD8)
            cut -= 2; // keep a surrogate pair together
    }
    return cut;
}

struct Piece
{
    int file = 0;
    Encoding encoding = DictionaryReader::Utf8;
    QByteArray bytes;
    DictionaryChunk chunk;
    bool parsed = false;
    int users = 2; // the two tables
};
} // namespace

struct DictionaryLoader::Source
{
    QByteArray path; // read from the file when set
    QByteArray content;
    QString name;
    DictionaryFormat::Kind kind = DictionaryFormat::Tab;
};

// What the reader of another program's file found, for the report.
struct DictionaryLoader::Outcome
{
    bool read = false;
    int added = 0;
    bool failed = false;
    int failPlace = 0;
    QString failMessage;
    QString leftOut;
};

// The pieces between the reading thread, which cuts them or has another program's file read into
// them, the parser threads and the two table threads, with everything they wait for. The calling
// thread only reports progress meanwhile.
class DictionaryLoader::Pipeline
{
public:
    Pipeline(const QString &separator, const std::atomic<bool> &cancelled)
        : separator(separator), cancelled(cancelled)
    {
    }

    // Parser thread: decodes and parses pieces in any order.
    void parse()
    {
        for (;;) {
            Piece *piece;
            {
                std::unique_lock lock(mutex);
                changed.wait(
                    lock, [this] { return nextToParse < pieces.size() || inputDone || cancelled; });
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
    void build(int side, QHash<int, Word *> &words, QHash<QString, int> &wordsByName)
    {
        const bool backward = side == 1;
        int stoppedFile = -1;
        Lookups lookups;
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
            if (piece->file != stoppedFile) {
                if (add(piece->chunk, backward, words, wordsByName, lookups))
                    added[side][piece->file] = true;
                if (piece->chunk.broken)
                    stoppedFile = piece->file;
            }
            QList<QString> variants;
            std::vector<unsigned char> counts;
            {
                std::lock_guard lock(mutex);
                if (--piece->users == 0) {
                    variants.swap(piece->chunk.variants);
                    counts.swap(piece->chunk.counts);
                    --inFlight;
                }
                consumed[side] = i + 1;
                changed.notify_all();
            }
            // The words keep their own references to the strings; the rest goes now.
        }
    }

    // Words with many translations get a lookup of their own while the load lasts, so that a
    // word met in thousands of lines does not search its whole list for every one.
    using Lookups = std::unordered_map<Word *, QSet<QString>>;

    static bool addTranslation(Word *word, const QString &translation, Lookups &lookups)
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

    static bool add(const DictionaryChunk &chunk, bool backward, QHash<int, Word *> &words,
                    QHash<QString, int> &wordsByName, Lookups &lookups)
    {
        bool addedAny = false;
        const QString *variant = chunk.variants.constData();
        for (size_t line = 0; line + 1 < chunk.counts.size(); line += 2) {
            int count1 = chunk.counts[line];
            int count2 = chunk.counts[line + 1];
            const QString *from = variant;
            const QString *to = variant + count1;
            variant += count1 + count2;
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
                } else {
                    Word *word = words.value(key);
                    for (int b = 0; b < count2; ++b)
                        addedAny = addTranslation(word, to[b], lookups) || addedAny;
                }
            }
        }
        return addedAny;
    }

    // Reading thread: hands a piece over, waiting while too many are on their way. It never
    // calls the progress callback, which belongs to the calling thread.
    void push(std::unique_ptr<Piece> piece)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return inFlight < maxInFlight || cancelled; });
        pieces.push_back(std::move(piece));
        ++inFlight;
        changed.notify_all();
    }

    void fileCut(int file)
    {
        std::lock_guard lock(mutex);
        filesCut = file + 1;
    }

    void finishInput()
    {
        std::lock_guard lock(mutex);
        inputDone = true;
        changed.notify_all();
    }

    // Wakes every thread to look at the cancel flag.
    void wake()
    {
        std::lock_guard lock(mutex);
        changed.notify_all();
    }

    // Calling thread: waits for the reading thread and the tables, reporting progress.
    void waitForTables(const Progress &progress)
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
    void report(std::unique_lock<std::mutex> &lock, const Progress &progress)
    {
        if (!progress)
            return;
        const size_t done = std::min(consumed[0], consumed[1]);
        const int filesDone = done < pieces.size() ? pieces[done]->file : filesCut;
        lock.unlock();
        progress(filesDone);
        lock.lock();
    }

    const QString separator;
    const std::atomic<bool> &cancelled;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::unique_ptr<Piece>> pieces;
    size_t nextToParse = 0;
    size_t consumed[2] = {0, 0};
    int inFlight = 0;
    int filesCut = 0;
    bool inputDone = false;
    bool done[2] = {false, false};
    std::vector<char> added[2];

    static constexpr int maxInFlight = 16;
    static constexpr std::chrono::milliseconds waitStep{10};
};

qsizetype DictionaryLoader::pieceBytes = 256 * 1024;
std::function<void()> DictionaryLoader::readingHook;

int DictionaryLoader::load(const QStringList &files, const Progress &progress)
{
    QList<QByteArray> paths;
    paths.reserve(files.size());
    for (const QString &path : files)
        paths.append(QFile::encodeName(path));
    return loadLocal(paths, progress);
}

int DictionaryLoader::loadLocal(const QList<QByteArray> &files, const Progress &progress)
{
    QList<Source> sources;
    sources.reserve(files.size());
    for (const QByteArray &path : files)
        sources.append(
            Source{path, QByteArray(), QFile::decodeName(path), DictionaryFormat::ofName(path)});
    return loadSources(sources, progress);
}

int DictionaryLoader::loadContents(const QList<QByteArray> &contents)
{
    QList<Source> sources;
    sources.reserve(contents.size());
    for (qsizetype i = 0; i < contents.size(); ++i)
        sources.append(Source{QByteArray(), contents.at(i), QString::number(i + 1)});
    return loadSources(sources, Progress());
}

int DictionaryLoader::loadSources(const QList<Source> &sources, const Progress &progress)
{
    const int fileCount = int(sources.size());
    // Why a file was not read at all, by its place in the list.
    QList<QString> unread(fileCount);
    const auto open = [&unread, &sources](int i) -> std::unique_ptr<QIODevice> {
        const Source &source = sources.at(i);
        if (source.path.isEmpty()) {
            auto buffer = std::make_unique<QBuffer>(const_cast<QByteArray *>(&source.content));
            buffer->open(QIODevice::ReadOnly);
            return buffer;
        }
        auto file = std::make_unique<QFile>();
        const DictionaryReader::OpenResult opened =
            DictionaryReader::openRegular(*file, source.path);
        if (opened == DictionaryReader::Opened)
            return file;
        // A file that cannot be opened reads as empty, as it always did.
        if (opened == DictionaryReader::NotRegular)
            unread[i] = tr("не обычный файл");
        return nullptr;
    };

    // First how each file is encoded and roughly how many words it holds, so that the tables
    // grow once. The probe reads no more than the encoding needs, and a stop ends it between
    // files and between the pieces of one file. A ".txt" that starts as Anki's export does is
    // one.
    const QString separator = tr(";");
    QList<DictionaryReader::Probe> probes(fileCount);
    QList<DictionaryFormat::Kind> kinds(fileCount);
    for (int i = 0; i < fileCount; ++i)
        kinds[i] = sources.at(i).kind;
    double estimates[2] = {0, 0}; // forward, back
    const auto goOn = [&] {
        if (progress)
            progress(0);
        return !cancelRequested;
    };
    for (int i = 0; i < fileCount; ++i) {
        if (const auto device = open(i)) {
            if (kinds.at(i) == DictionaryFormat::Tab) {
                probes[i] = DictionaryReader::probe(*device, goOn);
                constexpr qint64 firstLineBytes = 1024;
                if (!sources.at(i).path.isEmpty() && device->seek(probes[i].textStart))
                    kinds[i] = DictionaryFormat::ofText(
                        DictionaryReader::decode(probes[i].encoding, device->read(firstLineBytes)));
            }
            if (kinds.at(i) == DictionaryFormat::Tab && !cancelRequested) {
                const auto [forwardDensity, backDensity] =
                    wordsPerByte(*device, probes[i].textStart, probes[i].encoding, separator);
                estimates[0] += double(device->size()) * forwardDensity + 1;
                estimates[1] += double(device->size()) * backDensity + 1;
            } else {
                const DictionaryFormat::Kind kind = kinds.at(i);
                const double entries =
                    kind == DictionaryFormat::Csv || kind == DictionaryFormat::AnkiText
                        ? double(device->size()) * linesPerByte(*device, kind)
                        : double(device->size() / DictionaryFormat::bytesPerEntry(kind));
                estimates[0] += entries + 1;
                estimates[1] += entries + 1;
            }
        }
        if (cancelRequested || !goOn())
            break;
    }
    if (cancelRequested)
        return 0;
    const qint64 forwardEstimate = qint64(std::min(estimates[0], double(reserveLimit)));
    const qint64 backEstimate = qint64(std::min(estimates[1], double(reserveLimit)));

    Pipeline pipeline(separator, cancelRequested);
    pipeline.added[0].assign(size_t(fileCount), false);
    pipeline.added[1].assign(size_t(fileCount), false);
    std::vector<Outcome> outcomes(static_cast<size_t>(fileCount));
    std::vector<std::thread> threads;
    // Each table is made room for on its own thread: for millions of words that takes a while.
    threads.emplace_back([&pipeline, this, forwardEstimate] {
        forward.reserve(forward.size() + forwardEstimate);
        forwardByName.reserve(forwardByName.size() + forwardEstimate);
        pipeline.build(0, forward, forwardByName);
    });
    threads.emplace_back([&pipeline, this, backEstimate] {
        back.reserve(back.size() + backEstimate);
        backByName.reserve(backByName.size() + backEstimate);
        pipeline.build(1, back, backByName);
    });
    // The tables take their words one after another; more parsers than this only wait on them.
    const int parsers = std::clamp(QThread::idealThreadCount(), 1, 4);
    for (int i = 0; i < parsers; ++i)
        threads.emplace_back([&pipeline] { pipeline.parse(); });

    // The files are read on a thread of their own, in list order, also those that other
    // programs' readers take, so that the calling thread is free to report progress.
    threads.emplace_back([&] {
        for (int i = 0; i < fileCount && !cancelRequested; ++i) {
            const auto device = unread.at(i).isEmpty() ? open(i) : nullptr;
            if (device && kinds.at(i) != DictionaryFormat::Tab) {
                readOtherKind(i, *device, kinds.at(i), pipeline, outcomes[size_t(i)]);
            } else if (device && device->seek(probes.at(i).textStart)) {
                cutFile(i, *device, probes.at(i).encoding, pipeline);
            }
            pipeline.fileCut(i);
        }
        pipeline.finishInput();
    });
    pipeline.waitForTables(progress);
    pipeline.wake();
    for (std::thread &thread : threads)
        thread.join();
    if (cancelRequested)
        return 0;
    // A file of empty lines promises many words and gives none: no room kept for them.
    const auto fit = [](auto &table, qint64 estimate) {
        if (table.size() < estimate / 4)
            table.squeeze();
    };
    fit(forward, forwardEstimate);
    fit(forwardByName, forwardEstimate);
    fit(back, backEstimate);
    fit(backByName, backEstimate);

    // The broken lines, as read() tells them: a file that goes on with nothing but white space
    // after its last good line has none.
    int dictsCount = 0;
    for (int i = 0; i < fileCount; ++i)
        dictsCount += pipeline.added[0][size_t(i)] || pipeline.added[1][size_t(i)];
    QList<std::pair<int, Stop>> found;
    int lines = 0;
    int stoppedFile = -1;
    const auto &pieces = pipeline.pieces;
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
                found.append(
                    {piece.file, Stop{sources.at(piece.file).name,
                                      lines + piece.chunk.goodLines + 1, piece.chunk.message}});
        }
        lines += piece.chunk.goodLines;
    }
    for (int i = 0; i < fileCount; ++i) {
        if (!unread.at(i).isEmpty())
            found.append({i, Stop{sources.at(i).name, 0, unread.at(i)}});
        const Outcome &outcome = outcomes[size_t(i)];
        if (!outcome.read)
            continue;
        if (outcome.failed)
            found.append({i, Stop{sources.at(i).name, outcome.failPlace, outcome.failMessage}});
        else if (outcome.added == 0 && outcome.leftOut.isEmpty())
            found.append({i, Stop{sources.at(i).name, 0, tr("в файле нет пар слов с переводом")}});
        if (!outcome.leftOut.isEmpty())
            found.append({i, Stop{sources.at(i).name, 0, outcome.leftOut, true}});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &stop : found)
        stopped.append(stop.second);
    if (progress)
        progress(fileCount);
    return dictsCount;
}

void DictionaryLoader::cutFile(int file, QIODevice &device, DictionaryReader::Encoding encoding,
                               Pipeline &pipeline)
{
    const auto send = [&](QByteArray bytes) {
        auto piece = std::make_unique<Piece>();
        piece->file = file;
        piece->encoding = encoding;
        piece->bytes = std::move(bytes);
        pipeline.push(std::move(piece));
    };
    QByteArray carry;
    while (!cancelRequested) {
        const QByteArray block = device.read(pieceBytes);
        if (block.isEmpty())
            break;
        const qsizetype searched = carry.size();
        carry += block;
        qsizetype cut = afterLastLineFeed(carry, searched, encoding);
        if (cut == 0 && carry.size() >= longestLineBytes)
            cut = characterBoundary(carry, encoding);
        if (cut > 0) {
            send(carry.left(cut));
            carry = carry.mid(cut);
        }
    }
    if (!carry.isEmpty())
        send(carry);
}

void DictionaryLoader::readOtherKind(int file, QIODevice &device, DictionaryFormat::Kind kind,
                                     Pipeline &pipeline, Outcome &outcome)
{
    if (readingHook)
        readingHook();
    // The pairs go to the tables in batches while the file is still being read.
    const auto batch = [&](DictionaryChunk &pairs) {
        auto piece = std::make_unique<Piece>();
        piece->file = file;
        piece->chunk = std::move(pairs);
        piece->parsed = true;
        pipeline.push(std::move(piece));
        return !cancelRequested;
    };
    WordPairs pairs(kind == DictionaryFormat::AnkiPackage ? WordPairs::Entries : WordPairs::Lines,
                    batch, tr(";"));
    pairs.setPoll([this] { return !cancelRequested; });
    readPairs(kind, device, pairs);
    outcome.read = true;
    outcome.added = pairs.added();
    outcome.failed = pairs.failed();
    outcome.failPlace = pairs.failPlace();
    outcome.failMessage = pairs.failMessage();
    outcome.leftOut = pairs.tooLongMessage();
}

void DictionaryLoader::readPairs(DictionaryFormat::Kind kind, QIODevice &device, WordPairs &pairs)
{
    switch (kind) {
    case DictionaryFormat::Kvtml:
        KvtmlReader::read(device, pairs);
        break;
    case DictionaryFormat::AnkiPackage:
        AnkiPackageReader::read(device, pairs);
        break;
    case DictionaryFormat::Csv: {
        DictionaryReader text(device);
        CsvReader::read(text, pairs);
        break;
    }
    case DictionaryFormat::AnkiText: {
        DictionaryReader text(device);
        AnkiTextReader::read(text, pairs);
        break;
    }
    case DictionaryFormat::Tab:
        break;
    }
}

bool DictionaryLoader::read(DictionaryReader &reader, const QString &path)
{
    return readFile(reader, path);
}

bool DictionaryLoader::readFile(DictionaryReader &reader, const QString &path)
{
    int forwardCount = 0;
    int backCount = 0;
    QString word1;
    QString word2;
    QString error;
    int lines = 0;
    while (!reader.atEnd()) {
        if (!functions.lineParse(reader, word1, word2, error)) {
            // The first broken line ends the file. One that is white space to the end of the
            // file is only how the file was saved (a last empty line, trailing spaces).
            if (!word1.isEmpty() || !word2.isEmpty() || !onlySpaceLeft(reader))
                stopped.append(Stop{path, lines + 1, error});
            break;
        }
        forwardCount += wordAdd(forward, forwardByName, word1, word2);
        backCount += wordAdd(back, backByName, word2, word1);
        ++lines;
    }
    return forwardCount > 0 || backCount > 0;
}

bool DictionaryLoader::onlySpaceLeft(DictionaryReader &reader)
{
    while (!reader.atEnd()) {
        if (!reader.read().isSpace())
            return false;
    }
    return true;
}

int DictionaryLoader::wordAdd(QHash<int, Word *> &words, QHash<QString, int> &wordsByName,
                              const QString &str1, const QString &str2)
{
    const QString separator = tr(";");
    const QStringList parts1 = str1.split(separator, Qt::KeepEmptyParts);
    const QStringList parts2 = str2.split(separator, Qt::KeepEmptyParts);
    int count = 0;
    for (const QString &part : parts1) {
        const QString a = part.trimmed();
        if (a.isEmpty())
            continue;
        const auto known = wordsByName.constFind(a);
        const bool isNew = known == wordsByName.constEnd();
        const int key = isNew ? int(words.size()) : known.value();
        Word *word = isNew ? new Word(a) : words.value(key);
        bool added = false;
        for (const QString &b : parts2)
            added = word->addTranslation(b.trimmed()) || added;
        if (added) {
            if (isNew) {
                words.insert(key, word);
                wordsByName.insert(a, key);
            }
            ++count;
        } else if (isNew) {
            delete word;
        }
    }
    return count;
}
