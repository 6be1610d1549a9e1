#include "kvtmlreader.h"

#include "wordpairs.h"

void KvtmlReader::read(QIODevice &device, WordPairs &pairs)
{
    Q_UNUSED(device);
    pairs.finish();
}
