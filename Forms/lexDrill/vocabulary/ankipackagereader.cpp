#include "vocabulary/ankipackagereader.h"

#include "privatetemporaryfolder.h"
#include "vocabulary/ankicollectionreader.h"
#include "vocabulary/wordpairs.h"

#include <QFile>

#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <memory>
#include <vector>

// A deck of many thousands of notes with their history is tens of megabytes; a gigabyte leaves
// room for the largest collections while a made-up archive still ends long before the disk fills.
qint64 AnkiPackageReader::largestCollection = qint64(1) << 30;

namespace {
// Why a package gave no notes, or not all of them.
enum class Problem {
    None,
    Stopped,
    Empty,
    NotArchive,
    NameOutside,
    NoCollection,
    TooLarge,
    Corrupt,
    Newer,
    NotClosed,
    NoTemporaryFile,
    NoDriver,
};

// The package versions a "meta" member names: 1 and 2 are the legacy collections, 3 the
// compressed one. A larger number is a package of a later Anki, whose collection may be laid out
// otherwise; its legacy collection only asks to update Anki.
constexpr quint64 latestPackageVersion = 3;

constexpr size_t pieceBytes = size_t(1) << 16;

// The archive as libzip reads it: the device, a piece at a time, at the offsets libzip asks for.
struct DeviceSource
{
    explicit DeviceSource(QIODevice &device) : device(&device), size(device.size())
    {
        zip_error_init(&error);
    }
    ~DeviceSource() { zip_error_fini(&error); }
    Q_DISABLE_COPY(DeviceSource)

