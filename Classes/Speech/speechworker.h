#ifndef MEMORANT_SPEECHWORKER_H
#define MEMORANT_SPEECHWORKER_H

#include <QObject>
#include <QString>

#include <atomic>

// Lives on the speech thread: finds the voice for a request, takes its sound from the cache or
// synthesises it there, and reports the file.
class SpeechWorker : public QObject
{
    Q_OBJECT

public:
    // latest is the number of the newest request; an older one that has not started is dropped,
    // and one being synthesised stops.
    explicit SpeechWorker(const std::atomic<quint64> *latest);

public Q_SLOTS:
    // choice is a voice name, or SpeechWorker::automatic for the voice of the text's script.
    void speak(quint64 id, const QString &text, const QString &choice, const QString &cacheRoot,
               qint64 cacheBound);

Q_SIGNALS:
    // path is empty when there is nothing to play; problem then says why, unless the request was
    // simply superseded. nsecs is the time of the synthesis, 0 for a file from the cache.
    void done(quint64 id, const QString &path, const QString &problem, bool synthesised,
              qint64 nsecs);

public:
    static const QString automatic;

private:
    const std::atomic<quint64> *latest;
};

#endif
