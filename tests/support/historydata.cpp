#include "historydata.h"

#include "reviewscheduler.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <functional>
#include <vector>

namespace {

constexpr qint64 unixEpochJulianDay = 2440588;
constexpr qint64 msecsPerDay = 86400000;

// Opens path on a connection of its own for the length of work, which returns what went wrong.
QString withDatabase(const QString &path, const std::function<QString(QSqlDatabase &)> &work)
{
    const QString connection =
        QStringLiteral("HistoryData-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString problem;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        if (!database.open())
            problem = database.lastError().text();
        else
            problem = work(database);
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

QString run(QSqlQuery &query, const QString &statement)
{
    if (query.exec(statement))
        return {};
    return statement + QStringLiteral(": ") + query.lastError().text();
}

QString runAll(QSqlDatabase &database, const QStringList &statements)
{
    QSqlQuery query(database);
    for (const QString &statement : statements) {
        const QString problem = run(query, statement);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// The bulk generator fills the tables first and builds the indexes afterwards, which SQLite does
// much faster than keeping them sorted row by row; a throw-away file needs no journal either.
QString writeTables(QSqlDatabase &database, int version,
                    const std::function<QString(QSqlDatabase &)> &fill)
{
    const QStringList statements = HistoryData::schema();
    QStringList tables, indexes;
    for (const QString &statement : statements)
        (statement.startsWith(QLatin1String("CREATE INDEX")) ? indexes : tables) << statement;
    QString problem = runAll(database, QStringList{QStringLiteral("PRAGMA journal_mode = OFF"),
                                                   QStringLiteral("PRAGMA synchronous = OFF")} +
                                           tables);
    if (!problem.isEmpty())
        return problem;
    if (!database.transaction())
        return database.lastError().text();
    problem = fill(database);
    if (problem.isEmpty())
        problem = runAll(database, indexes);
    if (!problem.isEmpty()) {
        database.rollback();
        return problem;
    }
    if (!database.commit())
        return database.lastError().text();
    return runAll(database, {QStringLiteral("PRAGMA user_version = %1").arg(version)});
}

class AnswerInserter
{
public:
    explicit AnswerInserter(QSqlDatabase &database) : query(database)
    {
        query.prepare(QStringLiteral("INSERT INTO answers (id, word, direction, exercise, "
                                     "\"right\", \"first\", time, day) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    }
    QString insert(qint64 id, const HistoryData::Answer &answer)
    {
        const qint64 time = answer.time != 0
                                ? answer.time
                                : (answer.day - unixEpochJulianDay) * msecsPerDay + msecsPerDay / 2;
        query.bindValue(0, id);
        query.bindValue(1, answer.word);
        query.bindValue(2, answer.direction);
        query.bindValue(3, answer.exercise);
        query.bindValue(4, answer.right ? 1 : 0);
        query.bindValue(5, answer.first ? 1 : 0);
        query.bindValue(6, time);
        query.bindValue(7, answer.day);
        if (query.exec())
            return {};
        return query.lastError().text();
    }

private:
    QSqlQuery query;
};

class ReviewInserter
{
public:
    explicit ReviewInserter(QSqlDatabase &database) : query(database)
    {
        query.prepare(QStringLiteral("INSERT INTO reviews (word, direction, box, due, misses) "
                                     "VALUES (?, ?, ?, ?, ?)"));
    }
    QString insert(const HistoryData::Review &review)
    {
        query.bindValue(0, review.word);
        query.bindValue(1, review.direction);
        query.bindValue(2, review.box);
        query.bindValue(3, review.due);
        query.bindValue(4, review.misses);
        if (query.exec())
            return {};
        return query.lastError().text();
    }

private:
    QSqlQuery query;
};

// A fixed sequence (xorshift64*), the same on every machine and library.
class Sequence
{
public:
    quint32 next(quint32 bound)
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return quint32(((state * 2685821657736338717ULL) >> 32) % bound);
    }

private:
    quint64 state = 0x9e3779b97f4a7c15ULL;
};

} // namespace

QStringList HistoryData::schema()
{
    return {QStringLiteral("CREATE TABLE answers (id INTEGER PRIMARY KEY, word TEXT, "
                           "direction INTEGER, exercise INTEGER, \"right\" INTEGER, "
                           "\"first\" INTEGER, time INTEGER, day INTEGER)"),
            QStringLiteral("CREATE TABLE reviews (word TEXT, direction INTEGER, box INTEGER, "
                           "due INTEGER, misses INTEGER, PRIMARY KEY (word, direction)) "
                           "WITHOUT ROWID"),
            QStringLiteral("CREATE INDEX answers_day ON answers (day, \"first\")"),
            QStringLiteral("CREATE INDEX reviews_misses ON reviews (misses)")};
}

QString HistoryData::execute(const QString &path, const QStringList &statements)
{
    return withDatabase(path, [&](QSqlDatabase &database) { return runAll(database, statements); });
}

QString HistoryData::write(const QString &path, const QList<Answer> &answers,
                           const QList<Review> &reviews, int version)
{
    removeDatabaseFiles(path);
    return withDatabase(path, [&](QSqlDatabase &database) {
        return writeTables(database, version, [&](QSqlDatabase &database) {
            AnswerInserter answerInserter(database);
            for (int i = 0; i < answers.size(); ++i) {
                const QString problem = answerInserter.insert(i + 1, answers.at(i));
                if (!problem.isEmpty())
                    return problem;
            }
            ReviewInserter reviewInserter(database);
            for (const Review &review : reviews) {
                const QString problem = reviewInserter.insert(review);
                if (!problem.isEmpty())
                    return problem;
            }
            return QString();
        });
    });
}

QString HistoryData::generate(const QString &path, qint64 answers, int days, int words,
                              qint64 today)
{
    if (answers < 0 || days < 1 || words < 1)
        return QStringLiteral("nothing to generate");
    removeDatabaseFiles(path);
    return withDatabase(path, [&](QSqlDatabase &database) {
        return writeTables(database, AnswerHistory::schemaVersion, [&](QSqlDatabase &database) {
            QStringList texts;
            texts.reserve(words);
            for (int i = 0; i < words; ++i)
                texts << QStringLiteral("word%1").arg(i);
            std::vector<ReviewState> states(size_t(words) * 2);
            Sequence sequence;
            AnswerInserter answerInserter(database);
            const qint64 firstDay = today - days + 1;
            Answer answer;
            for (qint64 i = 0; i < answers; ++i) {
                const int word = int(sequence.next(quint32(words)));
                answer.direction = int(sequence.next(2));
                answer.word = texts.at(word);
                answer.exercise = int(sequence.next(3));
                answer.right = sequence.next(100) < 80;
                answer.first = answer.right && sequence.next(100) < 85;
                answer.day = firstDay + i * days / answers;
                // Through the day from eight in the morning, a few seconds apart.
                answer.time = (answer.day - unixEpochJulianDay) * msecsPerDay + 8 * 3600000 +
                              (i % 10000) * 4000;
                ReviewState &state = states[size_t(word) * 2 + size_t(answer.direction)];
                state = ReviewScheduler::next(state, answer.right, answer.first, answer.day);
                const QString problem = answerInserter.insert(i + 1, answer);
                if (!problem.isEmpty())
                    return problem;
            }
            ReviewInserter reviewInserter(database);
            for (size_t i = 0; i < states.size(); ++i) {
                const ReviewState &state = states[i];
                if (state.isNew())
                    continue;
                const QString problem = reviewInserter.insert(
                    {texts.at(int(i / 2)), int(i % 2), state.box, state.due, state.misses});
                if (!problem.isEmpty())
                    return problem;
            }
            return QString();
        });
    });
}
