/*
 * Feeds each dictionary through MyFunctions::lineParse one line at a time. wordAdd then adds every
 * pair twice: column 1 to column 2 into forward, and the reverse into back. A file's reading ends
 * at its first failed line, which is recorded as a Stop unless only white space is left. The
 * progress callback is held by pointer only for the duration of load().
 */
#include "dictionaryloader.h"

#include "dictionaryreader.h"
#include "word.h"

DictionaryLoader::DictionaryLoader(QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
                                   QHash<int, Word *> &back, QHash<QString, int> &backByName)
    : forward(forward), forwardByName(forwardByName), back(back), backByName(backByName)
{
}

int DictionaryLoader::load(const QStringList &files, const Progress &onProgress)
{
    // An empty std::function is stored as a null pointer so the checks below skip it; the pointer
    // is cleared before returning because it points at the caller's argument.
    progress = onProgress ? &onProgress : nullptr;
    int dictsCount = 0;
    for (int i = 0; i < files.size(); ++i) {
        DictionaryReader reader(files.at(i));
        if (readFile(reader, files.at(i), i))
            ++dictsCount;
        if (progress)
            (*progress)(i + 1);
    }
    progress = nullptr;
    return dictsCount;
}

bool DictionaryLoader::read(DictionaryReader &reader, const QString &path)
{
    return readFile(reader, path, 0);
}

bool DictionaryLoader::readFile(DictionaryReader &reader, const QString &path, int filesDone)
{
    int forwardCount = 0;
    int backCount = 0;
    QString word1;
    QString word2;
    QString error;
    int lines = 0;
    while (!reader.atEnd()) {
        if (!functions.lineParse(reader, word1, word2, error)) {
            // The first broken line ends the file. One that is white space to the end of the
            // file is only how the file was saved (a last empty line, trailing spaces).
            if (!word1.isEmpty() || !word2.isEmpty() || !onlySpaceLeft(reader))
                stopped.append(Stop{path, lines + 1, error});
            break;
        }
        forwardCount += wordAdd(forward, forwardByName, word1, word2);
        backCount += wordAdd(back, backByName, word2, word1);
        // Within a file the callback gets filesDone, the number of files finished before it;
        // load() reports i + 1 only once the file is done.
        if (++lines % 4096 == 0 && progress)
            (*progress)(filesDone);
    }
    return forwardCount > 0 || backCount > 0;
}

bool DictionaryLoader::onlySpaceLeft(DictionaryReader &reader)
{
    while (!reader.atEnd()) {
        if (!reader.read().isSpace())
            return false;
    }
    return true;
}

int DictionaryLoader::wordAdd(QHash<int, Word *> &words, QHash<QString, int> &wordsByName,
                              const QString &str1, const QString &str2)
{
    const QString separator = tr(";");
    const QStringList parts1 = str1.split(separator, Qt::KeepEmptyParts);
    const QStringList parts2 = str2.split(separator, Qt::KeepEmptyParts);
    int count = 0;
    for (const QString &part : parts1) {
        const QString a = part.trimmed();
        if (a.isEmpty())
            continue;
        const auto known = wordsByName.constFind(a);
        const bool isNew = known == wordsByName.constEnd();
        // A new key is the current size, so keys stay 0 to size - 1 as long as only this function
        // inserts and the caller empties the tables together.
        const int key = isNew ? int(words.size()) : known.value();
        Word *word = isNew ? new Word(a) : words.value(key);
        bool added = false;
        for (const QString &b : parts2)
            added = word->addTranslation(b.trimmed()) || added;
        // A new word enters the tables only when it received a translation; otherwise it is
        // deleted here, since no table holds it yet.
        if (added) {
            if (isNew) {
                words.insert(key, word);
                wordsByName.insert(a, key);
            }
            ++count;
        } else if (isNew) {
            delete word;
        }
    }
    return count;
}
