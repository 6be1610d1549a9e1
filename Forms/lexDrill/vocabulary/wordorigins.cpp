/*
 * Records, for each key of either table, the file places its word was read from: a dense list
 * first with one origin per key (file -1 for none) and a hash more that holds the rest, only for
 * keys with several. Files are numbered by addFile's return value, and a file is writable unless
 * it is an Anki package. add serves loading; set, insert and take rewrite a key's whole list
 * sorted and without repeats; shiftPlaces and removeKeys follow records and keys that move.
 */
#include "vocabulary/wordorigins.h"

#include <algorithm>

int WordOrigins::addFile(const QString &path, DictionaryFormat::Kind kind)
{
    fileList.append(File{path, kind, kind != DictionaryFormat::AnkiPackage});
    return int(fileList.size() - 1);
}

QList<WordOrigin> WordOrigins::of(bool backward, int key) const
{
    const Side &s = side(backward);
    // A key past the list, or with file -1, has no origin.
    if (key < 0 || key >= s.first.size() || s.first.at(key).file < 0)
        return {};
    QList<WordOrigin> all{s.first.at(key)};
    all += s.more.value(key);
    return all;
}

WordOrigin WordOrigins::first(bool backward, int key) const
{
    // value() gives a default WordOrigin, file -1, for a key out of range.
    return side(backward).first.value(key);
}

void WordOrigins::add(bool backward, int key, WordOrigin origin)
{
    Side &s = side(backward);
    if (key < 0)
        return;
    // resize(key) pads the keys in between with file -1, then append puts origin at key: size 3
    // and key 5 leave keys 3 and 4 empty.
    if (key >= s.first.size()) {
        s.first.resize(key);
        s.first.append(origin);
        return;
    }
    WordOrigin &first = s.first[key];
    if (first.file < 0) {
        first = origin;
        return;
    }
    if (first == origin)
        return;
    QList<WordOrigin> &more = s.more[key];
    // Only a repeat of the last origin added to more is skipped.
    if (more.isEmpty() || more.last() != origin)
        more.append(origin);
}

void WordOrigins::reserve(bool backward, qsizetype keys)
{
    side(backward).first.reserve(keys);
}

void WordOrigins::squeeze()
{
    for (Side &s : sides) {
        s.first.squeeze();
        s.more.squeeze();
    }
}

void WordOrigins::clear()
{
    fileList.clear();
    for (Side &s : sides) {
        s.first.clear();
        s.first.squeeze();
        s.more.clear();
    }
}

void WordOrigins::set(bool backward, int key, QList<WordOrigin> origins)
{
    Side &s = side(backward);
    if (key < 0)
        return;
    if (key >= s.first.size())
        s.first.resize(key + 1);
    // Sorted, so first holds the earliest origin in reading order and more the rest after it.
    std::sort(origins.begin(), origins.end());
    origins.erase(std::unique(origins.begin(), origins.end()), origins.end());
    // An empty list marks the key as having no origin.
    s.first[key] = origins.isEmpty() ? WordOrigin() : origins.takeFirst();
    if (origins.isEmpty())
        s.more.remove(key);
    else
        s.more.insert(key, origins);
}

void WordOrigins::insert(bool backward, int key, WordOrigin origin)
{
    QList<WordOrigin> all = of(backward, key);
    if (all.contains(origin))
        return;
    all.append(origin);
    set(backward, key, all);
}

bool WordOrigins::take(bool backward, int key, WordOrigin origin)
{
    QList<WordOrigin> all = of(backward, key);
    if (!all.removeOne(origin))
        return false;
    set(backward, key, all);
    return true;
}

QList<int> WordOrigins::keysAt(bool backward, WordOrigin origin) const
{
    const Side &s = side(backward);
    QList<int> keys;
    // A scan of every key, so each call costs the size of the table.
    for (qsizetype key = 0; key < s.first.size(); ++key)
        if (s.first.at(key) == origin)
            keys.append(int(key));
    for (auto i = s.more.cbegin(); i != s.more.cend(); ++i)
        if (i.value().contains(origin))
            keys.append(i.key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

void WordOrigins::shiftPlaces(qint32 file, qint32 after, qint32 by)
{
    const auto shift = [&](WordOrigin &origin) {
        // Only places strictly after `after` move; the place `after` itself stays.
        if (origin.file == file && origin.place > after)
            origin.place += by;
    };
    for (Side &s : sides) {
        for (WordOrigin &origin : s.first)
            shift(origin);
        for (QList<WordOrigin> &more : s.more)
            for (WordOrigin &origin : more)
                shift(origin);
    }
}

void WordOrigins::removeKeys(bool backward, const QList<int> &keys)
{
    if (keys.isEmpty())
        return;
    Side &s = side(backward);
    QList<WordOrigin> first;
    first.reserve(s.first.size());
    QHash<int, QList<WordOrigin>> more;
    qsizetype removed = 0;
    // The same compaction as WordEdits::removeKeys, with keys expected ascending and unique: each
    // kept key moves down by the number removed before it.
    for (qsizetype key = 0; key < s.first.size(); ++key) {
        if (removed < keys.size() && keys.at(removed) == key) {
            ++removed;
            continue;
        }
        first.append(s.first.at(key));
        const auto found = s.more.constFind(int(key));
        if (found != s.more.cend())
            more.insert(int(key - removed), found.value());
    }
    s.first = std::move(first);
    s.more = std::move(more);
}

bool operator==(const WordOrigins &a, const WordOrigins &b)
{
    const auto sameFiles = [&] {
        if (a.fileList.size() != b.fileList.size())
            return false;
        for (qsizetype i = 0; i < a.fileList.size(); ++i)
            if (a.fileList.at(i).path != b.fileList.at(i).path ||
                a.fileList.at(i).kind != b.fileList.at(i).kind ||
                a.fileList.at(i).writable != b.fileList.at(i).writable)
                return false;
        return true;
    };
    if (!sameFiles())
        return false;
    for (const bool backward : {false, true}) {
        // Keys past the shorter side compare as having no origin, so trailing empty keys do not
        // make two sides differ.
        const qsizetype n = std::max(a.size(backward), b.size(backward));
        for (qsizetype key = 0; key < n; ++key)
            if (a.of(backward, int(key)) != b.of(backward, int(key)))
                return false;
    }
    return true;
}
