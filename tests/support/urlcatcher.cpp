/*
 * Keeps each URL passed to open, in order, duplicates included.
 */
#include "urlcatcher.h"

void UrlCatcher::open(const QUrl &url)
{
    urls << url;
}
