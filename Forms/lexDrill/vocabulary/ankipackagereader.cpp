#include "ankipackagereader.h"

#include "wordpairs.h"

void AnkiPackageReader::read(QIODevice &device, WordPairs &pairs)
{
    Q_UNUSED(device);
    pairs.finish();
}
