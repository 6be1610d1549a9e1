// Time the learner waits for the statistics of a long answer history: reading it alone, and
// reading it, building the window, filling it and showing it until it has been painted.
//   statsbench [answers [days [words [runs]]]]
#include "history/historystatistics.h"
#include "historydata.h"
#include "statistics/statisticswindow.h"

#include <QApplication>
#include <QChartView>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the first paint of a widget.
class PaintWatch : public QObject
{
public:
    // Set by the event filter and polled by the loop in main, which waits on it to know the window
    // has been painted.
    bool painted = false;

protected:
    // Returns false so the paint event still reaches the viewport; the filter only notes that it
    // came.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Takes a copy, sorts it, and averages the two middle values for an even count, so {4, 1, 3, 2}
// gives 2.5; runs is at least 1, so each vector holds a value by the time it is called.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The argument at index, read as an integer, or fallback when too few were given; text that is
    // not a number reads as 0.
    const auto argument = [&](int index, qint64 fallback) {
        return argc > index ? QString::fromLocal8Bit(argv[index]).toLongLong() : fallback;
    };
    const qint64 answers = argument(1, 1000000);
    const int days = int(argument(2, 60));
    const int words = int(argument(3, 50000));
    const int runs = std::max(1, int(argument(4, 5)));
    // One day number for writing and reading, so the history's days and its forecast count from
    // the same date.
    const qint64 today = QDate::currentDate().toJulianDay();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    QElapsedTimer clock;
    clock.start();
    // An empty string means the history was written; anything else is the message to print.
    const QString problem = HistoryData::generate(path, answers, days, words, today);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "statsbench: %s\n", qPrintable(problem));
        return 1;
    }
    const double generated = clock.nsecsElapsed() / 1e6;

    std::vector<double> reads, waits;
    qint64 read = 0;
    HistoryStatistics last;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        const HistoryStatistics statistics = HistoryStatistics::read(path, today);
        reads.push_back(clock.nsecsElapsed() / 1e6);
        if (!statistics.errors.isEmpty()) {
            std::fprintf(stderr, "statsbench: %s\n",
                         qPrintable(statistics.errors.join(QStringLiteral("; "))));
            return 1;
        }
        // Only the last run's figures are printed, so each run overwrites them.
        read = statistics.answers;
        last = statistics;

        // This wait includes a second read of the history, so it covers reading, building, filling
        // and painting together.
        clock.start();
        StatisticsWindow window;
        window.showHistory(HistoryStatistics::read(path, today));
        PaintWatch watch;
        // The chart's viewport stands for the window: the wait ends at its first paint.
        window.findChild<QChartView *>()->viewport()->installEventFilter(&watch);
        window.show();
        // Events are handled in slices of at most 10 ms until the paint is seen.
        while (!watch.painted)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        waits.push_back(clock.nsecsElapsed() / 1e6);
    }

    std::printf("Answer history statistics (goal < 500 ms; %lld answers over %d days, %d words, "
                "written in %.0f ms)\n",
                static_cast<long long>(read), days, words, generated);
    std::printf("Statistics, read              %8.1f ms (median of %d runs)\n", median(reads),
                runs);
    std::printf("Statistics, read and window   %8.1f ms (median of %d runs)\n", median(waits),
                runs);
    int ahead = 0;
    // Sums the words due over every day of the forecast.
    for (const HistoryStatistics::Due &day : last.forecast)
        ahead += day.words;
    std::printf("Read as well: %d words due in the next 30 days, recall today %.1f %% of %d "
                "learnt words, %d of %d due words right\n",
                ahead, 100 * last.averageRecall, last.learntWords, last.scheduledRight,
                last.scheduledAnswers);
    std::fflush(stdout);
    return 0;
}
