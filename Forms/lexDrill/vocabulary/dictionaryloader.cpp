#include "vocabulary/dictionaryloader.h"

#include "vocabulary/ankipackagereader.h"
#include "vocabulary/ankitextreader.h"
#include "vocabulary/csvreader.h"
#include "vocabulary/dictionarychunk.h"
#include "vocabulary/dictionaryformat.h"
#include "vocabulary/dictionarypipeline.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/kvtmlreader.h"
#include "vocabulary/word.h"
#include "vocabulary/wordorigins.h"
#include "vocabulary/wordpairs.h"

#include <QBuffer>

#include <algorithm>
#include <memory>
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

// Whether a column split at its separators has a variant that is not empty.
bool hasVariant(const QStringList &parts)
{
    for (const QString &part : parts)
        if (!part.trimmed().isEmpty())
            return true;
    return false;
}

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

// What load() learns of the files before it reads them.
struct DictionaryLoader::Survey
{
    explicit Survey(const QList<Source> &sources)
        : unread(sources.size()), probes(sources.size()), kinds(sources.size())
    {
        for (qsizetype i = 0; i < sources.size(); ++i)
            kinds[i] = sources.at(i).kind;
    }

    // Why a file was not read at all, by its place in the list.
    QList<QString> unread;
    QList<DictionaryReader::Probe> probes;
    QList<DictionaryFormat::Kind> kinds;
    // How many words the tables are made room for.
    qint64 forwardEstimate = 0;
    qint64 backEstimate = 0;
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
    const QString separator = tr(";");
    Survey survey(sources);
    surveySources(sources, separator, survey, progress);
    if (cancelRequested)
        return 0;

    int firstFile = 0;
    if (wordOrigins) {
        firstFile = int(wordOrigins->files().size());
        for (int i = 0; i < fileCount; ++i)
            wordOrigins->addFile(sources.at(i).name, survey.kinds.at(i));
    }
    DictionaryPipeline pipeline(separator, cancelRequested, fileCount, wordOrigins, firstFile);
    std::vector<Outcome> outcomes(static_cast<size_t>(fileCount));
    pipeline.run(
        {forward, forwardByName, survey.forwardEstimate}, {back, backByName, survey.backEstimate},
        [&] { readSources(sources, survey, pipeline, outcomes); }, progress);
    if (cancelRequested)
        return 0;
    fitTables(survey.forwardEstimate, survey.backEstimate);
    reportStops(sources, survey.unread, pipeline, outcomes);
    if (progress)
        progress(fileCount);
    return pipeline.dictionaries();
}

