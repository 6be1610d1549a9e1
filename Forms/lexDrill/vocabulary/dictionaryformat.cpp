#include "dictionaryformat.h"

#include "ankitextreader.h"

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
