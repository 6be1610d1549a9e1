#include "vocabulary/dictionaryformat.h"

#include "vocabulary/ankitextreader.h"

QStringList DictionaryFormat::wildcards()
{
    return {QStringLiteral("*.txt"), QStringLiteral("*.csv"), QStringLiteral("*.kvtml"),
            QStringLiteral("*.apkg"), QStringLiteral("*.colpkg")};
}

DictionaryFormat::Kind DictionaryFormat::ofName(QByteArrayView path)
{
    const auto endsWith = [path](QByteArrayView extension) {
        return path.size() >= extension.size() &&
               path.last(extension.size()).compare(extension, Qt::CaseInsensitive) == 0;
    };
    if (endsWith(".csv"))
        return Csv;
    if (endsWith(".kvtml"))
        return Kvtml;
    if (endsWith(".apkg") || endsWith(".colpkg"))
        return AnkiPackage;
    return Tab;
}

DictionaryFormat::Kind DictionaryFormat::ofText(QStringView start)
{
    const qsizetype end = start.indexOf(u'\n');
    QStringView line = end < 0 ? start : start.first(end);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return AnkiTextReader::isHeader(line) ? AnkiText : Tab;
}

int DictionaryFormat::bytesPerEntry(Kind kind)
{
    switch (kind) {
    case Kvtml:
        // An entry's elements alone take about a hundred bytes.
        return 100;
    case AnkiPackage:
        // Compressed: a note may take only a few bytes of the archive.
        return 6;
    case Tab:
    case AnkiText:
    case Csv:
        break;
    }
    // A line of a dictionary takes a dozen bytes or more.
    return 12;
}
