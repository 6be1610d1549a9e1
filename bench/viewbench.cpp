// Opening the dictionary view on a large table: time from the request to the first paint, and
// the memory it adds.
//   viewbench [words...]
#include "environment.h"
#include "moduletable.h"
#include "procstatus.h"
#include "vocabulary/word.h"
#include "wordsview.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QList<int> counts{100000, 1000000};
    if (argc > 1) {
        counts.clear();
        for (int i = 1; i < argc; ++i)
            counts << QString::fromLocal8Bit(argv[i]).toInt();
    }
    std::printf("Dictionary view (goal at 1 000 000 words: under 100 ms, under 20 MB added)\n");
    for (const int count : counts) {
        QHash<int, Word *> table;
        table.reserve(count);
        for (int i = 0; i < count; ++i) {
            auto *word = new Word(QStringLiteral("word%1").arg(i));
            word->addTranslation(QStringLiteral("слово%1").arg(i));
            word->addTranslation(QStringLiteral("перевод%1").arg(i % 97));
            table.insert(i, word);
        }
        Environment environment;
        Environment *environmentPointer = &environment;
        ModuleTable moduleTable;
        ModuleTable *tablePointer = &moduleTable;
        WordsView view(&environmentPointer, &tablePointer);

        for (int round = 0; round < 2; ++round) {
            const long before = procStatusKiB("VmRSS");
            QElapsedTimer clock;
            clock.start();
            view.wordsShow(QStringLiteral("bench"), &table, false);
            QApplication::processEvents();
            view.repaint();
            const qint64 ms = clock.elapsed();
            const long added = procStatusKiB("VmRSS") - before;
            std::printf("  %8d words, %s opening: %4lld ms, %6.1f MB added (%d rows)\n", count,
                        round ? "second" : "first ", static_cast<long long>(ms), added / 1024.0,
                        view.tableWords->model()->rowCount());
            std::fflush(stdout);
            view.hide();
        }
        qDeleteAll(table);
    }
    return 0;
}
