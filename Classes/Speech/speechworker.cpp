/*
 * Serves one speech request on the worker's thread. It resolves the voice, where the automatic
 * choice goes by the script of the text's first letter. It then returns a cached sound file if the
 * file checks out, and otherwise synthesises the sound, stores it and trims the cache. Every path
 * ends in exactly one done signal carrying the request's id. The shared latest counter is read
 * before any work and again between pieces of synthesis, so a newer request cuts an older one
 * short.
 */
#include "speechworker.h"

#include "soundfile.h"
#include "speechcache.h"
#include "speechengine.h"
#include "voicepicker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

const QString SpeechWorker::automatic = QStringLiteral("auto");

SpeechWorker::SpeechWorker(const std::atomic<quint64> *latest) : latest(latest) {}

void SpeechWorker::speak(quint64 id, const QString &text, const QString &choice,
                         const QString &cacheRoot, qint64 cacheBound)
{
    // Also passed to synthesize as its stop test, so a newer id or a stop() on the thread ends a
    // synthesis already under way.
    const auto superseded = [this, id] {
        return latest->load() != id || QThread::currentThread()->isInterruptionRequested();
    };
    if (superseded()) {
        emit done(id, QString(), QString(), false, 0);
        return;
    }
    QString voice = choice;
    if (choice == automatic) {
        const QString language = VoicePicker::languageFor(text);
        voice = SpeechEngine::voiceForLanguage(language);
        if (voice.isEmpty()) {
            emit done(id, QString(), QStringLiteral("no voice for the script of \"%1\"").arg(text),
                      false, 0);
            return;
        }
    } else if (!SpeechEngine::hasVoice(voice)) {
        emit done(id, QString(), QStringLiteral("no installed voice \"%1\"").arg(voice), false, 0);
        return;
    }

    const SpeechCache cache(cacheRoot, cacheBound);
    const QString path = cache.filePath(voice, text);
    if (QFileInfo::exists(path)) {
        if (SoundFile::problem(path).isEmpty()) {
            cache.touch(path);
            emit done(id, path, QString(), false, 0);
            return;
        }
        // A file cut short (a crash, a full disk in an older version) or not a sound at all would
        // be a hit for ever and the word never heard again: it goes, and the sound is made anew.
        QFile::remove(path);
    }
    QElapsedTimer clock;
    clock.start();
    QByteArray samples;
    int rate = 0;
    QString problem;
    if (!SpeechEngine::synthesize(voice, text, &samples, &rate, &problem, superseded)) {
        // A synthesis that failed because it was superseded reports no problem, as the done signal
        // promises.
        emit done(id, QString(), superseded() ? QString() : problem, false, 0);
        return;
    }
    const qint64 nsecs = clock.nsecsElapsed();
    // The synthesis ran but gave no sound, so its time is still reported with synthesised true.
    if (samples.isEmpty()) {
        emit done(id, QString(), QStringLiteral("no sound for \"%1\"").arg(text), true, nsecs);
        return;
    }
    if (!cache.store(path, samples, rate, &problem)) {
        emit done(id, QString(), problem, true, nsecs);
        return;
    }
    // Trimmed only after a new file was added; cache hits leave the cache as it is.
    cache.trim();
    emit done(id, path, QString(), true, nsecs);
}
