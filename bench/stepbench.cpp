// Time per exercise step: one judged answer in each exercise on a 10 000-word dictionary.
//   stepbench [answers]
#include "dictionarydata.h"
#include "environment.h"
#include "lexdrill.h"
#include "moduletable.h"
#include "word.h"
#include "words.h"
#include "wordsremember.h"
#include "wordsselect.h"
#include "wordswrite.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int answers = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3000;
    QTemporaryDir folder;
    writeDictionaryFolder(folder.path(), 10000);
    Environment environment;
    environment.mainDir = folder.path() + QLatin1Char('/');
    environment.settings = new QSettings(folder.filePath("store.ini"), QSettings::IniFormat);
    Environment *environmentPointer = &environment;
    ModuleTable table;
    ModuleTable *tablePointer = &table;
    LexDrill dialog(&environmentPointer, &tablePointer);
    dialog.show();
    Words *words = dialog.words;
    words->loadFolder(folder.path());

    const auto measure = [&](const char *name, QPushButton *start, const auto &step) {
        start->click();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < answers; ++i) {
            step(words->circle.value(words->position));
            QApplication::processEvents();
        }
        std::printf("Exercise step, %-7s %8.1f µs per answer (%d answers, %lld words)\n", name,
                    clock.nsecsElapsed() / 1000.0 / answers, answers,
                    static_cast<long long>(words->wordsForward.size()));
    };
    measure("choice", dialog.buttonSelect, [&](Word *) {
        dialog.wordsSelect->buttonWords.value(dialog.wordsSelect->rightIndex)->click();
    });
    measure("recall", dialog.buttonRemember,
            [&](Word *) { dialog.wordsRemember->buttonWords.value(0)->click(); });
    measure("typing", dialog.buttonWrite, [&](Word *word) {
        if (!word)
            return;
        QString entry = word->translations.first();
        for (const QString &t : word->translations)
            if (!dialog.wordsWrite->enteredVariants.contains(t))
                entry = t;
        dialog.wordsWrite->lineEditAnswer->setText(entry);
        emit dialog.wordsWrite->lineEditAnswer->returnPressed();
    });
    return 0;
}
