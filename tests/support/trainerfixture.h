#ifndef MEMORANT_TESTS_TRAINERFIXTURE_H
#define MEMORANT_TESTS_TRAINERFIXTURE_H

#include "dictionaryfolder.h"
#include "environment.h"
#include "exercises/exercise.h"
#include "lexdrill.h"
#include "moduletable.h"
#include "temporaryenvironment.h"
#include "testmain.h"
#include "vocabulary/word.h"
#include "words.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

// The trainer dialog on its own, shown, with a temporary environment and dictionary folder.
// Words are asked in dictionary order unless a test chooses otherwise.
struct TrainerFixture : TemporaryEnvironment
{
    TrainerFixture()
    {
        // A load never shows its progress unless the test asks for it (a delay of 0): a stall
        // of the machine would otherwise bring up a box and take the focus from the dialog.
        Words::progressDelayMs = std::numeric_limits<int>::max();
        dialog = std::make_unique<LexDrill>(&environmentPointer, &tablePointer);
        words = dialog->words;
        words->radioSortForward->setChecked(true);
        dialog->resize(800, 600);
        dialog->show();
        dialog->activateWindow();
        active = QTest::qWaitForWindowActive(dialog.get(), windowTimeoutMs);
    }

    void load(const QByteArray &dictionary)
    {
        folder.add(QStringLiteral("d.txt"), dictionary);
        words->loadFolder(folder.path());
    }

    void setSize(const QString &size)
    {
        words->lineEditKolvo->setText(size);
        words->wordsKolvoCheck();
    }

    // The word being asked now.
    Word *current() const { return words->currentWord(); }

    // The exercise on tab, from 1 (the settings tab is 0).
    Exercise *exerciseOnTab(int tab) const { return dialog->exercises.at(tab - 1); }

    ~TrainerFixture() { Words::progressDelayMs = savedDelay; }

    const int savedDelay = Words::progressDelayMs;
    std::unique_ptr<LexDrill> dialog;
    Words *words;
    DictionaryFolder folder;
    bool active = false; // the dialog became the active window
};

#endif
