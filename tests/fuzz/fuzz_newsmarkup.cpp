// The filter of the news markup on any text: it never crashes, its output nests no deeper than the
// dialog allows, and a second pass changes nothing.
#include "newsmarkup.h"

#include <QString>

#include <algorithm>
#include <cstdlib>

namespace {
// The greatest number of elements open at once in markup that the filter wrote, which closes
// every element it opens except br.
int depthOf(const QString &html)
{
    int depth = 0;
    int deepest = 0;
    for (qsizetype i = 0; i + 1 < html.size(); ++i) {
        if (html.at(i) != QLatin1Char('<'))
            continue;
        if (html.at(i + 1) == QLatin1Char('/')) {
            --depth;
        } else if (html.at(i + 1).isLetter() &&
                   !html.mid(i + 1, 2).startsWith(QLatin1String("br"), Qt::CaseInsensitive)) {
            deepest = std::max(deepest, ++depth);
        }
    }
    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString once = NewsMarkup::filter(text);
    if (depthOf(once) > NewsMarkup::maxDepth)
        abort();
    if (NewsMarkup::filter(once) != once)
        abort();
    return 0;
}
