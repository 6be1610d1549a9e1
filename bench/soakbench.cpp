// A long soak: a million answers across the three exercises with restarts and reloads on a
// 20 000-word dictionary, printing the memory in use as it goes.
//   soakbench [answers]
#include "answerdriver.h"
#include "dictionarydata.h"
#include "dictionaryfolder.h"
#include "exercises/exercise.h"
#include "lexdrill.h"
#include "procstatus.h"
#include "temporaryenvironment.h"
#include "words.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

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
    const long total = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLong() : 1000000;
    DictionaryFolder folder;
    folder.add(QStringLiteral("soak.txt"), sharedVariantWords(20000));
    TemporaryEnvironment home;
    LexDrill dialog(&home.environmentPointer, &home.tablePointer);
    Words *words = dialog.words;
    AnswerDriver driver(&dialog);
    const QList<Exercise *> &exercises = dialog.exercises;
    QRandomGenerator random(1);
    QElapsedTimer clock;
    clock.start();
    std::printf("%10s %10s %12s %10s\n", "answers", "seconds", "heap KiB", "RSS KiB");
    for (long answer = 0; answer <= total; ++answer) {
        if (answer % 50000 == 0) {
            words->loadFolder(folder.path());
            words->lineEditKolvo->setText(QStringLiteral("500"));
            words->wordsKolvoCheck();
        }
        if (answer % (total / 10 > 0 ? total / 10 : 1) == 0) {
            std::printf("%10ld %10.1f %12zu %10ld\n", answer, clock.elapsed() / 1000.0,
                        mallinfo2().uordblks / 1024, procStatusKiB("VmRSS"));
            std::fflush(stdout);
        }
        if (answer % 400 == 0 || !driver.running())
            exercises.at(random.bounded(int(exercises.size())))->buttonStart->click();
        driver.answer(random.bounded(4) != 0);
    }
    return 0;
}
