#ifndef MEMORANT_NEARMISS_H
#define MEMORANT_NEARMISS_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// How a typed entry differs from a variant still to be typed, when it is nearly one: only in letter
// case, or only by white space around it, or by both, or only by "ё" written "е", or only in an
// accent, or only by the article left out; or it is said as the variant is. The grading
// (AnswerGrader) tells which; an entry wrong in letter case or spaces stays wrong, and this only
// tells the learner why.
class NearMiss
{
    Q_DECLARE_TR_FUNCTIONS(NearMiss)

public:
    enum Kind { None, LetterCase, Spaces, LetterCaseAndSpaces, Yo, Accent, Article, Homophone };

    // The first of missing, in order, that entry nearly is by letter case or spaces; None when
    // entry equals one of them exactly (then it is no miss) or is far from all of them.
    static Kind compare(const QString &entry, const QStringList &missing);
    // The note for the learner; empty for None.
    static QString text(Kind kind);
};

#endif
