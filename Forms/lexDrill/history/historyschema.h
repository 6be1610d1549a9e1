#ifndef MEMORANT_HISTORYSCHEMA_H
#define MEMORANT_HISTORYSCHEMA_H

#include <QStringList>

class QSqlQuery;
struct ReviewState;

// The layout of the answer history's database in one place: what the writer makes and migrates,
// what the statistics read, and what the tests' histories are made of.
//
// PRAGMA user_version is the version.
//   answers(id INTEGER PRIMARY KEY, word TEXT, direction INTEGER, exercise INTEGER,
//           right INTEGER, first INTEGER, time INTEGER, day INTEGER)
//       time: milliseconds since the epoch, UTC; day: the learner's local Julian day number
//   reviews(word TEXT, direction INTEGER, box INTEGER, due INTEGER, misses INTEGER,
//           PRIMARY KEY(word, direction)) WITHOUT ROWID
//       due: local Julian day number
// Version 2 adds the indexes answers_day ON answers(day, first) and reviews_misses ON
// reviews(misses) for the statistics.
// Version 3 adds the memory model's state (MemoryModel):
//   reviews.stability REAL, reviews.difficulty REAL: the word's memory, NULL when never graded;
//   reviews.last INTEGER: the local Julian day of the last graded answer;
//   reviews.box: derived from the stability (MemoryModel::boxOf); due: the day the predicted
//       recall falls to the desired retention;
//   answers.scheduled INTEGER: 1 for the first answer of a day to a word that was due that day,
//       0 for any other, NULL for answers of a database that was never opened by version 3;
//   model(name TEXT PRIMARY KEY, value) WITHOUT ROWID: "parameters" (the 21 numbers in use,
//       separated by spaces), "retention" (the desired retention the due days were computed for),
//       "fittedAnswers" (the answers the last fit saw), "fittedLoss", "defaultLoss" (the log
//       losses on the held-out answers of the fitted parameters and of the ones they replaced);
//   the index answers_scheduled ON answers(day, first) WHERE scheduled = 1, for the retention
//       the statistics measure.
// Taking a database to version 3 replays its answers through the model, as the writer does.
class HistorySchema
{
public:
    // The memory state of the row query is on, read from its first six columns: box, due,
    // misses, stability, difficulty, last (a memory of NULL reads as none).
    static ReviewState reviewState(const QSqlQuery &row);
    static constexpr int version = 3;

    // The statements that take a database of fromVersion (0 for a new one) to the next version.
    static QStringList step(int fromVersion);
    // Every statement of the current version in order, the tables before the indexes.
    static QStringList statements();
    // The tables of a database of version (from 1 on), which a later version may add to but
    // keeps.
    static QStringList tables(int version = HistorySchema::version);
};

#endif
