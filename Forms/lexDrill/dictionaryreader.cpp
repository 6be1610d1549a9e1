/*
 * Reads a dictionary from a file or a byte array and hands it out as decoded text, 256 KiB at a
 * time. On construction, detect() picks the encoding from a BOM, or from whether the whole input
 * is valid UTF-8, falling back to Windows-1251. It then rewinds to just after the BOM. refill()
 * decodes one chunk at a time into buffer and resets pos to 0, using a QStringDecoder for UTF-8
 * and UTF-16 and decode1251 otherwise.
 */
#include "dictionaryreader.h"

namespace {
constexpr qint64 chunkSize = 256 * 1024;

// Windows-1251, bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F. 0x98 is unassigned.
constexpr char16_t cp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Each byte gives exactly one UTF-16 unit, so the string is sized once and filled in place; bytes
// below 0x80 pass through as ASCII.
QString decode1251(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80)
            *out++ = QChar(b);
        else if (b < 0xC0)
            *out++ = QChar(cp1251High[b - 0x80]);
        else
            *out++ = QChar(char16_t(0x0410 + (b - 0xC0)));
    }
    return text;
}

// Checks UTF-8 a piece at a time: `need` carries the continuation bytes still expected and
// `low`/`high` the allowed range of the next one (which rules out overlong forms, surrogates and
// code points above U+10FFFF).
struct Utf8Validator
{
    int need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;

    bool feed(const char *data, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            // Only the first continuation byte gets the narrowed range; after it, low and high go
            // back to 0x80 to 0xBF. For E0 80 80 the first continuation byte, 0x80, is below 0xA0,
            // so feed fails.
            if (need) {
                if (b < low || b > high)
                    return false;
                low = 0x80;
                high = 0xBF;
                --need;
                continue;
            }
            if (b < 0x80)
                continue;
            if (b >= 0xC2 && b <= 0xDF) {
                need = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                need = 2;
                if (b == 0xE0)
                    low = 0xA0;
                else if (b == 0xED)
                    high = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                need = 3;
                if (b == 0xF0)
                    low = 0x90;
                else if (b == 0xF4)
                    high = 0x8F;
            } else {
                return false;
            }
        }
        return true;
    }
};
} // namespace

DictionaryReader::DictionaryReader(const QString &path) : file(path), fromFile(true)
{
    // A file that cannot be opened reads as empty.
    if (!file.open(QIODevice::ReadOnly)) {
        exhausted = true;
        return;
    }
    start();
}

// fromFile keeps its default here, so nextChunk slices content.
DictionaryReader::DictionaryReader(const QByteArray &content) : content(content)
{
    start();
}

bool DictionaryReader::isValidUtf8(const QByteArray &bytes)
{
    Utf8Validator validator;
    // need must be 0 at the end, so input cut off inside a sequence is not valid.
    return validator.feed(bytes.constData(), bytes.size()) && validator.need == 0;
}

QByteArray DictionaryReader::nextChunk()
{
    if (fromFile)
        return file.read(chunkSize);
    // mid past the end gives an empty array, which ends the reading.
    QByteArray chunk = content.mid(contentPos, chunkSize);
    contentPos += chunk.size();
    return chunk;
}

DictionaryReader::Encoding DictionaryReader::detect()
{
    QByteArray head = nextChunk();
    qsizetype bom = 0;
    Encoding found = Windows1251;
    if (head.startsWith("\xEF\xBB\xBF")) {
        found = Utf8;
        bom = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        found = Utf16LE;
        bom = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        found = Utf16BE;
        bom = 2;
    } else {
        // Valid UTF-8 as a whole: the first invalid byte anywhere decides for Windows-1251.
        Utf8Validator validator;
        bool valid = validator.feed(head.constData(), head.size());
        while (valid) {
            const QByteArray chunk = nextChunk();
            if (chunk.isEmpty())
                break;
            valid = validator.feed(chunk.constData(), chunk.size());
        }
        // A sequence cut off at the end of the input leaves need above 0 and chooses Windows-1251;
        // an empty input is valid and reads as UTF-8.
        if (valid && validator.need == 0)
            found = Utf8;
    }
    // Without a BOM, the whole input may have been read for the check, so both sources go back to
    // the first byte after the BOM.
    if (fromFile)
        file.seek(bom);
    contentPos = bom;
    return found;
}

void DictionaryReader::start()
{
    fileEncoding = detect();
    // The BOM, if any, was skipped above; the decoders must not drop anything more.
    const auto flags = QStringDecoder::Flag::ConvertInitialBom;
    // Windows-1251 leaves decoder empty, which refill() takes as the cue to use decode1251.
    if (fileEncoding == Utf8)
        decoder.emplace(QStringDecoder::Utf8, flags);
    else if (fileEncoding == Utf16LE)
        decoder.emplace(QStringDecoder::Utf16LE, flags);
    else if (fileEncoding == Utf16BE)
        decoder.emplace(QStringDecoder::Utf16BE, flags);
}

bool DictionaryReader::refill()
{
    // A chunk can decode to nothing when the stateful decoder holds back the bytes of a sequence
    // split at the chunk's end; the loop then reads on instead of reporting the end.
    while (!exhausted) {
        const QByteArray chunk = nextChunk();
        if (chunk.isEmpty()) {
            exhausted = true;
            break;
        }
        buffer = decoder ? QString(decoder->decode(chunk)) : decode1251(chunk);
        pos = 0;
        if (!buffer.isEmpty())
            return true;
    }
    // At the end, buffer is left empty and false is returned; exhausted stays set for later calls.
    buffer.clear();
    pos = 0;
    return false;
}
