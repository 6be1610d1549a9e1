#ifndef MEMORANT_EXERCISESTATUS_H
#define MEMORANT_EXERCISESTATUS_H

#include "drill/nearmiss.h"

#include <QCoreApplication>
#include <QString>

// The line above an exercise's word: whether the last answer was right or nearly right, where the
// learner is in the pass, and which keys work on the page, as "Верно · Слово 3 из 8 · круг 2 ·
// 1–5 — выбрать ответ".
class ExerciseStatus
{
    Q_DECLARE_TR_FUNCTIONS(ExerciseStatus)

public:
    enum Page { Choice, Recall, Typing };

    struct State
    {
        Page page = Choice;
        bool running = false;
        int number = 0;        // of the word on screen in this pass, from 1
        int passSize = 0;      // words in this pass
        int pass = 0;          // from 1
        bool revealed = false; // recall only: the translations are shown
        bool right = false;    // the answer just given was right
        NearMiss::Kind nearMiss = NearMiss::None;
        QString note;   // tells the near miss instead of its kind's text, when not empty
        QString notice; // said first, such as that no sound can be heard
    };

    static QString text(const State &state);
    static QString where(int number, int passSize, int pass);
    static QString keys(Page page, bool revealed);
    // The key that says the word on screen again, on every page, as a key sequence names it.
    static QString sayAgainKey() { return QStringLiteral("Ctrl+P"); }
    // The line of an exercise that has not been started since it was last reset.
    static QString waiting();
    // The notes of Ctrl+Z: the answer to word was taken back, or there was none to take back.
    static QString undone(const QString &word);
    static QString nothingToUndo();
};

#endif
