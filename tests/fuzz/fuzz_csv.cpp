// A table saved as CSV: encoding detection, the separator, quotes over lines and the header row.
// Every pair must fit a column of a TAB dictionary, and the loader must give the tables that the
// pairs give as TAB lines.
#include "textreaderfuzzing.h"
#include "vocabulary/csvreader.h"
#include "vocabulary/dictionaryreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkTextReader(bytes, "fuzz.csv",
                    [](DictionaryReader &text, WordPairs &pairs) { CsvReader::read(text, pairs); });
    return 0;
}
