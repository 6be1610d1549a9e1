#include "myfunctions.h"

#include "dictionaryreader.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int maxColumn = 100;
quint32 randState = 1;
} // namespace

int MyFunctions::rand()
{
    randState = randState * 214013u + 2531011u;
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
    QSet<QString> seen{QFileInfo(folder).canonicalFilePath()};
    collectDirs(folder, result, seen);
    return result;
}

void MyFunctions::collectDirs(const QString &folder, QStringList &result, QSet<QString> &seen)
{
    QStringList level;
    for (const QString &dir : dirsList(folder)) {
        const QString canonical = QFileInfo(dir).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        level << dir;
    }
    result += level;
    for (const QString &dir : level)
        collectDirs(dir, result, seen);
}

bool MyFunctions::lineParse(DictionaryReader &stream, QString &word1, QString &word2,
                            QString &error)
{
    QString buffer;
    int count = 0;
    while (!stream.atEnd()) {
        const QChar c = stream.read();
        if (c == QLatin1Char('\t'))
            break;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            error = tr("Неожиданные конец строки");
            return false;
        }
        buffer.append(c);
        if (++count > maxColumn) {
            error = tr("Слишком длинное слово №1");
            return false;
        }
    }
    // The end of the file before a TAB is no error here: column 2 then comes out empty.
    if (buffer.isEmpty()) {
        error = tr("Пустое слово №1");
        return false;
    }
    word1 = buffer.trimmed();
    buffer.clear();
    count = 0;

    while (!stream.atEnd()) {
        const QChar c = stream.read();
        if (c == QLatin1Char('\n'))
            break;
        // A CR that is not part of a line end is dropped, but it counts towards the limit.
        if (c != QLatin1Char('\r'))
            buffer.append(c);
        if (++count > maxColumn) {
            error = tr("Слишком длинное слово №2");
            return false;
        }
    }
    if (buffer.isEmpty()) {
        error = tr("Пустое слово №2");
        return false;
    }
    word2 = buffer.trimmed();
    return true;
}
