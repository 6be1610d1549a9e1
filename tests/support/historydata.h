#ifndef MEMORANT_TESTS_HISTORYDATA_H
#define MEMORANT_TESTS_HISTORYDATA_H

#include "history/answerhistory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Answer histories made up for tests and benchmarks, written straight into a database of the
// layout that AnswerHistory keeps: both tables, both indexes, the schema version in user_version.
class HistoryData
{
public:
    struct Answer
    {
        QString word;
        int direction = 0;
        int exercise = 0;
        bool right = true;
        bool first = true;
        qint64 day = 0;
        // Milliseconds since the epoch; 0 stands for noon of day, UTC.
        qint64 time = 0;
        // Whether it was the first answer of its day to a word due that day; none leaves it NULL,
        // as in a history never opened by version 3. Written from version 3 on.
        std::optional<bool> scheduled;
    };
    struct Review
    {
        QString word;
        int direction = 0;
        int box = 1;
        qint64 due = 0;
        int misses = 0;
        // The memory; none (all 0) stands for the memory of the box.
        double stability = 0;
        double difficulty = 0;
        qint64 last = 0;
    };

    // A new database at path, replacing any file there, holding exactly these rows, the answers
    // numbered from 1 in order. Returns what went wrong, empty when nothing did.
    static QString write(const QString &path, const QList<Answer> &answers,
                         const QList<Review> &reviews, int version = AnswerHistory::schemaVersion);

    // A new database at path of `answers` answers (fewer than 2^24) spread evenly over `days` days
    // ending at today, on `words` words "word0", "word1"... in both directions, drawn by a fixed
    // pseudo-random formula: about 80 % right, most right answers at the first attempt (first = 1
    // only for a right answer). Each word's review row is what the review scheduler makes of its
    // answers at the default retention, and each answer is marked scheduled as the scheduler
    // judges it (ReviewScheduler::isScheduled).
    static QString generate(const QString &path, qint64 answers, int days, int words, qint64 today);

    // Runs statements, in order, on the database at path, creating it when it does not exist:
    // for files of layouts of their own.
    static QString execute(const QString &path, const QStringList &statements);

    // The statements that make the two tables and their indexes.
    static QStringList schema();
};

#endif
