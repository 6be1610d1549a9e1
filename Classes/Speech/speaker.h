#ifndef MEMORANT_SPEAKER_H
#define MEMORANT_SPEAKER_H

#include <QObject>
#include <QString>

#include "workerthread.h"

#include <atomic>
#include <memory>

class SpeechWorker;

// Pronunciations made by the synthesiser, asked for from the GUI thread. A request returns at
// once; the sound is made on a thread of its own, and ready() brings the file of the newest
// request. Problems are written as one debug line each and never shown.
class Speaker : public QObject
{
    Q_OBJECT

public:
    explicit Speaker(QObject *parent = nullptr);
    ~Speaker() override;

    // Asks for text in the voice of choice (a voice name, or SpeechWorker::automatic) and
    // supersedes every earlier request. Returns the request's number, 0 when text is refused.
    quint64 say(const QString &text, const QString &choice);
    // Supersedes every request made so far.
    void cancel();
    // Why text is not spoken at all, or empty when it may be.
    static QString refusal(const QString &text);

    // The longest text that is spoken, in UTF-16 units.
    static constexpr int maxLength = 500;

    QString cacheRoot;
    qint64 cacheBound;

Q_SIGNALS:
    // The sound of the newest request, ready to play.
    void ready(const QString &path);
    // Every request that the speech thread has dealt with, played or not.
    void finished(quint64 id, const QString &path, bool synthesised, qint64 nsecs);

private:
    void workerDone(quint64 id, const QString &path, const QString &problem, bool synthesised,
                    qint64 nsecs);

    std::atomic<quint64> latest{0};
    // After latest, which the worker reads.
    WorkerThread<SpeechWorker> worker;
};

#endif
