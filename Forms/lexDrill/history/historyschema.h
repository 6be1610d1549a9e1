#ifndef MEMORANT_HISTORYSCHEMA_H
#define MEMORANT_HISTORYSCHEMA_H

#include <QStringList>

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
class HistorySchema
{
public:
    static constexpr int version = 2;

    // The statements that take a database of fromVersion (0 for a new one) to the next version.
    static QStringList step(int fromVersion);
    // Every statement of the current version in order, the tables before the indexes.
    static QStringList statements();
    // The tables, which a later version may add to but keeps.
    static QStringList tables();
};

#endif
