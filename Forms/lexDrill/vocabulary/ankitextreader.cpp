#include "ankitextreader.h"

#include "wordpairs.h"

void AnkiTextReader::read(DictionaryReader &text, WordPairs &pairs)
{
    Q_UNUSED(text);
    pairs.finish();
}

bool AnkiTextReader::isHeader(QStringView line)
{
    Q_UNUSED(line);
    return false;
}
