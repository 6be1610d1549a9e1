// Opening the news dialog on the most news it can get: two answers of the largest size read,
// with items short, middling and long. Time from the news text to the dialog painted, as the
// median of several openings.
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
        QList<qint64> times;
        for (int run = 0; run < openings; ++run) {
            QElapsedTimer clock;
            clock.start();
            auto *news = new News(html, &environment, &window);
            news->setMinimumHeight(int(window.height() * 0.85));
            news->show();
            QApplication::processEvents();
            news->repaint();
            times << clock.elapsed();
            delete news;
        }
        std::sort(times.begin(), times.end());
        std::printf("News dialog, two %lld KiB answers of %lld items of %d characters, %lld of "
                    "each shown: median %lld ms over %d openings (fastest %lld, slowest %lld)\n",
                    static_cast<long long>(ThreadNews::maxAnswerSize / 1024),
                    static_cast<long long>(thread.programNews.count(QStringLiteral("i_key|"))),
                    textSize, static_cast<long long>(program.count(QStringLiteral("</tr><tr>"))),
                    static_cast<long long>(times.at(times.size() / 2)), openings,
                    static_cast<long long>(times.first()), static_cast<long long>(times.last()));
    }
    return 0;
}
