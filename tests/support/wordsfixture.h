#ifndef MEMORANT_TESTS_WORDSFIXTURE_H
#define MEMORANT_TESTS_WORDSFIXTURE_H

#include "dictionarydata.h"
#include "dictionaryfolder.h"
#include "environment.h"
#include "form.h"
#include "moduletable.h"
#include "temporaryenvironment.h"
#include "vocabulary/word.h"
#include "words.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <limits>
#include <memory>

// A vocabulary on a dialog of its own, with its settings-tab blocks on a page as the trainer
// lays them out, an environment whose mainDir and settings are temporary, and a dictionary folder.
struct WordsFixture : TemporaryEnvironment
{
    WordsFixture()
    {
        // A load never shows its progress unless the test asks for it (a delay of 0): a stall
        // of the machine would otherwise bring up a box and take the focus from the dialog.
        Words::progressDelayMs = std::numeric_limits<int>::max();
        dialog = std::make_unique<Form>(&environmentPointer, &tablePointer);
        history = new AnswerHistory(dialog.get());
        words = new Words(dialog.get(), &environmentPointer, history, dialog.get());
        auto *page = new QWidget(dialog.get());
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(words->groupBoxDicts);
        layout->addLayout(words->layoutCounts);
        layout->addLayout(words->layoutKolvo);
        layout->addLayout(words->layoutOptions);
    }

    void load() { words->loadFolder(folder.path()); }

    // Keys of the current table whose word is selected.
    QList<int> selectedKeys() const
    {
        QList<int> keys;
        for (int key = 0; key < words->pass.table().size(); ++key)
            if (words->pass.table().value(key)->selected)
                keys << key;
        return keys;
    }

    // The word keys of the circle in asking order.
    QList<int> circleKeys() const
    {
        QList<int> keys;
        for (int i = 0; i <= words->pass.lastPosition(); ++i) {
            const Word *word = words->pass.circle().value(i);
            keys << (word ? words->pass.table().key(const_cast<Word *>(word), -1) : -2);
        }
        return keys;
    }

    ~WordsFixture() { Words::progressDelayMs = savedDelay; }

    const int savedDelay = Words::progressDelayMs;
    std::unique_ptr<Form> dialog;
    AnswerHistory *history;
    Words *words;
    DictionaryFolder folder;
};

#endif
