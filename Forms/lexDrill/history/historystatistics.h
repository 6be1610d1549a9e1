#ifndef MEMORANT_HISTORYSTATISTICS_H
#define MEMORANT_HISTORYSTATISTICS_H

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>

class MemoryModel;
class QSqlDatabase;
class QSqlQuery;

// What the learner's answer history says at a glance: answers per day over the last month, words
// per review box, the words missed most, the words falling due over the next month, how well the
// learnt words are remembered today and how many due words the learner still knew. A plain value,
// read from the database that AnswerHistory writes, through a read-only connection of its own, so
// that it can be read while the history is being written and can never change the file.
class HistoryStatistics
{
    Q_DECLARE_TR_FUNCTIONS(HistoryStatistics)

public:
    static constexpr int dayCount = 30;
    static constexpr int missedCount = 20;
    static constexpr int forecastDays = 30;

    // A day's answers, and the words answered that day (a word in each direction apart) with
    // those of them whose first answer of the day was right: the share of words the learner knew
    // at once, which the repeats of a missed word do not dilute.
    struct Day
    {
        qint64 day; // Julian day number
        int answers;
        int firstRight;
        int words = 0;
    };
    struct Missed
    {
        QString word;
        int direction; // AnswerHistory::Direction
        int misses;
    };
    struct Due
    {
        qint64 day; // Julian day number
        int words;
    };

    // The last dayCount days up to and including today, oldest first, days without answers too.
    QList<Day> days;
    // Words per box, the first box first.
    std::array<int, 5> boxes{};
    // Words in a box that are due today or before.
    int dueToday = 0;
    // Words that have a box.
    int words = 0;
    // Answers ever recorded.
    qint64 answers = 0;
    // At most missedCount words missed at least once, the most missed first, ties by word.
    QList<Missed> mostMissed;
    // The forecastDays days after today, tomorrow first, each with the words due on it.
    QList<Due> forecast;
    // Words with a memory (a stability above 0 and the day of their last answer), and their
    // average predicted recall today, from 0 to 1; 0 when there are none. A history written before
    // the memory model has none.
    int learntWords = 0;
    double averageRecall = 0;
    // The answers of the last dayCount days to words that were due (the first answer of a day to
    // a word due that day), and those of them right at the first attempt: the share of due words
    // the learner still knew. A history written before the memory model has none.
    int scheduledAnswers = 0;
    int scheduledRight = 0;
    // Why the history could not be read in full, for the user, each reason once; empty when it
    // could.
    QStringList errors;

    // The history at path as of the day today. A file that does not exist is an empty history.
    static HistoryStatistics read(const QString &path, qint64 today);
    // The model the history on database was scheduled with. Parameters that are not 21 numbers
    // leave the defaults; numbers out of their bounds, or no number at all, are mended by the
    // model. A table that cannot be read here is no reason for alarm: the defaults stand in.
    static MemoryModel storedModel(const QSqlDatabase &database);

private:
    // Reads the database at path; false, with nothing read, when it cannot be opened where it
    // lies.
    bool readDatabase(const QString &path, qint64 today);
    // Reads a copy of the file and of its log in a folder of its own.
    void readCopy(const QString &path, qint64 today);
    // False when the first statement finds the file out of reach.
    bool readFrom(const QSqlDatabase &database, qint64 today);
    // Runs statement with values bound in order; notes the error when it fails.
    bool run(QSqlQuery &query, const QString &statement, const QVariantList &values = {});
    // The words per box, due today and ahead, and the recall of the memories, in one pass over
    // the reviews.
    void readReviews(const QSqlDatabase &database, qint64 today, const MemoryModel &model,
                     bool withMemory);
    // The names of the columns of table.
    QStringList columnsOf(QSqlQuery &query, const QString &table);
    void addError(const QString &text);
};

#endif
