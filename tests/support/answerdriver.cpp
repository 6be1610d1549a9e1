/*
 * Drives a LexDrill dialog the way a user would, by reading its exercises' state and pressing
 * their widgets. running() looks for any active exercise; answer() acts on the first active one it
 * finds, checking select, then remember, then write.
 */
#include "answerdriver.h"

#include "exercises/wordsremember.h"
#include "exercises/wordsselect.h"
#include "exercises/wordswrite.h"
#include "lexdrill.h"
#include "vocabulary/word.h"
#include "words.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

AnswerDriver::AnswerDriver(LexDrill *dialog) : dialog(dialog) {}

bool AnswerDriver::running() const
{
    return std::any_of(dialog->exercises.cbegin(), dialog->exercises.cend(),
                       [](const Exercise *exercise) { return exercise->active; });
}

void AnswerDriver::answer(bool right)
{
    const Word *word = dialog->words->currentWord();
    if (WordsSelect *select = dialog->wordsSelect; select->active) {
        // A wrong choice is the button after the right one, wrapping over five. Right index 4
        // gives 0, so the wrong key never equals the right index.
        const int key = right ? select->rightIndex : (select->rightIndex + 1) % 5;
        select->buttonWords.value(key)->click();
    } else if (WordsRemember *remember = dialog->wordsRemember; remember->active) {
        // Two clicks: button 0 first, then button 0 for a right answer or button 1 for a wrong
        // one.
        remember->buttonWords.value(0)->click();
        remember->buttonWords.value(right ? 0 : 1)->click();
    } else if (WordsWrite *write = dialog->wordsWrite; write->active && word) {
        // A right answer is a variant not typed yet.
        QString entry = QStringLiteral("wrong");
        // The last translation not yet entered wins. For a wrong answer, or when every translation
        // was already entered, "wrong" is typed.
        for (const QString &translation : word->translations())
            if (right && !write->enteredVariants.contains(translation))
                entry = translation;
        write->lineEditAnswer->setText(entry);
        QTest::keyClick(write->lineEditAnswer, Qt::Key_Return);
    }
}
