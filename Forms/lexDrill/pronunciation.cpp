/*
 * Decides how a text is voiced. say() first checks for a sound output, then refuses texts that
 * Speaker::refusal() rejects, then plays the recording that soundPath() names, or hands the text
 * to synthesize() when there is none. synthesize() reads the "Speech" settings for the side and
 * passes the text to a Speaker, whose ready signal brings the made file back to play(). The last
 * text and side are kept for repeat(). The Speaker and the QSoundEffect are each made on first
 * need, as children of this object, and reused for every later text.
 */
#include "pronunciation.h"

#include "environment.h"
#include "settingkeys.h"
#include "soundfile.h"
#include "speaker.h"
#include "speechengine.h"
#include "speechworker.h"
#include "voicepicker.h"

#include <QAudioDevice>
#include <QDebug>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSettings>
#include <QSoundEffect>
#include <QUrl>

Pronunciation::Pronunciation(Environment *environment, QObject *parent)
    : QObject(parent), environment(environment)
{
}

QString Pronunciation::soundPath(const QString &text) const
{
    // mainDir is joined with no separator added, so it must end in one; without an environment the
    // path is relative. Example: "ice cream" gives mainDir + "sounds/ice_cream.wav".
    const QString mainDir = environment ? environment->mainDir : QString();
    return mainDir + QStringLiteral("sounds/") +
           QString(text).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".wav");
}

bool Pronunciation::outputPresent()
{
    // The variable is read on every call, so a test can change it at any time; the toolkit's
    // answer is taken once per process, by the static below, and is not refreshed if devices
    // appear later.
    const QByteArray forced = qgetenv("MEMORANT_AUDIO_OUTPUT");
    if (forced == "none")
        return false;
    if (forced == "present")
        return true;
    static const bool found = !QMediaDevices::audioOutputs().isEmpty();
    return found;
}

void Pronunciation::repeat()
{
    // Nothing has been asked for yet, so there is nothing to repeat.
    if (lastText.isEmpty())
        return;
    // The same file again starts from its beginning.
    if (sound)
        sound->stop();
    say(lastText, lastSide);
}

void Pronunciation::say(const QString &text, Side side)
{
    // Recorded before any check, so repeat() and lastSaidSide() follow the last request even when
    // nothing was heard.
    lastText = text;
    lastSide = side;
    // Nothing could be heard: no synthesis either, and the learner is told once.
    if (!outputPresent()) {
        if (!toldNoOutput) {
            toldNoOutput = true;
            emit noOutput();
        }
        return;
    }
    // A text that could name another folder or would not make a file name is said by no means.
    const QString refusal = Speaker::refusal(text);
    if (!refusal.isEmpty()) {
        if (speaker)
            speaker->cancel();
        qDebug().noquote() << "Speech:" << refusal;
        return;
    }
    const QString path = soundPath(text);
    // No recording: the synthesised file comes back later through the speaker's ready signal to
    // play().
    if (!QFileInfo::exists(path)) {
        synthesize(text, side);
        return;
    }
    // The recording supersedes a synthesis still on its way.
    if (speaker)
        speaker->cancel();
    play(path);
}

void Pronunciation::synthesize(const QString &text, Side side)
{
    // Without settings there is no voice to choose, and the text is silently not said.
    QSettings *settings = environment ? environment->settings : nullptr;
    if (!settings)
        return;
    // Speech counts as on only when the stored value is exactly 1.
    const bool on = SettingKeys::speechOn.read(*settings) == 1;
    QString choice = (side == WordSide ? SettingKeys::wordsVoice : SettingKeys::translationsVoice)
                         .read(*settings);
    if (!on || choice == SettingKeys::voiceOff) {
        if (speaker)
            speaker->cancel();
        return;
    }
    // A voice never chosen is treated like the automatic one.
    if (choice.isEmpty() || choice == SettingKeys::voiceAutomatic)
        choice = SpeechWorker::automatic;
    // Connected once, when the speaker is made, so one connection serves every later text.
    if (!speaker) {
        speaker = new Speaker(this);
        connect(speaker, &Speaker::ready, this, &Pronunciation::play);
    }
    speaker->say(text, choice);
}

void Pronunciation::play(const QString &path)
{
    // A file SoundFile finds a problem with is only logged, never played.
    const QString problem = SoundFile::problem(path);
    if (!problem.isEmpty()) {
        qDebug().noquote() << "Sound:" << problem;
        return;
    }
    // It loads and plays in the background.
    if (!sound)
        sound = new QSoundEffect(this);
    sound->setSource(QUrl::fromLocalFile(path));
    sound->play();
}

QString Pronunciation::languageOf(const QString &text, Side side) const
{
    QSettings *settings = environment ? environment->settings : nullptr;
    if (settings) {
        const QString choice =
            (side == WordSide ? SettingKeys::wordsVoice : SettingKeys::translationsVoice)
                .read(*settings);
        if (!choice.isEmpty() && choice != SettingKeys::voiceAutomatic &&
            choice != SettingKeys::voiceOff) {
            // Only an installed voice that names its language decides; a chosen voice missing from
            // SpeechEngine::voices() falls through to the text's script.
            for (const SpeechVoice &voice : SpeechEngine::voices())
                if (voice.name == choice && !voice.language.isEmpty())
                    return voice.language;
        }
    }
    return VoicePicker::languageFor(text);
}

QString Pronunciation::phonemes(const QString &language, const QString &text)
{
    // No installed voice for the language gives an empty result without asking the synthesiser.
    const QString voice = SpeechEngine::voiceForLanguage(language);
    return voice.isEmpty() ? QString() : SpeechEngine::phonemes(voice, text);
}
