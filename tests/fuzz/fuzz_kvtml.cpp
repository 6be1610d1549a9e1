// KDE vocabulary documents of any content. The reader may refuse a document or break off in it,
// but never crash, hang or expand it, never give a side it should have left out, and never name a
// place that is no line of the document. The pairs it gives, as TAB lines, must give the tables
// that loading the document gives.
#include "textreaderfuzzing.h"
#include "vocabulary/kvtmlreader.h"

#include <QBuffer>

#include <cstdlib>

namespace {
void readBytes(const QByteArray &bytes, WordPairs &pairs)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    KvtmlReader::read(buffer, pairs);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The reader takes the bytes themselves, not the text decoded for readers of text files.
    checkTextReader(bytes, "fuzz.kvtml",
                    [&bytes](DictionaryReader &, WordPairs &pairs) { readBytes(bytes, pairs); });

    WordPairs pairs;
    readBytes(bytes, pairs);
    // Every line break counts, whatever the encoding: more than the XML reader counts.
    const qsizetype lines = bytes.count('\n') + bytes.count('\r') + 1;
    if (pairs.failPlace() < 0 || pairs.failPlace() > lines || pairs.firstTooLong() > lines)
        abort();
    if (pairs.failed() == pairs.failMessage().isEmpty())
        abort();
    // A document refused as a whole gives no pair; one that is read gives its places.
    if (pairs.failed() && pairs.failPlace() == 0 && pairs.added() > 0)
        abort();
    if (!pairs.failed() && pairs.failPlace() != 0)
        abort();
    if (pairs.tooLong() > 0 && pairs.firstTooLong() < 1)
        abort();
    return 0;
}
