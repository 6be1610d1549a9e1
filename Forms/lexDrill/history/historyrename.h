#ifndef MEMORANT_HISTORYRENAME_H
#define MEMORANT_HISTORYRENAME_H

#include "history/reviewscheduler.h"

#include <QString>

class QSqlDatabase;
class QSqlError;

// A word of the history written anew, as the learner corrected its spelling: its answers and its
// memory (the rows of answers and of reviews keyed by the word and the direction) go to the new
// spelling, in the caller's transaction; nothing is deleted.
//
// When the new spelling has a history of its own (the learner corrected "hous" into "house",
// which was answered as well), the two are merged: the answers of both count as one word's, in the
// order they were given, and its memory is what they give when played again in that order (as a
// history of an older version is taken to the model); the misses of both rows are added up.
class HistoryRename
{
public:
    struct Outcome
    {
        // The new spelling had answers or a row of its own.
        bool merged = false;
        // The row of the new spelling now; known false when it has none (neither had one).
        bool known = false;
        ReviewState state;
    };

    static bool apply(const QSqlDatabase &database, const ReviewScheduler &scheduler, int direction,
                      const QString &oldWord, const QString &newWord, Outcome &outcome,
                      QSqlError &error);
};

#endif
