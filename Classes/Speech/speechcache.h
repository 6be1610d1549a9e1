#ifndef MEMORANT_SPEECHCACHE_H
#define MEMORANT_SPEECHCACHE_H

#include <QByteArray>
#include <QString>

// The synthesised pronunciations kept on disk: a folder per voice, and in it one WAV file per
// text, named after a hash of the text so that no text can reach outside the folder. Kept under a
// size bound, the files used longest ago going first.
class SpeechCache
{
public:
    static constexpr qint64 defaultBound = 100 * 1024 * 1024;

    explicit SpeechCache(const QString &root, qint64 bound = defaultBound);

    // The per-user cache folder of the program.
    static QString defaultRoot();
    // The folder name for a voice: its name in lower case, every run of other characters than
    // letters and digits of ASCII made one "-".
    static QString voiceFolder(const QString &voice);
    // SHA-256 of the text's UTF-8 bytes, in hexadecimal.
    static QString textHash(const QString &text);
    // A WAV file of 16-bit mono samples.
    static QByteArray wav(const QByteArray &samples, int sampleRate);

    QString root() const { return folder; }
    qint64 bound() const { return limit; }
    QString filePath(const QString &voice, const QString &text) const;
    // Writes the sound to path whole or not at all (through a temporary file beside it, every
    // write checked); false, saying why, when it cannot, and then nothing new is left at path.
    bool store(const QString &path, const QByteArray &samples, int sampleRate,
               QString *problem) const;
    // Marks a file as just used, so that the bound removes it last.
    void touch(const QString &path) const;
    // Removes the files used longest ago until the cache holds at most the bound. Only the files
    // the cache names itself, in its voice folders, count and go: never a file of another name,
    // nor one behind a link below the root.
    void trim() const;

private:
    QString folder;
    qint64 limit;
};

#endif
