/*
 * Turns dictionary bytes, from a file, a caller's device or memory, into a stream of characters.
 * Each constructor picks the source and calls start(), whose detect() probes the start of the
 * bytes and then seeks back to just after any BOM. Unicode encodings get one QStringDecoder that
 * lives as long as the reader, while Windows-1251 is decoded byte by byte. nextChunk() pulls
 * blocks from the chosen source, and peek() and refill() decode them into buffer, from which the
 * header's read(), skip() and atEnd() take characters.
 */
#include "vocabulary/dictionaryreader.h"

#include "regularfile.h"
#include "vocabulary/utf8.h"

#include <QBuffer>

namespace {
// The same size serves as the probe's block and as each chunk read for decoding.
constexpr qint64 chunkSize = 256 * 1024;

// Windows-1251, bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F. 0x98 is unassigned.
constexpr char16_t cp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Each byte gives exactly one UTF-16 unit, so the string is sized to the bytes up front, and any
// cut between chunks decodes as the whole would.
QString decode1251(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Below 0x80 a byte is its own character; 0x80 to 0xBF index the 64-entry table at b -
        // 0x80; the rest count up from U+0410, so 0xC1 gives U+0411.
        if (b < 0x80)
            *out++ = QChar(b);
        else if (b < 0xC0)
            *out++ = QChar(cp1251High[b - 0x80]);
        else
            *out++ = QChar(char16_t(0x0410 + (b - 0xC0)));
    }
    return text;
}
} // namespace

DictionaryReader::Probe DictionaryReader::probe(QIODevice &device,
                                                const std::function<bool()> &goOn)
{
    Probe result;
    // A BOM is looked for only in this first block, and the first BOM found decides at once.
    QByteArray block = device.read(chunkSize);
    if (block.startsWith("\xEF\xBB\xBF")) {
        result.textStart = 3;
        return result;
    }
    if (block.startsWith("\xFF\xFE")) {
        result.encoding = Utf16LE;
        result.textStart = 2;
        return result;
    }
    if (block.startsWith("\xFE\xFF")) {
        result.encoding = Utf16BE;
        result.textStart = 2;
        return result;
    }
    // UTF-8 only when the file is valid UTF-8 as a whole; the first bad byte decides. The start
    // of a character that the end of a block cut off goes before the next block.
    QByteArray cutOff;
    // Without a BOM, every block up to the end of the device may be read, so a valid UTF-8 file is
    // read whole here; the caller seeks back afterwards.
    while (!block.isEmpty()) {
        if (!cutOff.isEmpty())
            block.prepend(cutOff);
        bool unfinished = false;
        const qsizetype good = Utf8::validLength(block, unfinished);
        // A bad byte that validLength does not flag as unfinished settles Windows-1251 at once; a
        // flagged tail is carried into the next block instead.
        if (good < block.size() && !unfinished) {
            result.encoding = Windows1251;
            return result;
        }
        cutOff = block.sliced(good);
        block = device.read(chunkSize);
        // goOn is asked only when another block came; stopping leaves the default Utf8, which the
        // caller must not use.
        if (!block.isEmpty() && goOn && !goOn())
            return result;
    }
    // Bytes still carried at the end of the device are a character the file never finishes.
    if (!cutOff.isEmpty())
        result.encoding = Windows1251;
    return result;
}

DictionaryReader::OpenResult DictionaryReader::openRegular(QFile &file, const QByteArray &path)
{
    switch (RegularFile::open(file, path)) {
    case RegularFile::Opened:
        return Opened;
    case RegularFile::NotRegular:
        return NotRegular;
    case RegularFile::Failed:
        break;
    }
    return Failed;
}

// A new decoder for each call keeps no state from an earlier piece, so a piece must not start or
// end inside a character.
QString DictionaryReader::decode(Encoding encoding, const QByteArray &bytes)
{
    // The BOM, if any, is not part of the pieces; the decoders must not drop anything more.
    const auto flags = QStringDecoder::Flag::ConvertInitialBom;
    switch (encoding) {
    case Utf8:
        return QStringDecoder(QStringDecoder::Utf8, flags).decode(bytes);
    case Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE, flags).decode(bytes);
    case Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE, flags).decode(bytes);
    case Windows1251:
        break;
    }
    return decode1251(bytes);
}

// With exhausted set, atEnd() is true at once and no chunk is ever asked for.
DictionaryReader::DictionaryReader(const QString &path) : fromFile(true)
{
    // A file that cannot be opened, or is no regular file, reads as empty.
    if (openRegular(file, QFile::encodeName(path)) != Opened) {
        exhausted = true;
        return;
    }
    start();
}

DictionaryReader::DictionaryReader(const QByteArray &content) : content(content)
{
    start();
}

DictionaryReader::DictionaryReader(QIODevice &device) : device(&device)
{
    if (!device.seek(0)) {
        exhausted = true;
        return;
    }
    start();
}

// Past the end of content, mid() gives an empty array, which the callers take as the end.
QByteArray DictionaryReader::nextChunk()
{
    if (fromFile)
        return file.read(chunkSize);
    if (device)
        return device->read(chunkSize);
    QByteArray chunk = content.mid(contentPos, chunkSize);
    contentPos += chunk.size();
    return chunk;
}

// The probe may have read to the end of the source, so the position is set back to where the text
// starts; for content, a QBuffer over it is probed and only contentPos moves.
DictionaryReader::Encoding DictionaryReader::detect()
{
    Probe found;
    if (fromFile) {
        found = probe(file);
        file.seek(found.textStart);
    } else if (device) {
        found = probe(*device);
        device->seek(found.textStart);
    } else {
        QBuffer buffer(&content);
        buffer.open(QIODevice::ReadOnly);
        found = probe(buffer);
        contentPos = found.textStart;
    }
    return found.encoding;
}

void DictionaryReader::start()
{
    fileEncoding = detect();
    // The BOM, if any, was skipped above; the decoders must not drop anything more.
    const auto flags = QStringDecoder::Flag::ConvertInitialBom;
    // Windows-1251 leaves decoder empty, and peek() and refill() then use decode1251.
    if (fileEncoding == Utf8)
        decoder.emplace(QStringDecoder::Utf8, flags);
    else if (fileEncoding == Utf16LE)
        decoder.emplace(QStringDecoder::Utf16LE, flags);
    else if (fileEncoding == Utf16BE)
        decoder.emplace(QStringDecoder::Utf16BE, flags);
}

QStringView DictionaryReader::peek(qsizetype n)
{
    // The characters already taken are dropped before a chunk is added, so the buffer holds only
    // what is unread; when the source runs out, the view may be shorter than n.
    while (buffer.size() - pos < n && !exhausted) {
        const QByteArray chunk = nextChunk();
        if (chunk.isEmpty()) {
            exhausted = true;
            break;
        }
        buffer.remove(0, pos);
        pos = 0;
        buffer += decoder ? QString(decoder->decode(chunk)) : decode1251(chunk);
    }
    return QStringView(buffer).sliced(pos);
}

bool DictionaryReader::refill()
{
    while (!exhausted) {
        const QByteArray chunk = nextChunk();
        if (chunk.isEmpty()) {
            exhausted = true;
            break;
        }
        // atEnd() calls this only when the buffer is used up, so it is replaced, not appended to.
        // A chunk that decodes to nothing, such as one holding only the start of a character the
        // decoder keeps back, is passed over.
        buffer = decoder ? QString(decoder->decode(chunk)) : decode1251(chunk);
        pos = 0;
        if (!buffer.isEmpty())
            return true;
    }
    buffer.clear();
    pos = 0;
    return false;
}
