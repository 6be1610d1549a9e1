// What the answer history costs the exercises: the time record() takes on the calling thread, and
// the time the writer takes to commit a pass of answers to the disk.
//   historybench [passes [answers]]
#include "history/answerhistory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    // The database goes to a data folder of its own, not the user's.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QCoreApplication application(argc, argv);
    const int passes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;
    const int answers = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000;
    // A vocabulary larger than a pass, so that passes meet both new words and known ones.
    QStringList words;
    for (int i = 0; i < 5 * answers; ++i)
        words << QStringLiteral("word-%1").arg(i);

    AnswerHistory history;
    history.open(AnswerHistory::defaultPath(QStringLiteral("bench")));
    if (history.isReadOnly())
        return 1;
    std::vector<double> record;
    std::vector<double> commit;
    QElapsedTimer clock;
    for (int pass = 0; pass < passes; ++pass) {
        clock.start();
        for (int i = 0; i < answers; ++i) {
            const int n = pass * answers + i;
            history.record(words.at(n % words.size()),
                           n % 2 ? AnswerHistory::Back : AnswerHistory::Forward,
                           AnswerHistory::Exercise(n % 3), n % 4 != 0, n % 8 != 0);
        }
        record.push_back(clock.nsecsElapsed() / 1000.0 / answers);
        clock.start();
        history.endPass();
        history.flush();
        commit.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("Answer history, record  %8.2f µs per answer (median of %d passes of %d answers)\n",
                median(record), passes, answers);
    std::printf("Answer history, commit  %8.1f ms per pass of %d answers (median of %d passes)\n",
                median(commit), answers, passes);
    std::fflush(stdout);
    return 0;
}
