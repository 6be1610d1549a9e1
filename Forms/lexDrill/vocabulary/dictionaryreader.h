#ifndef MEMORANT_DICTIONARYREADER_H
#define MEMORANT_DICTIONARYREADER_H

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>

#include <functional>
#include <optional>

// Reads a dictionary file as a stream of characters. The encoding is found from the content:
// UTF-8 when the file starts with a UTF-8 BOM or is valid UTF-8 as a whole, UTF-16 when it starts
// with a UTF-16 BOM, and otherwise Windows-1251, the code page of older dictionaries. As in text
// mode, a CR directly before an LF is dropped. The file is read in chunks, so its size does not
// matter, and it is only ever opened read-only.
class DictionaryReader
{
public:
    enum Encoding { Utf8, Utf16LE, Utf16BE, Windows1251 };

    explicit DictionaryReader(const QString &path);
    explicit DictionaryReader(const QByteArray &content);
    // Reads device, open for reading and seekable, from its start; the device stays the
    // caller's.
    explicit DictionaryReader(QIODevice &device);

    Encoding encoding() const { return fileEncoding; }

    // What a file tells before it is read: its encoding, decided as above, and where its text
    // starts (after a BOM).
    struct Probe
    {
        Encoding encoding = Utf8;
        qsizetype textStart = 0;
    };
    // Reads device from its current position as far as the encoding needs: the BOM, or without
    // one until the first byte that is not UTF-8. goOn, when set, is asked between pieces and
    // stops the probe when it says false (the encoding found is then of no use).
    static Probe probe(QIODevice &device, const std::function<bool()> &goOn = {});

    enum OpenResult { Opened, NotRegular, Failed };
    // Opens path read-only in file when it is a regular file (after following links), without
    // waiting on a FIFO or a device named like a dictionary: see RegularFile.
    static OpenResult openRegular(QFile &file, const QByteArray &path);

    // Decodes a piece of text in encoding. A piece that starts after a line feed (or at the
    // start of the text) and ends after one decodes exactly as it does inside the whole file.
    static QString decode(Encoding encoding, const QByteArray &bytes);

    bool atEnd() { return pos >= buffer.size() && !refill(); }

    // The next character, or a null character at the end.
    QChar read()
    {
        if (atEnd())
            return QChar();
        QChar c = buffer.at(pos++);
        if (c == QLatin1Char('\r') && !atEnd() && buffer.at(pos) == QLatin1Char('\n'))
            c = buffer.at(pos++);
        return c;
    }

    // The characters ahead as they are in the file (a CR before an LF kept), at least n of them
    // unless the file ends first; skip() takes them.
    QStringView peek(qsizetype n);
    void skip(qsizetype n) { pos = qMin(pos + n, buffer.size()); }

private:
    void start();
    Encoding detect();
    QByteArray nextChunk();
    bool refill();

    QFile file;
    QIODevice *device = nullptr; // when reading a device of the caller's
    QByteArray content;          // when reading from memory
    qsizetype contentPos = 0;
    bool fromFile = false;
    Encoding fileEncoding = Utf8;
    std::optional<QStringDecoder> decoder;
    QString buffer;
    qsizetype pos = 0;
    bool exhausted = false;
};

#endif