std::unique_ptr<QIODevice> DictionaryLoader::open(const Source &source, QString &unread)
{
    if (source.path.isEmpty()) {
        auto buffer = std::make_unique<QBuffer>(const_cast<QByteArray *>(&source.content));
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    auto file = std::make_unique<QFile>();
    const DictionaryReader::OpenResult opened = DictionaryReader::openRegular(*file, source.path);
    if (opened == DictionaryReader::Opened)
        return file;
    // A file that cannot be opened reads as empty, as it always did.
    if (opened == DictionaryReader::NotRegular)
        unread = tr("не обычный файл");
    return nullptr;
}

// First how each file is encoded and roughly how many words it holds, so that the tables grow
// once. The probe reads no more than the encoding needs, and a stop ends it between files and
// between the pieces of one file. A ".txt" that starts as Anki's export does is one.
void DictionaryLoader::surveySources(const QList<Source> &sources, const QString &separator,
                                     Survey &survey, const Progress &progress)
{
    double estimates[2] = {0, 0}; // forward, back
    const auto goOn = [&] {
        if (progress)
            progress(0);
        return !cancelRequested;
    };
    for (int i = 0; i < int(sources.size()); ++i) {
        if (const auto device = open(sources.at(i), survey.unread[i])) {
            DictionaryReader::Probe &probe = survey.probes[i];
            if (survey.kinds.at(i) == DictionaryFormat::Tab) {
                probe = DictionaryReader::probe(*device, goOn);
                constexpr qint64 firstLineBytes = 1024;
                if (!sources.at(i).path.isEmpty() && device->seek(probe.textStart))
                    survey.kinds[i] = DictionaryFormat::ofText(
                        DictionaryReader::decode(probe.encoding, device->read(firstLineBytes)));
            }
            const auto [forwardWords, backWords] =
                estimateWords(*device, survey.kinds.at(i), probe, separator);
            estimates[0] += forwardWords + 1;
            estimates[1] += backWords + 1;
        }
        if (cancelRequested || !goOn())
            break;
    }
    survey.forwardEstimate = qint64(std::min(estimates[0], double(reserveLimit)));
    survey.backEstimate = qint64(std::min(estimates[1], double(reserveLimit)));
}

// The words a file gives the forward and the back table, roughly, from lines read across it.
std::pair<double, double> DictionaryLoader::estimateWords(QIODevice &device,
                                                          DictionaryFormat::Kind kind,
                                                          const DictionaryReader::Probe &probe,
                                                          const QString &separator) const
{
    if (kind == DictionaryFormat::Tab && !cancelRequested) {
        const auto [forwardDensity, backDensity] =
            wordsPerByte(device, probe.textStart, probe.encoding, separator);
        return {double(device.size()) * forwardDensity, double(device.size()) * backDensity};
    }
    const double entries = kind == DictionaryFormat::Csv || kind == DictionaryFormat::AnkiText
                               ? double(device.size()) * linesPerByte(device, kind)
                               : double(device.size() / DictionaryFormat::bytesPerEntry(kind));
    return {entries, entries};
}

// The reading thread: the files in list order, also those that other programs' readers take.
void DictionaryLoader::readSources(const QList<Source> &sources, Survey &survey,
                                   DictionaryPipeline &pipeline, std::vector<Outcome> &outcomes)
{
    for (int i = 0; i < int(sources.size()) && !cancelRequested; ++i) {
        const auto device =
            survey.unread.at(i).isEmpty() ? open(sources.at(i), survey.unread[i]) : nullptr;
        if (device && survey.kinds.at(i) != DictionaryFormat::Tab) {
            readOtherKind(i, *device, survey.kinds.at(i), pipeline, outcomes[size_t(i)]);
        } else if (device && device->seek(survey.probes.at(i).textStart)) {
            cutFile(i, *device, survey.probes.at(i).encoding, pipeline);
        }
        pipeline.fileCut(i);
    }
}

// A file of empty lines promises many words and gives none: no room kept for them.
void DictionaryLoader::fitTables(qint64 forwardEstimate, qint64 backEstimate)
{
    const auto fit = [](auto &table, qint64 estimate) {
        if (table.size() < estimate / 4)
            table.squeeze();
    };
    fit(forward, forwardEstimate);
    fit(forwardByName, forwardEstimate);
    fit(back, backEstimate);
    fit(backByName, backEstimate);
    if (wordOrigins && (forward.size() < forwardEstimate / 4 || back.size() < backEstimate / 4))
        wordOrigins->squeeze();
}

// The files' broken lines, those not read and what other programs' readers found, in list order.
void DictionaryLoader::reportStops(const QList<Source> &sources, const QList<QString> &unread,
                                   const DictionaryPipeline &pipeline,
                                   const std::vector<Outcome> &outcomes)
{
    QList<std::pair<int, Stop>> found;
    for (const DictionaryPipeline::Broken &line : pipeline.brokenLines())
        found.append({line.file, Stop{sources.at(line.file).name, line.line, line.message}});
    for (int i = 0; i < int(sources.size()); ++i) {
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
}

void DictionaryLoader::cutFile(int file, QIODevice &device, DictionaryReader::Encoding encoding,
                               DictionaryPipeline &pipeline)
{
    const auto send = [&](QByteArray bytes) {
        auto piece = std::make_unique<DictionaryPipeline::Piece>();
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
                                     DictionaryPipeline &pipeline, Outcome &outcome)
{
    if (readingHook)
        readingHook();
    // The pairs go to the tables in batches while the file is still being read.
    const auto batch = [&](DictionaryChunk &pairs) {
        auto piece = std::make_unique<DictionaryPipeline::Piece>();
        piece->file = file;
        piece->chunk = std::move(pairs);
        piece->parsed = true;
        piece->ownPlaces = true;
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
    const qint32 file =
        wordOrigins ? wordOrigins->addFile(path, DictionaryFormat::ofName(QFile::encodeName(path)))
                    : -1;
    while (!reader.atEnd()) {
        if (!functions.lineParse(reader, word1, word2, error)) {
            // The first broken line ends the file. One that is white space to the end of the
            // file is only how the file was saved (a last empty line, trailing spaces).
            if (!word1.isEmpty() || !word2.isEmpty() || !onlySpaceLeft(reader))
                stopped.append(Stop{path, lines + 1, error});
            break;
        }
        ++lines;
        const WordOrigin origin{file, lines};
        forwardCount += wordAdd(forward, forwardByName, word1, word2, wordOrigins, false, origin);
        backCount += wordAdd(back, backByName, word2, word1, wordOrigins, true, origin);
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
    return wordAdd(words, wordsByName, str1, str2, nullptr, false, WordOrigin());
}

int DictionaryLoader::wordAdd(QHash<int, Word *> &words, QHash<QString, int> &wordsByName,
                              const QString &str1, const QString &str2, WordOrigins *origins,
                              bool backward, const WordOrigin &origin)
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
            continue;
        }
        // Met again without a new translation, the word still stands on this record, if the
        // other column has a variant.
        if (origins && hasVariant(parts2))
            origins->add(backward, key, origin);
    }
    return count;
}
