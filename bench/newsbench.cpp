// Opening the news dialog on the most news it can get: two answers of the largest size read,
// with items short, middling and long; and on tables nested as deep as the tests nest them, of
// which the dialog lays out one. Time from the news text to the dialog painted, as the median of
// several openings.
//   newsbench [openings]
#include "environment.h"
#include "news.h"
#include "threadnews.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
// An answer of the largest size read, made of items with a link around textSize characters.
QString answer(int textSize)
{
    const QString text = QStringLiteral("новость ").repeated(textSize / 8 + 1).left(textSize);
    QString items;
    for (int key = 1; items.size() < ThreadNews::maxAnswerSize; ++key)
        items += QStringLiteral("i_key|%1|dat|01.12.2026|text|<a href=\"https://memorant.example."
                                "org/news/%1\">%2</a>|")
                     .arg(key)
                     .arg(text);
    items.truncate(ThreadNews::maxAnswerSize);
    return items;
}

struct Timing
{
    qint64 median;
    qint64 fastest;
    qint64 slowest;
};

// Opens the dialog on html over window, openings times, each time until it is painted.
Timing open(const QString &html, Environment *environment, QWidget *window, int openings)
{
    QList<qint64> times;
    for (int run = 0; run < openings; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto *news = new News(html, environment, window);
        news->setMinimumHeight(int(window->height() * 0.85));
        news->show();
        QApplication::processEvents();
        news->repaint();
        times << clock.elapsed();
        delete news;
    }
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.first(), times.last()};
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int openings = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;
    QTemporaryDir folder;
    Environment environment;
    environment.settings = new QSettings(folder.filePath("store.ini"), QSettings::IniFormat);
    ThreadNews thread(&environment, QStringLiteral("127.0.0.1"), 1);
    QWidget window;
    window.resize(1024, 768);
    window.show();

    // A flood of short items; items that just fill a table at the most items shown; long ones.
    const int filling = int(ThreadNews::maxTableSize / ThreadNews::maxItemsShown) - 100;
    for (const int textSize : {8, filling, 4000}) {
        thread.programNews = thread.siteNews = answer(textSize);
        const QString program = thread.newsTable(1);
        const QString html = program + thread.newsTable(2);
        const Timing timing = open(html, &environment, &window, openings);
        std::printf("News dialog, two %lld KiB answers of %lld items of %d characters, %lld of "
                    "each shown: median %lld ms over %d openings (fastest %lld, slowest %lld)\n",
                    static_cast<long long>(ThreadNews::maxAnswerSize / 1024),
                    static_cast<long long>(thread.programNews.count(QStringLiteral("i_key|"))),
                    textSize, static_cast<long long>(program.count(QStringLiteral("</tr><tr>"))),
                    static_cast<long long>(timing.median), openings,
                    static_cast<long long>(timing.fastest), static_cast<long long>(timing.slowest));
    }

    // The deepest nesting of the tests, given to the dialog as it is (the news thread would cut
    // an item this long): without the bound on markup, 20 levels already took half a minute.
    const int depth = 5000;
    const QString deep = QStringLiteral("<table border><tr><td>").repeated(depth) +
                         QStringLiteral("новость") +
                         QStringLiteral("</td></tr></table>").repeated(depth);
    const Timing timing = open(deep, &environment, &window, openings);
    std::printf("News dialog, tables nested %d deep (%lld characters): median %lld ms over %d "
                "openings (fastest %lld, slowest %lld)\n",
                depth, static_cast<long long>(deep.size()), static_cast<long long>(timing.median),
                openings, static_cast<long long>(timing.fastest),
                static_cast<long long>(timing.slowest));
    return 0;
}