    QIODevice *device;
    qint64 size;
    qint64 offset = 0;
    zip_error_t error;
};

zip_int64_t readDevice(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<DeviceSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 left = std::max<qint64>(0, source->size - source->offset);
        const qint64 wanted = qint64(std::min<zip_uint64_t>(length, zip_uint64_t(left)));
        if (wanted == 0)
            return 0;
        if (source->device->pos() != source->offset && !source->device->seek(source->offset)) {
            zip_error_set(&source->error, ZIP_ER_SEEK, 0);
            return -1;
        }
        const qint64 got = source->device->read(static_cast<char *>(data), wanted);
        if (got < 0) {
            zip_error_set(&source->error, ZIP_ER_READ, 0);
            return -1;
        }
        source->offset += got;
        return got;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->size = zip_uint64_t(source->size);
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t offset = zip_source_seek_compute_offset(
            zip_uint64_t(source->offset), zip_uint64_t(source->size), data, length, &source->error);
        if (offset < 0)
            return -1;
        source->offset = offset;
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return source->offset;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

struct ArchiveClose
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveClose>;

struct MemberClose
{
    void operator()(zip_file_t *member) const { zip_fclose(member); }
};
using Member = std::unique_ptr<zip_file_t, MemberClose>;

struct DecompressorFree
{
    void operator()(ZSTD_DCtx *context) const { ZSTD_freeDCtx(context); }
};

// A name that an unpacking program would write outside the folder it unpacks to. Such an archive
// was made to do harm, and nothing else in it is taken either.
bool leadsOutside(QStringView name)
{
    if (name.startsWith(u'/') || name.startsWith(u'\\'))
        return true;
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter())
        return true;
    qsizetype start = 0;
    while (start <= name.size()) {
        qsizetype end = start;
        while (end < name.size() && name.at(end) != u'/' && name.at(end) != u'\\')
            ++end;
        if (name.sliced(start, end - start) == u"..")
            return true;
        start = end + 1;
    }
    return false;
}

// The name as the message shows it: control characters as spaces, and not too long to read.
QString shownName(const QString &name)
{
    constexpr qsizetype longest = 60;
    QString shown = WordPairs::clean(name);
    if (shown.size() > longest)
        shown = shown.first(longest - 1) + QChar(u'\u2026');
    return shown;
}

// Reads the whole of a small member, at most limit bytes of it.
QByteArray readSmall(zip_t *archive, zip_uint64_t index, qsizetype limit)
{
    const Member member(zip_fopen_index(archive, index, 0));
    if (!member)
        return QByteArray();
    QByteArray bytes(limit, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < limit) {
        const zip_int64_t got =
            zip_fread(member.get(), bytes.data() + filled, zip_uint64_t(limit - filled));
        if (got <= 0)
            break;
        filled += qsizetype(got);
    }
    bytes.truncate(filled);
    return bytes;
}

// Copies a member of the archive to file, unpacking zstd when compressed, and counts the bytes
// on both sides of the unpacking against the cap. A stop of the load is heard between pieces.
Problem copyMember(zip_t *archive, zip_uint64_t index, bool compressed, QFile &file,
                   const WordPairs &pairs)
{
    const qint64 cap = AnkiPackageReader::largestCollection;
    // A collection that says it is larger fails at once instead of after its copy; one that says
    // less is counted all the same.
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size > quint64(cap))
        return Problem::TooLarge;
    const Member member(zip_fopen_index(archive, index, 0));
    if (!member)
        return Problem::NotArchive;
    std::unique_ptr<ZSTD_DCtx, DecompressorFree> decompressor;
    if (compressed) {
        decompressor.reset(ZSTD_createDCtx());
        if (!decompressor)
            return Problem::TooLarge;
    }
    std::vector<char> input(pieceBytes);
    std::vector<char> output(compressed ? ZSTD_DStreamOutSize() : 0);
    qint64 taken = 0;
    qint64 unpacked = 0;
    // What zstd still expects: 0 once a frame is complete.
    size_t expected = 1;
    for (;;) {
        if (!pairs.goOn())
            return Problem::Stopped;
        const zip_int64_t got = zip_fread(member.get(), input.data(), input.size());
        if (got < 0)
            return Problem::NotArchive;
        if (got == 0)
            break;
        taken += got;
        if (taken > cap)
            return Problem::TooLarge;
        if (!compressed) {
            if (file.write(input.data(), got) != got)
                return Problem::NoTemporaryFile;
            continue;
        }
        ZSTD_inBuffer in{input.data(), size_t(got), 0};
        bool full = false;
        // A few bytes of zstd may stand for megabytes: the stop is heard within a piece too.
        do {
            if (!pairs.goOn())
                return Problem::Stopped;
            ZSTD_outBuffer out{output.data(), output.size(), 0};
            expected = ZSTD_decompressStream(decompressor.get(), &out, &in);
            if (ZSTD_isError(expected))
                return Problem::Corrupt;
            unpacked += qint64(out.pos);
            if (unpacked > cap)
                return Problem::TooLarge;
            if (file.write(output.data(), qint64(out.pos)) != qint64(out.pos))
                return Problem::NoTemporaryFile;
            full = out.pos == out.size;
        } while (in.pos < in.size || full);
    }
    // An unfinished frame is a collection cut short.
    if (compressed && (taken == 0 || expected != 0))
        return Problem::Corrupt;
    return Problem::None;
}

