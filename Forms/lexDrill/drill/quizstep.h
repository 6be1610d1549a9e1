#ifndef MEMORANT_QUIZSTEP_H
#define MEMORANT_QUIZSTEP_H

#include "drill/answergrader.h"
#include "drill/exercisestatus.h"
#include "drill/nearmiss.h"
#include "drill/wordpass.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

class Word;

// What the three exercises decide about the word on screen, without widgets: the five captions of
// the choice, the verdict on a typed entry with its hint and near miss, and the status line with
// the place in the pass. The exercises' widgets keep the state that they are known by and show
// what is decided here, so that a new exercise is a new view on the same step.
class QuizStep
{
    Q_DECLARE_TR_FUNCTIONS(QuizStep)

public:
    static constexpr int choiceCount = 5;

    struct Choice
    {
        QStringList captions; // choiceCount of them; one left empty when no wrong answer was found
        int rightIndex = 0;
    };
    // The answers to choose from for word: the key of the right one, then the right translation,
    // then for every other key a translation of another word of table, each drawn from the
    // trainer's generator. A wrong answer is never a translation of word and never a caption
    // already drawn; a key that finds none in a hundred draws stays empty.
    static Choice drawChoice(const Word &word, const QHash<int, Word *> &table);

    struct Verdict
    {
        bool right = false;  // one of the word's translations
        bool repeat = false; // a right one typed before
        bool done = false;   // every translation has now been typed
        // What the message area says, with the translations typed so far; empty when done.
        QString message;
        // Why a wrong entry is nearly right, or what a right one was forgiven.
        NearMiss::Kind nearMiss = NearMiss::None;
        // The note of it, with what it names ("Звучит так же: there"); empty for none.
        QString note;
        // The translation that a wrong entry stands for or nearly is, or else the one the
        // message names as right; the one that the learner's overrule takes.
        QString answer;
        // Whether the entry may be overruled as right: wrong, and not empty.
        bool overrulable = false;
    };
    // What the learner chose to forgive in a typed entry and the language of the translations;
    // with all off a translation must be typed exactly (in the composed form).
    using TypingRules = AnswerGrader::Rules;
    // text as the rules compare it.
    static QString comparable(const QString &text, const TypingRules &rules);
    // Judges an entry typed for word; entered holds the translations typed so far, in order, and
    // takes a right new one as the dictionary writes it.
    static Verdict judgeTyped(const Word &word, const QString &entry, QStringList &entered,
                              const TypingRules &rules);
    // The same with every rule off.
    static Verdict judgeTyped(const Word &word, const QString &entry, QStringList &entered);
    // text with its spaces shown, for a near miss on them: "·бумага·".
    static QString spacesShown(const QString &text);

    // The learner overrules a wrong verdict on word: answer counts as typed right. entered
    // takes it as for a right entry; the verdict is as that entry's.
    static Verdict overrule(const Word &word, const QString &answer, QStringList &entered);

    // The status line of page for the word at place; running is false once the exercise ended.
    // note, when given, tells the near miss instead of its kind's own text.
    static QString status(ExerciseStatus::Page page, bool running, const WordPass::Place &place,
                          bool right, bool revealed = false,
                          NearMiss::Kind nearMiss = NearMiss::None,
                          const QString &notice = QString(), const QString &note = QString());

private:
    // The verdict on a right entry that stands for accepted, with what grade forgave.
    static Verdict taken(const Word &word, const QString &accepted, QStringList &entered,
                         const AnswerGrader::Grade &grade);
};

#endif
