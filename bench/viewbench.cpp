// Opening the dictionary view on a large table: time from the request to the first paint.
//   viewbench [words]
#include "environment.h"
#include "moduletable.h"
#include "word.h"
#include "wordsview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    QHash<int, Word *> table;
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
        QElapsedTimer clock;
        clock.start();
        view.wordsShow(QStringLiteral("bench"), &table, false);
        QApplication::processEvents();
        view.repaint();
        std::printf("Dictionary view, %d words, %s opening: %lld ms (%d rows)\n", count,
                    round ? "second" : "first", static_cast<long long>(clock.elapsed()),
                    view.tableWords->rowCount());
        view.hide();
    }
    qDeleteAll(table);
    return 0;
}
