/*
 * Gives the trainer a shared pseudo-random sequence, lists of files and folders, and the parser of
 * one dictionary line. rand() steps one file-wide state, so every caller draws from the same
 * sequence, and resetRand() starts it over. filesFind() reads the top folder, then every folder
 * that dirsListAll() gathers level by level. lineParse() reads, one character at a time from a
 * DictionaryReader, a column up to TAB and a column up to the line end.
 */
#include "myfunctions.h"

#include "dictionaryreader.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int maxColumn = 100;
// The state rand() steps; 1 both at load and after resetRand().
quint32 randState = 1;
} // namespace

int MyFunctions::rand()
{
    randState = randState * 214013u + 2531011u;
    // Bits 16 to 30 of the state: a result from 0 to 32767.
    return int((randState >> 16) & 0x7FFF);
}

void MyFunctions::resetRand()
{
    randState = 1;
}

QStringList MyFunctions::filesFind(const QString &folder, const QString &wildcard)
{
    QStringList result = filesList(folder, wildcard);
    for (const QString &dir : dirsListAll(folder))
        result += filesList(dir, wildcard);
    return result;
}

QStringList MyFunctions::filesList(const QString &folder, const QString &wildcard)
{
    QStringList result;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QStringList{wildcard}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        result << folder + QLatin1Char('/') + name;
    return result;
}

QStringList MyFunctions::dirsList(const QString &folder)
{
    QStringList result;
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        result << folder + QLatin1Char('/') + name;
    return result;
}

QStringList MyFunctions::dirsListAll(const QString &folder)
{
    QStringList result;
    // The starting folder counts as seen, so a link back to it is never walked.
    QSet<QString> seen{QFileInfo(folder).canonicalFilePath()};
    collectDirs(folder, result, seen);
    return result;
}

void MyFunctions::collectDirs(const QString &folder, QStringList &result, QSet<QString> &seen)
{
    QStringList level;
    for (const QString &dir : dirsList(folder)) {
        const QString canonical = QFileInfo(dir).canonicalFilePath();
        // An empty canonical path (a link that leads nowhere) or one seen already is skipped,
        // which keeps a link loop from recursing forever.
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        level << dir;
    }
    // A whole level is listed before any of its folders is entered.
    result += level;
    for (const QString &dir : level)
        collectDirs(dir, result, seen);
}

bool MyFunctions::lineParse(DictionaryReader &stream, QString &word1, QString &word2,
                            QString &error)
{
    // On failure the columns read so far are left in word1 and word2.
    const auto fail = [&](const QString &buffer, QString &column, const QString &message) {
        column = buffer.trimmed();
        error = message;
        return false;
    };
    QString buffer;
    int count = 0;
    while (!stream.atEnd()) {
        const QChar c = stream.read();
        if (c == QLatin1Char('\t'))
            break;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            word2.clear();
            return fail(buffer, word1, tr("Неожиданные конец строки"));
        }
        buffer.append(c);
        // The 101st character fails the column.
        if (++count > maxColumn) {
            word2.clear();
            return fail(buffer, word1, tr("Слишком длинное слово №1"));
        }
    }
    // The end of the file before a TAB is no error here: column 2 then comes out empty.
    if (buffer.isEmpty()) {
        word1.clear();
        word2.clear();
        error = tr("Пустое слово №1");
        return false;
    }
    word1 = buffer.trimmed();
    buffer.clear();
    count = 0;

    while (!stream.atEnd()) {
        const QChar c = stream.read();
        // E.g. "cat\tкот\r\n": word1 is "cat", and the CR is dropped, so word2 is "кот" after 4
        // counted characters.
        if (c == QLatin1Char('\n'))
            break;
        // A CR that is not part of a line end is dropped, but it counts towards the limit.
        if (c != QLatin1Char('\r'))
            buffer.append(c);
        if (++count > maxColumn)
            return fail(buffer, word2, tr("Слишком длинное слово №2"));
    }
    if (buffer.isEmpty())
        return fail(buffer, word2, tr("Пустое слово №2"));
    word2 = buffer.trimmed();
    return true;
}
