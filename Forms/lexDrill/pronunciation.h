#ifndef MEMORANT_PRONUNCIATION_H
#define MEMORANT_PRONUNCIATION_H

#include <QObject>
#include <QString>

class QSoundEffect;
class Speaker;
struct Environment;

// How the trainer says a text: the recording under mainDir's "sounds" folder when there is one,
// otherwise the synthesiser in the voice that the "Speech" settings choose for that side of the
// dictionaries. Every call returns at once; nothing here waits for a sound.
class Pronunciation : public QObject
{
    Q_OBJECT

public:
    // Which side of the dictionaries a text is on, for the choice of voice.
    enum Side { WordSide, TranslationSide };

    explicit Pronunciation(Environment *environment, QObject *parent = nullptr);

    // Where the recording of text would be: spaces become underscores.
    QString soundPath(const QString &text) const;
    // Plays the recording of text, or has it synthesised; says nothing for a text that could
    // name another folder or would not make a file name.
    void say(const QString &text, Side side);
    // Has text synthesised as the settings ask, superseding what is still on its way.
    void synthesize(const QString &text, Side side);
    // The language of text on side, an eSpeak NG code: that of the voice that the "Speech"
    // settings choose for the side when it is installed, else that of the text's script
    // (VoicePicker), as the automatic voice has it; empty when neither tells.
    QString languageOf(const QString &text, Side side) const;
    // How text sounds in language, for comparing (SpeechEngine::phonemes in the installed voice
    // of language); empty when no voice speaks it or the synthesiser does not start.
    static QString phonemes(const QString &language, const QString &text);
    // Plays the sound file at path once, if it is a sound.
    void play(const QString &path);
    // Says the last text again.
    void repeat();
    // The side the last text was to be said for, heard or not.
    Side lastSaidSide() const { return lastSide; }

    // Whether the machine has a sound output: as the toolkit finds them, once, unless the
    // environment variable MEMORANT_AUDIO_OUTPUT says "none" or "present" (for tests).
    static bool outputPresent();

    // Synthesises the texts that have no recording; made at the first such text.
    Speaker *speaker = nullptr;
    // One effect, made at the first sound and kept, so that a sound is never cut off by its
    // owner going away.
    QSoundEffect *sound = nullptr;

Q_SIGNALS:
    // A text was to be said and the machine has no sound output; once.
    void noOutput();

private:
    Environment *environment;
    QString lastText;
    Side lastSide = WordSide;
    bool toldNoOutput = false;
};

#endif
