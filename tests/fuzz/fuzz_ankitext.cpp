// Anki's text export: the header lines, any separator, quotes over lines and the markup of the
// fields. Every pair must fit a column of a TAB dictionary, and the loader must give the tables
// that the pairs give as TAB lines.
#include "textreaderfuzzing.h"
#include "vocabulary/ankitextreader.h"
#include "vocabulary/dictionaryreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The headers first, so that most inputs are read as an export.
    const QByteArray bytes =
        "#separator:" + QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    // A first line the loader does not take for a header (one with a TAB) makes a TAB
    // dictionary of the file.
    const bool export_ = DictionaryFormat::ofText(QString::fromLatin1(bytes.left(1024))) ==
                         DictionaryFormat::AnkiText;
    checkTextReader(
        bytes, "fuzz.txt",
        [](DictionaryReader &text, WordPairs &pairs) { AnkiTextReader::read(text, pairs); },
        export_);
    return 0;
}
