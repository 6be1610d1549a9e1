// Time per exercise step: one judged answer in each exercise, on dictionaries of 10 000 and of
// 1 000 000 lines.
//   stepbench [answers [lines...]]
#include "answerdriver.h"
#include "dictionarydata.h"
#include "dictionaryfolder.h"
#include "exercises/wordsremember.h"
#include "exercises/wordsselect.h"
#include "exercises/wordswrite.h"
#include "lexdrill.h"
#include "temporaryenvironment.h"
#include "words.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The pronunciations it makes go to a cache of its own, not the user's.
    QTemporaryDir cacheHome;
    qputenv("XDG_CACHE_HOME", cacheHome.path().toLocal8Bit());
    // So does the history of its answers.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QApplication application(argc, argv);
    const int answers = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3000;
    QList<int> sizes{10000, 1000000};
    if (argc > 2) {
        sizes.clear();
        for (int i = 2; i < argc; ++i)
            sizes << QString::fromLocal8Bit(argv[i]).toInt();
    }
    for (const int lines : sizes) {
        DictionaryFolder folder;
        writeDictionaryFolder(folder.path(), lines);
        TemporaryEnvironment home;
        LexDrill dialog(&home.environmentPointer, &home.tablePointer);
        dialog.show();
        Words *words = dialog.words;
        words->loadFolder(folder.path());
        AnswerDriver driver(&dialog);

        const auto measure = [&](const char *name, QPushButton *start) {
            start->click();
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < answers; ++i) {
                driver.answer(true);
                QApplication::processEvents();
            }
            std::printf("Exercise step, %-7s %8.1f µs per answer (%d answers, %lld words)\n", name,
                        clock.nsecsElapsed() / 1000.0 / answers, answers,
                        static_cast<long long>(words->wordsForward.size()));
            std::fflush(stdout);
        };
        measure("choice", dialog.wordsSelect->buttonStart);
        measure("recall", dialog.wordsRemember->buttonStart);
        measure("typing", dialog.wordsWrite->buttonStart);
    }
    return 0;
}
