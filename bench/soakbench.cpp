// A long soak: a million answers across the three exercises with restarts and reloads on a
// 20 000-word dictionary, printing the memory in use as it goes.
//   soakbench [answers]
#include "environment.h"
#include "lexdrill.h"
#include "moduletable.h"
#include "procstatus.h"
#include "word.h"
#include "words.h"
#include "wordsremember.h"
#include "wordsselect.h"
#include "wordswrite.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const long total = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLong() : 1000000;
    QTemporaryDir folder;
    QFile file(folder.filePath("soak.txt"));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < 20000; ++i)
        file.write("word" + QByteArray::number(i) + "\tслово" + QByteArray::number(i) + ";вариант" +
                   QByteArray::number(i % 700) + "\n");
    file.close();
    Environment environment;
    environment.mainDir = folder.path() + QLatin1Char('/');
    environment.settings = new QSettings(folder.filePath("store.ini"), QSettings::IniFormat);
    Environment *environmentPointer = &environment;
    ModuleTable table;
    ModuleTable *tablePointer = &table;
    LexDrill dialog(&environmentPointer, &tablePointer);
    Words *words = dialog.words;
    QPushButton *starts[] = {dialog.buttonSelect, dialog.buttonRemember, dialog.buttonWrite};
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
        if (answer % 400 == 0 || !(dialog.wordsSelect->active || dialog.wordsRemember->active ||
                                   dialog.wordsWrite->active))
            starts[random.bounded(3)]->click();
        const bool right = random.bounded(4) != 0;
        Word *word = words->currentWord();
        if (dialog.wordsSelect->active) {
            const int rightKey = dialog.wordsSelect->rightIndex;
            dialog.wordsSelect->buttonWords.value(right ? rightKey : (rightKey + 1) % 5)->click();
        } else if (dialog.wordsRemember->active) {
            dialog.wordsRemember->buttonWords.value(0)->click();
            dialog.wordsRemember->buttonWords.value(right ? 0 : 1)->click();
        } else if (dialog.wordsWrite->active && word) {
            QString entry = QStringLiteral("wrong");
            for (const QString &t : word->translations)
                if (right && !dialog.wordsWrite->enteredVariants.contains(t))
                    entry = t;
            dialog.wordsWrite->lineEditAnswer->setText(entry);
            emit dialog.wordsWrite->lineEditAnswer->returnPressed();
        }
    }
    return 0;
}