Problem readPackage(QIODevice &device, WordPairs &pairs, QString &badName)
{
    if (device.isSequential())
        return Problem::NotArchive;
    // The source outlives the archive that reads through it.
    DeviceSource source(device);
    if (source.size == 0)
        return Problem::Empty;
    Archive archive;
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *zipSource = zip_source_function_create(readDevice, &source, &error);
        if (zipSource) {
            archive.reset(zip_open_from_source(zipSource, ZIP_RDONLY, &error));
            if (!archive)
                zip_source_free(zipSource);
        }
        zip_error_fini(&error);
    }
    if (!archive)
        return Problem::NotArchive;

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive.get(), zip_uint64_t(i), 0);
        if (!name)
            continue;
        const QString text = QString::fromUtf8(name);
        if (leadsOutside(text)) {
            badName = text;
            return Problem::NameOutside;
        }
    }

    const zip_int64_t meta = zip_name_locate(archive.get(), "meta", 0);
    if (meta >= 0 &&
        AnkiCollectionReader::varintField(readSmall(archive.get(), zip_uint64_t(meta), 1024), 1) >
            latestPackageVersion)
        return Problem::Newer;

    // The newer collection comes first: a package that holds it also holds a legacy one with a
    // single note asking to update Anki.
    zip_int64_t index = zip_name_locate(archive.get(), "collection.anki21b", 0);
    const bool compressed = index >= 0;
    if (index < 0)
        index = zip_name_locate(archive.get(), "collection.anki21", 0);
    if (index < 0)
        index = zip_name_locate(archive.get(), "collection.anki2", 0);
    if (index < 0)
        return Problem::NoCollection;

    // The copy goes into a folder of this process's own, which a later load removes if the
    // process is killed before it does. Qt names no temporary folder when the one the environment
    // names is missing; the copy then has nowhere to go, rather than going to the root or the
    // current folder.
    PrivateTemporaryFolder folder(QStringLiteral("memorant-deck"));
    if (!folder.isValid())
        return Problem::NoTemporaryFile;
    const QString name = QStringLiteral("collection");
    QFile copy;
    if (!folder.create(copy, name))
        return Problem::NoTemporaryFile;
    Problem problem = copyMember(archive.get(), zip_uint64_t(index), compressed, copy, pairs);
    archive.reset();
    if (problem == Problem::None && !copy.flush())
        problem = Problem::NoTemporaryFile;
    // SQLite would take an empty file for an empty database, which Anki never writes.
    if (problem == Problem::None && copy.size() == 0)
        problem = Problem::Corrupt;
    copy.close();
    if (problem != Problem::None)
        return problem;
    switch (AnkiCollectionReader::read(folder.filePath(name), pairs)) {
    case AnkiCollectionReader::Result::Read:
        return Problem::None;
    case AnkiCollectionReader::Result::Stopped:
        return Problem::Stopped;
    case AnkiCollectionReader::Result::Corrupt:
        return Problem::Corrupt;
    case AnkiCollectionReader::Result::Newer:
        return Problem::Newer;
    case AnkiCollectionReader::Result::NotClosed:
        return Problem::NotClosed;
    case AnkiCollectionReader::Result::TooLarge:
        return Problem::TooLarge;
    case AnkiCollectionReader::Result::NoDriver:
        return Problem::NoDriver;
    }
    return Problem::Corrupt;
}
} // namespace

void AnkiPackageReader::read(QIODevice &device, WordPairs &pairs)
{
    QString name;
    switch (readPackage(device, pairs, name)) {
    case Problem::None:
    case Problem::Stopped:
        break;
    case Problem::Empty:
        pairs.fail(tr("файл пуст"));
        break;
    case Problem::NotArchive:
        pairs.fail(tr("архив повреждён"));
        break;
    case Problem::NameOutside:
        pairs.fail(tr("архив повреждён: имя «%1» ведёт за пределы архива").arg(shownName(name)));
        break;
    case Problem::NoCollection:
        pairs.fail(tr("в архиве нет колоды Anki"));
        break;
    case Problem::TooLarge:
        pairs.fail(tr("колода слишком велика"));
        break;
    case Problem::Corrupt:
        pairs.fail(tr("колода Anki повреждена"));
        break;
    case Problem::Newer:
        pairs.fail(tr("колода Anki новой версии не поддерживается"));
        break;
    case Problem::NotClosed:
        pairs.fail(tr("колода Anki неполна: коллекция не была закрыта в Anki"));
        break;
    case Problem::NoTemporaryFile:
        pairs.fail(tr("не удаётся записать временную копию колоды"));
        break;
    case Problem::NoDriver:
        pairs.fail(tr("нет драйвера баз данных SQLite"));
        break;
    }
    pairs.finish();
}
