// Anki packages of any content. The first byte chooses what the rest is: the whole archive, or
// the bytes of its collection, packed here as the legacy member or, compressed with zstd, as the
// current one. The reader may refuse a package, but never crash or hang, never give a side it
// should have left out, and never leave its copy of the collection behind.
#include "ankipackagedata.h"
#include "vocabulary/ankipackagereader.h"
#include "vocabulary/wordpairs.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
QTemporaryDir *folder = nullptr;

// A zip archive holding bytes under name, made in memory.
QByteArray packed(const char *name, const QByteArray &bytes)
{
    return AnkiPackageData::zipOf({{name, bytes}});
}

QByteArray compressed(const QByteArray &bytes)
{
    return AnkiPackageData::zstd(bytes);
}

bool leftClean(QStringView variant)
{
    if (variant.isEmpty() || variant.size() > 100)
        return false;
    for (const QChar c : variant) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *application = new QCoreApplication(*argc, *argv);
    Q_UNUSED(application);
    // The reader's temporary folder, watched: it must be empty after every package.
    folder = new QTemporaryDir;
    qputenv("TMPDIR", QFile::encodeName(folder->path()));
    // Large enough for any input the fuzzer makes, small enough that a bomb ends at once.
    AnkiPackageReader::largestCollection = 16 << 20;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QByteArray package;
    switch (data[0] % 3) {
    case 0:
        package = rest;
        break;
    case 1:
        package = packed("collection.anki2", rest);
        break;
    default:
        package = packed("collection.anki21b", compressed(rest));
        break;
    }

    QBuffer buffer(&package);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    WordPairs pairs(WordPairs::Entries);
    AnkiPackageReader::read(buffer, pairs);

    if (pairs.failed() && (pairs.failMessage().isEmpty() || pairs.failPlace() != 0))
        abort();
    if (pairs.tooLong() > 0 && pairs.firstTooLong() < 1)
        abort();
    // Each side of each pair: its variants, together no longer than a side may be.
    const DictionaryChunk &all = pairs.all();
    if (all.counts.size() % 2 != 0 || all.counts.size() > 2 * size_t(pairs.added()))
        abort();
    qsizetype at = 0;
    for (const unsigned char count : all.counts) {
        if (count == 0 || at + count > all.variants.size())
            abort();
        qsizetype side = count - 1;
        for (int i = 0; i < count; ++i, ++at) {
            if (!leftClean(all.variants.at(at)))
                abort();
            side += all.variants.at(at).size();
        }
        if (side > 100)
            abort();
    }
    if (at != all.variants.size())
        abort();
    if (!QDir(folder->path())
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
             .isEmpty())
        abort();
    return 0;
}
