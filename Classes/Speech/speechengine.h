#ifndef MEMORANT_SPEECHENGINE_H
#define MEMORANT_SPEECHENGINE_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// One installed eSpeak NG voice.
struct SpeechVoice
{
    QString name;
    // Its first language code, such as "en-gb".
    QString language;
};

// The process's one eSpeak NG synthesiser. The library keeps a single global state, so every
// call goes through one lock; the synthesiser itself starts on the first synthesis, on the thread
// that asks for it, and stops when the application object goes away.
class SpeechEngine
{
public:
    // The folder of the eSpeak NG data to use instead of the installed one; only before the first
    // use.
    static void setDataPath(const QString &path);
    // The installed voices, by name.
    static QList<SpeechVoice> voices();
    // The name of the installed voice that speaks language best, or empty when none does.
    static QString voiceForLanguage(const QString &language);
    static bool hasVoice(const QString &name);
    // Synthesises text with the named voice into 16-bit mono samples (native byte order) at
    // *sampleRate. stop is asked between pieces of sound and ends the synthesis when it says
    // true. On failure returns false and says why in *problem.
    static bool synthesize(const QString &voice, const QString &text, QByteArray *samples,
                           int *sampleRate, QString *problem, const std::function<bool()> &stop);
    // How text sounds in the named voice, for comparing two texts: eSpeak NG's phonemes
    // (espeak_TextToPhonemes, its ASCII names) of every clause, with the stress marks dropped
    // (primary "'", secondary ",", and the marks of unstressed syllables "%" and "="), and the
    // boundaries between words and clauses and the pauses dropped (spaces, "_"), so that texts
    // said alike compare equal whatever the stress eSpeak NG gives them and however their words
    // are split: "there" and "their", "пруд" and "прут". Length marks and language switches stay.
    // Empty when the synthesiser does not start, the voice is not installed or the text has no
    // sound. Under the one lock, so a synthesis on another thread holds it up until it ends;
    // the last few hundred answers are kept, so that asking again costs nothing.
    static QString phonemes(const QString &voice, const QString &text);
    // The sample rate of the synthesiser, 0 before it has started.
    static int sampleRate();
    // How many syntheses have run in this process.
    static int synthesisCount();
    // Stops the synthesiser for good; called when the application object is destroyed, and
    // harmless when it never started.
    static void shutdown();
    // Makes sure that shutdown() runs when the application object is destroyed; from the
    // application's thread.
    static void shutdownAtExit();
};

#endif
