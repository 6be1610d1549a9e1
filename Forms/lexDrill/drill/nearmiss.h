#ifndef MEMORANT_NEARMISS_H
#define MEMORANT_NEARMISS_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// How a wrong typed entry falls short of a variant still to be typed, when it is nearly one: it
// differs only in letter case, or only by white space around it, or by both. The entry stays wrong;
// this only tells the learner why.
class NearMiss
{
    Q_DECLARE_TR_FUNCTIONS(NearMiss)

public:
    enum Kind { None, LetterCase, Spaces, LetterCaseAndSpaces };

    // The first of missing, in order, that entry nearly is; None when entry equals one of them
    // exactly (then it is no miss) or is far from all of them.
    static Kind compare(const QString &entry, const QStringList &missing);
    // The note for the learner; empty for None.
    static QString text(Kind kind);
};

#endif
