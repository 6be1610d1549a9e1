/*
 * Writes made-up dictionaries, as bytes or as files, and turns a parsed DictionaryChunk back into
 * readable pairs. The random folder comes from one seeded mt19937, so every run draws the same
 * words in the same order. The numbered writers follow fixed patterns and leave the Anki package
 * to AnkiPackageData. Large files are flushed in chunks of about a mebibyte.
 */
#include "dictionarydata.h"

#include "ankipackagedata.h"
#include "vocabulary/dictionarychunk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

namespace {
QByteArray randomWord(std::mt19937 &random, bool cyrillic)
{
    std::uniform_int_distribution<int> length(3, 20);
    // Cyrillic letters are the 32 code points from U+0430 on; Latin ones are the 26 letters from
    // 'a'.
    std::uniform_int_distribution<int> letter(0, cyrillic ? 31 : 25);
    QString word;
    const int n = length(random);
    for (int i = 0; i < n; ++i)
        word += cyrillic ? QChar(char16_t(0x0430 + letter(random))) : QChar('a' + letter(random));
    return word.toUtf8();
}

QByteArray column(std::mt19937 &random, bool cyrillic)
{
    // One to three variants joined by ';', for example "abc;defg".
    std::uniform_int_distribution<int> variants(1, 3);
    QByteArray text;
    const int n = variants(random);
    for (int i = 0; i < n; ++i) {
        if (i)
            text += ';';
        text += randomWord(random, cyrillic);
    }
    return text;
}
} // namespace

void writeDictionaryFolder(const QString &folder, int lines)
{
    // A fixed seed makes the folder identical on every run.
    std::mt19937 random(20261216);
    constexpr int files = 20;
    // Lines per file, rounded up: 1000 lines give 50 a file. With 5 lines each file gets 1, and
    // only five files are written before written reaches lines.
    const int perFile = (lines + files - 1) / files;
    int written = 0;
    for (int f = 0; f < files && written < lines; ++f) {
        // Files spread over a few nested folders.
        const QString dir = folder + QStringLiteral("/part%1/level%2").arg(f % 4).arg(f % 3);
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/dict%1.txt").arg(f));
        // A file that cannot be opened stops the whole folder, and the remaining files are not
        // written.
        if (!file.open(QIODevice::WriteOnly))
            return;
        QByteArray chunk;
        for (int i = 0; i < perFile && written < lines; ++i, ++written) {
            chunk += column(random, false) + '\t' + column(random, true) + '\n';
            // Writing each mebibyte as it fills keeps memory flat for millions of lines.
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
    }
}

void writeNumberedDictionary(const QString &folder, int lines)
{
    QFile file(folder + QStringLiteral("/dict.txt"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray chunk;
    for (int i = 0; i < lines; ++i) {
        const QByteArray n = QByteArray::number(i);
        chunk += "word" + n + "\tперевод" + n + '\n';
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
}

void writeNumberedOtherKind(const QString &folder, NumberedKind kind, int lines)
{
    // Indexed by the enum's value, so this order must match NumberedKind.
    const char *const names[] = {"/dict.csv", "/anki.txt", "/dict.kvtml", "/deck.apkg"};
    QFile file(folder + QLatin1String(names[int(kind)]));
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (kind == NumberedKind::AnkiPackage) {
        // A temporary folder for AnkiPackageData's working files, removed when this branch
        // returns.
        QTemporaryDir scratch;
        AnkiPackageData data(scratch.path());
        file.write(data.package(AnkiPackageData::Container::Anki21b, AnkiPackageData::Layout::Newer,
                                AnkiPackageData::numberedNotes(lines)));
        return;
    }
    QByteArray chunk;
    if (kind == NumberedKind::Csv)
        chunk = "word,translation\n";
    else if (kind == NumberedKind::AnkiText)
        chunk = "#separator:tab\n#html:true\n";
    else
        chunk = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\">\n"
                "<identifiers><identifier id=\"0\"/><identifier id=\"1\"/></identifiers>\n"
                "<entries>\n";
    for (int i = 0; i < lines; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (kind == NumberedKind::Csv)
            chunk += "word" + n + ",перевод" + n + '\n';
        else if (kind == NumberedKind::AnkiText)
            chunk += "<b>word" + n + "</b>\tперевод" + n + '\n';
        else
            chunk += "<entry id=\"" + n + "\"><translation id=\"0\"><text>word" + n +
                     "</text></translation><translation id=\"1\"><text>перевод" + n +
                     "</text></translation></entry>\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    // The Kvtml closing tags follow all entries, in the last chunk.
    if (kind == NumberedKind::Kvtml)
        chunk += "</entries>\n</kvtml>\n";
    file.write(chunk);
}

QByteArray numberedWords(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes += "w" + QByteArray::number(i) + "\tt" + QByteArray::number(i) + "\n";
    return bytes;
}

QByteArray sharedVariantWords(int n)
{
    QByteArray bytes;
    // i % 700 repeats the shared variant, so words 5 and 705 both get "вариант5".
    for (int i = 0; i < n; ++i)
        bytes += "word" + QByteArray::number(i) + "\tслово" + QByteArray::number(i) + ";вариант" +
                 QByteArray::number(i % 700) + "\n";
    return bytes;
}

QStringList pairsOf(const DictionaryChunk &chunk)
{
    QStringList lines;
    qsizetype at = 0;
    // counts alternates word and translation counts over the flat variants list. Counts {2, 1}
    // with variants {a, b, x} give "a;b: x". A final unpaired count is skipped by the check i + 1
    // < size.
    for (size_t i = 0; i + 1 < chunk.counts.size(); i += 2) {
        const QStringList word = chunk.variants.mid(at, chunk.counts[i]);
        at += chunk.counts[i];
        const QStringList translation = chunk.variants.mid(at, chunk.counts[i + 1]);
        at += chunk.counts[i + 1];
        lines << word.join(u';') + QStringLiteral(": ") + translation.join(u';');
    }
    return lines;
}
