#ifndef MEMORANT_ANSWERREPLAY_H
#define MEMORANT_ANSWERREPLAY_H

#include "history/memoryfit.h"
#include "history/reviewscheduler.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <functional>
#include <vector>

class QSqlDatabase;
class QSqlError;

// The answers of a history played again, in the order they were given: the state of every word
// follows from its answers alone. A history of an older version gets the states the memory model
// gives it, new parameters give every word its state anew, and the fitting gets the answers of
// each word in turn.
class AnswerReplay
{
public:
    using Key = QPair<QString, int>; // word, direction

    // Replays every answer with scheduler and writes each word's memory, box and due day; the
    // misses stay as stored. A word answered but without a row gets one. With markScheduled, the
    // answers of a due word are marked as such in answers.scheduled, and every other answer as
    // not. Words with a row but no answers (made by hand) get the memory of their box. Runs in
    // the caller's transaction.
    static bool replay(const QSqlDatabase &database, const ReviewScheduler &scheduler,
                       bool markScheduled, QSqlError &error);

    // The graded answers of every word, each word's oldest first, for the fitting.
    static bool cards(const QSqlDatabase &database, std::vector<MemoryFit::Card> &cards,
                      QSqlError &error);

private:
    // Calls visit for every answer in order; false when the answers could not be read.
    static bool forEachAnswer(
        const QSqlDatabase &database,
        const std::function<void(qint64 id, const Key &key, bool right, qint64 day)> &visit,
        QSqlError &error);
};

#endif
