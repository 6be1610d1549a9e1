#include "csvreader.h"

#include "wordpairs.h"

void CsvReader::read(DictionaryReader &text, WordPairs &pairs)
{
    Q_UNUSED(text);
    pairs.finish();
}

QChar CsvReader::separatorOf(QStringView line)
{
    Q_UNUSED(line);
    return u',';
}

bool CsvReader::isHeader(QStringView field1, QStringView field2)
{
    Q_UNUSED(field1);
    Q_UNUSED(field2);
    return false;
}
