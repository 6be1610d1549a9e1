/*
 * Speaker sends each request to a SpeechWorker on a thread of its own, and the atomic counter
 * latest marks the newest request: say and cancel both raise it, and workerDone emits ready only
 * while a result's id still equals it, but emits finished for every result.
 */
#include "speaker.h"

#include "speechcache.h"
#include "speechengine.h"
#include "speechworker.h"

#include <QDebug>

Speaker::Speaker(QObject *parent)
    : QObject(parent), cacheRoot(SpeechCache::defaultRoot()), cacheBound(SpeechCache::defaultBound),
      worker(QStringLiteral("speech"), &latest)
{
    SpeechEngine::shutdownAtExit();
    // Queued, so workerDone runs on the Speaker's own thread.
    connect(worker.get(), &SpeechWorker::done, this, &Speaker::workerDone, Qt::QueuedConnection);
}

Speaker::~Speaker()
{
    // A synthesis still running stops at its next piece of sound.
    cancel();
    worker.stop();
}

QString Speaker::refusal(const QString &text)
{
    if (text.size() > maxLength)
        return QStringLiteral("a text of %1 characters is too long to say").arg(text.size());
    if (text.trimmed().isEmpty())
        return QStringLiteral("nothing to say");
    // A pronunciation is looked for as a file named after the text; a text that names a folder
    // must not lead anywhere else.
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
        return QStringLiteral("a text with a path separator is not said");
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("a text with control characters is not said");
    return QString();
}

quint64 Speaker::say(const QString &text, const QString &choice)
{
    const QString problem = refusal(text);
    if (!problem.isEmpty()) {
        // A refused text still supersedes earlier requests, so an older sound is not played in its
        // place.
        cancel();
        qDebug().noquote() << "Speech:" << problem;
        return 0;
    }
    // latest starts at 0, so the first id is 1 and 0 stays free for refusals; a cancel then raises
    // latest to 2, and request 1 is finished but never ready.
    const quint64 id = ++latest;
    SpeechWorker *w = worker.get();
    QMetaObject::invokeMethod(
        w,
        [w, id, text, choice, root = cacheRoot, bound = cacheBound] {
            w->speak(id, text, choice, root, bound);
        },
        Qt::QueuedConnection);
    return id;
}

void Speaker::cancel()
{
    ++latest;
}

void Speaker::workerDone(quint64 id, const QString &path, const QString &problem, bool synthesised,
                         qint64 nsecs)
{
    if (!problem.isEmpty())
        qDebug().noquote() << "Speech:" << problem;
    if (!path.isEmpty() && id == latest.load())
        emit ready(path);
    emit finished(id, path, synthesised, nsecs);
}
