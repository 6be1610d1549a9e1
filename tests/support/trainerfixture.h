#ifndef MEMORANT_TESTS_TRAINERFIXTURE_H
#define MEMORANT_TESTS_TRAINERFIXTURE_H

#include "dictionaryfolder.h"
#include "environment.h"
#include "lexdrill.h"
#include "moduletable.h"
#include "temporaryenvironment.h"
#include "testmain.h"
#include "word.h"
#include "words.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The trainer dialog on its own, shown, with a temporary environment and dictionary folder.
// Words are asked in dictionary order unless a test chooses otherwise.
struct TrainerFixture : TemporaryEnvironment
{
    TrainerFixture()
    {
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

    std::unique_ptr<LexDrill> dialog;
    Words *words;
    DictionaryFolder folder;
    bool active = false; // the dialog became the active window
};

#endif
