// Synthesised pronunciation: the time the speech thread takes to make one word's sound, and the
// time a word already in the cache takes to come back, on a cache folder of its own.
//   speechbench [rounds]
#include "speaker.h"
#include "speechengine.h"
#include "speechworker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Result
{
    QString path;
    bool synthesised = false;
    qint64 nsecs = 0;
};

// Asks for text and waits for the speech thread's answer.
Result speak(Speaker &speaker, const QString &text)
{
    Result result;
    QEventLoop loop;
    const quint64 id = speaker.say(text, SpeechWorker::automatic);
    if (id == 0)
        return result;
    const auto connection =
        QObject::connect(&speaker, &Speaker::finished, &loop,
                         [&](quint64 done, const QString &path, bool synthesised, qint64 nsecs) {
                             if (done != id)
                                 return;
                             result = {path, synthesised, nsecs};
                             loop.quit();
                         });
    loop.exec();
    QObject::disconnect(connection);
    return result;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const QStringList english = {"house",     "window",  "garden",     "to remember",
                                 "beautiful", "kitchen", "strawberry", "ice cream"};
    const QStringList russian = {"дом",      "окно",  "сад",      "запомнить",
                                 "красивый", "кухня", "клубника", "мороженое"};

    for (const auto &[name, words] : {std::pair{"en", english}, std::pair{"ru", russian}}) {
        std::vector<double> made;
        std::vector<double> cached;
        for (int round = 0; round < rounds; ++round) {
            // A new cache each round, so that every word is made again.
            QTemporaryDir cache;
            Speaker speaker;
            speaker.cacheRoot = cache.path();
            for (const QString &word : words) {
                const Result first = speak(speaker, word);
                if (first.synthesised && !first.path.isEmpty())
                    made.push_back(first.nsecs / 1e6);
                QElapsedTimer clock;
                clock.start();
                const Result again = speak(speaker, word);
                if (!again.synthesised && !again.path.isEmpty())
                    cached.push_back(clock.nsecsElapsed() / 1e6);
            }
        }
        std::printf("Speech synthesis, %s   %8.1f ms per word on the speech thread (median of "
                    "%zu words), from the cache %6.2f ms from request to ready\n",
                    name, median(made), made.size(), median(cached));
    }
    std::printf("Speech sample rate      %d Hz\n", SpeechEngine::sampleRate());
    return 0;
}
