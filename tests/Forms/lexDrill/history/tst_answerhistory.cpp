#include "answerhistory.h"
#include "reviewscheduler.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

char *toString(const ReviewState &state)
{
    return QTest::toString(QStringLiteral("box %1, due %2, misses %3")
                               .arg(state.box)
                               .arg(state.due)
                               .arg(state.misses));
}

namespace {

ReviewState stateOf(int box, qint64 due, int misses)
{
    ReviewState state;
    state.box = box;
    state.due = due;
    state.misses = misses;
    return state;
}

// A connection of the test's own, apart from the history's.
QString openConnection(const QString &path, const QString &options = QString())
{
    static int connections = 0;
    const QString name = QStringLiteral("test-%1").arg(++connections);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(path);
    database.setConnectOptions(options);
    if (!database.open())
        qWarning() << database.lastError().text();
    return name;
}

void closeConnection(const QString &name)
{
    {
        QSqlDatabase database = QSqlDatabase::database(name, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool execute(const QString &name, const QStringList &statements)
{
    QSqlQuery query(QSqlDatabase::database(name, false));
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            qWarning() << statement << query.lastError().text();
            return false;
        }
    }
    return true;
}

// The rows a query gives, each as its values joined by '|'.
QStringList rowsOn(const QString &name, const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(name, false));
    QStringList rows;
    if (!query.exec(sql)) {
        rows << QStringLiteral("error: ") + query.lastError().text();
        return rows;
    }
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList rows(const QString &path, const QString &sql)
{
    const QString name = openConnection(path);
    const QStringList result = rowsOn(name, sql);
    closeConnection(name);
    return result;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read)");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QString answersTable()
{
    return QStringLiteral("CREATE TABLE answers(id INTEGER PRIMARY KEY, word TEXT, direction "
                          "INTEGER, exercise INTEGER, right INTEGER, first INTEGER, time INTEGER, "
                          "day INTEGER)");
}

QString reviewsTable()
{
    return QStringLiteral("CREATE TABLE reviews(word TEXT, direction INTEGER, box INTEGER, due "
                          "INTEGER, misses INTEGER, PRIMARY KEY(word, direction)) WITHOUT ROWID");
}

const QDateTime firstMorning(QDate(2026, 3, 10), QTime(9, 15), Qt::LocalTime);

QString childProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/historychild");
}

bool waitForLine(QProcess &process, const QByteArray &line)
{
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        while (process.canReadLine()) {
            if (process.readLine().trimmed() == line)
                return true;
        }
        if (!process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return false;
}

} // namespace

// The learner's answers kept across sessions: the boxes they move, the database they are written
// to, and what happens when that database is damaged, newer, busy or out of reach.
class TestAnswerHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scheduler_data();
    void scheduler();
    void keptAcrossSessions();
    void killedBetweenPasses();
    void twoProgramsAtOnce();
    void busyDatabase();
    void heldByAnotherProgram_data();
    void heldByAnotherProgram();
    void refusedWrite();
    void badFiles_data();
    void badFiles();
    void notOurFiles_data();
    void notOurFiles();
    void cannotSave_data();
    void cannotSave();
    void defaultPath_data();
    void defaultPath();
    void olderFolder_data();
    void olderFolder();
};

void TestAnswerHistory::scheduler_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("misses");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("firstAttempt");
    QTest::addColumn<int>("nextBox");
    QTest::addColumn<int>("dueIn"); // days after today; -1: the due day stays as it was
    QTest::addColumn<int>("nextMisses");

    QTest::addRow("new, right") << 0 << 0 << true << true << 2 << 2 << 0;
    QTest::addRow("box 1, right") << 1 << 0 << true << true << 2 << 2 << 0;
    QTest::addRow("box 2, right") << 2 << 1 << true << true << 3 << 4 << 1;
    QTest::addRow("box 3, right") << 3 << 0 << true << true << 4 << 8 << 0;
    QTest::addRow("box 4, right") << 4 << 2 << true << true << 5 << 16 << 2;
    QTest::addRow("box 5, right") << 5 << 0 << true << true << 5 << 16 << 0;
    QTest::addRow("new, wrong") << 0 << 0 << false << true << 1 << 1 << 1;
    QTest::addRow("box 1, wrong") << 1 << 3 << false << true << 1 << 1 << 4;
    QTest::addRow("box 3, wrong") << 3 << 0 << false << true << 1 << 1 << 1;
    QTest::addRow("box 5, wrong") << 5 << 1 << false << true << 1 << 1 << 2;
    QTest::addRow("box 4, wrong after a mistake") << 4 << 1 << false << false << 1 << 1 << 2;
    QTest::addRow("new, right after a mistake") << 0 << 0 << true << false << 0 << -1 << 0;
    QTest::addRow("box 3, right after a mistake") << 3 << 1 << true << false << 3 << -1 << 1;
    QTest::addRow("box 5, right after a mistake") << 5 << 0 << true << false << 5 << -1 << 0;
    QTest::addRow("box -3, right") << -3 << 0 << true << true << 2 << 2 << 0;
    QTest::addRow("box -3, wrong") << -3 << 0 << false << true << 1 << 1 << 1;
    QTest::addRow("box 9, right") << 9 << 0 << true << true << 5 << 16 << 0;
    QTest::addRow("box 9, wrong") << 9 << 0 << false << true << 1 << 1 << 1;
    QTest::addRow("box 9, right after a mistake") << 9 << 0 << true << false << 9 << -1 << 0;
}

void TestAnswerHistory::scheduler()
{
    QFETCH(int, box);
    QFETCH(int, misses);
    QFETCH(bool, right);
    QFETCH(bool, firstAttempt);
    QFETCH(int, nextBox);
    QFETCH(int, dueIn);
    QFETCH(int, nextMisses);
    const qint64 today = QDate(2026, 3, 10).toJulianDay();
    const qint64 due = today - 3;
    const ReviewState next =
        ReviewScheduler::next(stateOf(box, due, misses), right, firstAttempt, today);
    QCOMPARE(next, stateOf(nextBox, dueIn < 0 ? due : today + dueIn, nextMisses));
    QCOMPARE(ReviewScheduler::isDue(next, today), next.box != 0 && dueIn < 0);
}

void TestAnswerHistory::keptAcrossSessions()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    QDateTime clock = firstMorning;
    const qint64 day1 = firstMorning.date().toJulianDay();
    const qint64 day2 = day1 + 1;
    const qint64 day4 = day1 + 3;
    const QString time1 = QString::number(firstMorning.toMSecsSinceEpoch());
    const QString time2 = QString::number(firstMorning.addDays(1).toMSecsSinceEpoch());
    QCOMPARE(AnswerHistory::dayOf(firstMorning), day1);
    {
        AnswerHistory history;
        history.setClock([&clock] { return clock; });
        QSignalSpy problems(&history, &AnswerHistory::problem);
        history.open(path);
        QCOMPARE(history.path(), path);
        history.record(QStringLiteral("дом"), AnswerHistory::Forward, AnswerHistory::Choice, true,
                       true);
        history.record(QStringLiteral("cat"), AnswerHistory::Back, AnswerHistory::Typing, false,
                       true);
        history.record(QStringLiteral("cat"), AnswerHistory::Back, AnswerHistory::Typing, true,
                       false);
        // The boxes move at once, before anything is written.
        QCOMPARE(history.review(QStringLiteral("дом"), AnswerHistory::Forward),
                 stateOf(2, day1 + 2, 0));
        QCOMPARE(history.review(QStringLiteral("cat"), AnswerHistory::Back),
                 stateOf(1, day1 + 1, 1));
        history.endPass();
        clock = firstMorning.addDays(1);
        history.record(QStringLiteral("дом"), AnswerHistory::Forward, AnswerHistory::Recall, true,
                       true);
        QCOMPARE(history.review(QStringLiteral("дом"), AnswerHistory::Forward),
                 stateOf(3, day2 + 4, 0));
        history.endPass();
        history.flush();
        QCOMPARE(rows(path, QStringLiteral("SELECT word, direction, exercise, right, first, time, "
                                           "day FROM answers ORDER BY id")),
                 QStringList({QStringLiteral("дом|0|0|1|1|%1|%2").arg(time1).arg(day1),
                              QStringLiteral("cat|1|2|0|1|%1|%2").arg(time1).arg(day1),
                              QStringLiteral("cat|1|2|1|0|%1|%2").arg(time1).arg(day1),
                              QStringLiteral("дом|0|1|1|1|%1|%2").arg(time2).arg(day2)}));
        QCOMPARE(problems.count(), 0);
        QVERIFY(!history.isReadOnly());
    }
    QCOMPARE(rows(path, QStringLiteral("SELECT word, direction, box, due, misses FROM reviews "
                                       "ORDER BY word")),
             QStringList({QStringLiteral("cat|1|1|%1|1").arg(day1 + 1),
                          QStringLiteral("дом|0|3|%1|0").arg(day2 + 4)}));
    QCOMPARE(rows(path, QStringLiteral("PRAGMA user_version")), QStringList{"2"});
    QCOMPARE(rows(path, QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});

    // Two days later, in a new session.
    clock = firstMorning.addDays(3);
    AnswerHistory history;
    history.setClock([&clock] { return clock; });
    QSignalSpy problems(&history, &AnswerHistory::problem);
    history.open(path);
    QCOMPARE(history.review(QStringLiteral("дом"), AnswerHistory::Forward),
             stateOf(3, day2 + 4, 0));
    QCOMPARE(history.review(QStringLiteral("cat"), AnswerHistory::Back), stateOf(1, day1 + 1, 1));
    QCOMPARE(history.review(QStringLiteral("дом"), AnswerHistory::Back), ReviewState());
    QCOMPARE(history.review(QStringLiteral("cat"), AnswerHistory::Forward), ReviewState());
    history.record(QStringLiteral("cat"), AnswerHistory::Back, AnswerHistory::Choice, true, true);
    QCOMPARE(history.review(QStringLiteral("cat"), AnswerHistory::Back), stateOf(2, day4 + 2, 1));
    history.flush();
    QCOMPARE(rows(path, QStringLiteral("SELECT word, box, due, misses FROM reviews ORDER BY word")),
             QStringList({QStringLiteral("cat|2|%1|1").arg(day4 + 2),
                          QStringLiteral("дом|3|%1|0").arg(day2 + 4)}));
    QCOMPARE(rows(path, QStringLiteral("SELECT count(*), max(day) FROM answers")),
             QStringList{QStringLiteral("5|%1").arg(day4)});
    QCOMPARE(problems.count(), 0);
}

void TestAnswerHistory::killedBetweenPasses()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    QProcess child;
    child.start(childProgram(),
                {QStringLiteral("kill"), path, QStringLiteral("40"), QStringLiteral("-")});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    QVERIFY(waitForLine(child, "written"));
    QVERIFY(waitForLine(child, "recording"));
    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QStringList expected;
    for (int i = 0; i < 40; ++i)
        expected << QStringLiteral("first-%1|0|1").arg(i);
    QCOMPARE(rows(path, QStringLiteral("SELECT word, direction, right FROM answers ORDER BY id")),
             expected);
    AnswerHistory history;
    history.open(path);
    QCOMPARE(history.review(QStringLiteral("first-39"), AnswerHistory::Forward).box, 2);
    QCOMPARE(history.review(QStringLiteral("second-0"), AnswerHistory::Back), ReviewState());
}

void TestAnswerHistory::twoProgramsAtOnce()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const int passes = 4;
    const int words = 30;
    QProcess first;
    QProcess second;
    for (QProcess *child : {&first, &second}) {
        child->start(childProgram(), {QStringLiteral("passes"), path, QString::number(passes),
                                      QString::number(words)});
        QVERIFY2(child->waitForStarted(), qPrintable(child->errorString()));
    }
    // Both are open before either records, so that their passes overlap.
    for (QProcess *child : {&first, &second})
        QVERIFY(waitForLine(*child, "ready"));
    for (QProcess *child : {&first, &second})
        child->write("go\n");
    for (QProcess *child : {&first, &second}) {
        QVERIFY(child->waitForFinished(120000));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
    }

    QCOMPARE(rows(path, QStringLiteral("SELECT count(*) FROM answers")),
             QStringList{QString::number(2 * (passes * words + words))});
    // Each program's answers count on top of the other's.
    QCOMPARE(rows(path, QStringLiteral("SELECT DISTINCT box, misses FROM reviews WHERE word LIKE "
                                       "'miss-%'")),
             QStringList{QStringLiteral("1|%1").arg(2 * passes)});
    QCOMPARE(rows(path, QStringLiteral("SELECT DISTINCT box, misses FROM reviews WHERE word LIKE "
                                       "'hit-%'")),
             QStringList{QStringLiteral("3|0")});
    QCOMPARE(rows(path, QStringLiteral("SELECT count(*) FROM reviews")),
             QStringList{QString::number(2 * words)});
}

void TestAnswerHistory::busyDatabase()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    AnswerHistory history;
    history.setBusyTimeout(100);
    QSignalSpy problems(&history, &AnswerHistory::problem);
    history.open(path);
    QVERIFY(!history.isReadOnly());

    const QString other = openConnection(path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    QVERIFY(execute(other, {QStringLiteral("BEGIN IMMEDIATE")}));
    history.record(QStringLiteral("one"), AnswerHistory::Forward, AnswerHistory::Choice, false,
                   true);
    history.endPass();
    history.record(QStringLiteral("two"), AnswerHistory::Forward, AnswerHistory::Choice, true,
                   true);
    history.flush();
    history.flush();
    QCOMPARE(rowsOn(other, QStringLiteral("SELECT count(*) FROM answers")), QStringList{"0"});
    QVERIFY(execute(other, {QStringLiteral("ROLLBACK")}));
    closeConnection(other);

    history.record(QStringLiteral("three"), AnswerHistory::Back, AnswerHistory::Choice, true, true);
    history.flush();
    QCOMPARE(rows(path, QStringLiteral("SELECT word FROM answers ORDER BY id")),
             QStringList({"one", "two", "three"}));
    QCOMPARE(rows(path, QStringLiteral("SELECT word, misses FROM reviews ORDER BY word")),
             QStringList({"one|1", "three|0", "two|0"}));
    QCOMPARE(problems.count(), 0);
}

void TestAnswerHistory::heldByAnotherProgram_data()
{
    QTest::addColumn<bool>("passEnded");
    QTest::addRow("straight to the end") << false;
    QTest::addRow("after a pass that found it held") << true;
}

// Another program holds the write lock all along: the history opens and reads its boxes without
// waiting for it, and the end of the program waits for it once at most.
void TestAnswerHistory::heldByAnotherProgram()
{
    QFETCH(bool, passEnded);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    {
        AnswerHistory before;
        before.open(path);
        before.record(QStringLiteral("old"), AnswerHistory::Forward, AnswerHistory::Choice, false,
                      true);
    }
    const QString other = openConnection(path, QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    QVERIFY(execute(other, {QStringLiteral("BEGIN IMMEDIATE")}));
    {
        AnswerHistory history;
        history.setBusyTimeout(50);
        QSignalSpy loaded(&history, &AnswerHistory::reviewsLoaded);
        history.open(path);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, windowTimeoutMs);
        QCOMPARE(history.review(QStringLiteral("old"), AnswerHistory::Forward).misses, 1);
        QCOMPARE(history.waits(), 0);
        QCOMPARE(history.busyWaits(), 0);

        history.record(QStringLiteral("new"), AnswerHistory::Back, AnswerHistory::Typing, true,
                       true);
        if (passEnded) {
            history.endPass();
            QTRY_COMPARE_WITH_TIMEOUT(history.busyWaits(), 1, windowTimeoutMs);
        }
        history.finish();
        QCOMPARE(history.waits(), 1);
        QCOMPARE(history.busyWaits(), 1);
        // What the destructor does: nothing more.
        history.finish();
        history.flush();
        QCOMPARE(history.waits(), 1);
        QCOMPARE(history.busyWaits(), 1);
    }
    QVERIFY(execute(other, {QStringLiteral("ROLLBACK")}));
    closeConnection(other);
    QCOMPARE(rows(path, QStringLiteral("SELECT word FROM answers")), QStringList{"old"});
}

void TestAnswerHistory::refusedWrite()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    AnswerHistory history;
    QSignalSpy problems(&history, &AnswerHistory::problem);
    history.open(path);
    QVERIFY(!history.isReadOnly());
    // The database refuses the second answer of the pass, after the first one is in.
    const QString other = openConnection(path);
    QVERIFY(execute(other, {QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON answers WHEN "
                                           "NEW.word = 'two' BEGIN SELECT RAISE(ABORT, 'no room "
                                           "for two'); END")}));
    for (const QString &word : {QStringLiteral("one"), QStringLiteral("two")})
        history.record(word, AnswerHistory::Forward, AnswerHistory::Typing, false, true);
    history.endPass();
    history.record(QStringLiteral("three"), AnswerHistory::Forward, AnswerHistory::Typing, true,
                   true);
    history.flush();
    history.flush();
    // Nothing of the pass is half written.
    QCOMPARE(rowsOn(other, QStringLiteral("SELECT count(*) FROM answers")), QStringList{"0"});
    QCOMPARE(rowsOn(other, QStringLiteral("SELECT count(*) FROM reviews")), QStringList{"0"});
    QCOMPARE(problems.count(), 1);
    QCOMPARE(problems.at(0).at(0).toString(),
             QStringLiteral("Историю ответов не удаётся сохранить:\nno room for two\nУпражнения "
                            "можно продолжать."));

    QVERIFY(execute(other, {QStringLiteral("DROP TRIGGER refuse")}));
    closeConnection(other);
    history.flush();
    QCOMPARE(rows(path, QStringLiteral("SELECT word, right FROM answers ORDER BY id")),
             QStringList({"one|0", "two|0", "three|1"}));
    QCOMPARE(rows(path, QStringLiteral("SELECT word, box, misses FROM reviews ORDER BY word")),
             QStringList({"one|1|1", "three|2|0", "two|1|1"}));
    QCOMPARE(problems.count(), 1);
}

enum BadFile { RandomBytes, OneByte, DamagedPages, EmptyFile, LaterVersion, FirstVersion };

void TestAnswerHistory::badFiles_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("problem"); // %1: the name the file was moved aside to
    QTest::addColumn<bool>("movedAside");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("answersKept");

    const QString damaged = QStringLiteral(
        "Файл истории ответов повреждён.\nОн сохранён как %1, начата новая история.");
    QTest::addRow("random bytes") << int(RandomBytes) << damaged << true << false << 0;
    QTest::addRow("one byte") << int(OneByte) << damaged << true << false << 0;
    QTest::addRow("damaged pages") << int(DamagedPages) << damaged << true << false << 0;
    QTest::addRow("empty file") << int(EmptyFile) << QString() << false << false << 0;
    QTest::addRow("later version")
        << int(LaterVersion)
        << QStringLiteral("История ответов записана более новой версией программы.\nОна открыта "
                          "только для чтения, новые ответы не сохраняются.")
        << false << true << 1;
    QTest::addRow("first version") << int(FirstVersion) << QString() << false << false << 1;
}

void TestAnswerHistory::badFiles()
{
    QFETCH(int, file);
    QFETCH(QString, problem);
    QFETCH(bool, movedAside);
    QFETCH(bool, readOnly);
    QFETCH(int, answersKept);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const qint64 day = firstMorning.date().toJulianDay();

    if (file == RandomBytes) {
        QByteArray bytes(8192, '\0');
        QRandomGenerator random(42);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QVERIFY(writeFile(path, bytes));
    } else if (file == OneByte) {
        QVERIFY(writeFile(path, "x"));
    } else if (file == EmptyFile) {
        QVERIFY(writeFile(path, QByteArray()));
    } else {
        const QString name = openConnection(path);
        QStringList statements{QStringLiteral("PRAGMA page_size=1024"), answersTable(),
                               reviewsTable()};
        for (int i = 0; i < answersKept; ++i) {
            statements
                << QStringLiteral("INSERT INTO answers(word, direction, exercise, right, "
                                  "first, time, day) VALUES('old', 0, 1, 1, 1, 5, %1)")
                       .arg(day - 10)
                << QStringLiteral("INSERT INTO reviews VALUES('old', 0, 4, %1, 2)").arg(day + 3);
        }
        if (file == DamagedPages) {
            for (int i = 0; i < 40; ++i) {
                statements << QStringLiteral("INSERT INTO answers(word) VALUES('%1')")
                                  .arg(QString(100, QLatin1Char('a' + i % 26)));
            }
        }
        if (file == LaterVersion)
            statements << QStringLiteral("PRAGMA journal_mode=WAL");
        statements << QStringLiteral("PRAGMA user_version=%1")
                          .arg(file == LaterVersion ? AnswerHistory::schemaVersion + 1 : 1);
        QVERIFY(execute(name, statements));
        closeConnection(name);
        if (file == DamagedPages) {
            // The header and the schema stay; the tables' pages become noise.
            QByteArray bytes = contents(path);
            QVERIFY(bytes.size() > 4 * 1024);
            bytes.replace(1024, bytes.size() - 1024, QByteArray(bytes.size() - 1024, 'Z'));
            QVERIFY(writeFile(path, bytes));
        }
    }
    const QByteArray original = contents(path);
    const QString aside = path + QStringLiteral(".damaged-20260310-091500");

    {
        AnswerHistory history;
        history.setClock([] { return firstMorning; });
        QSignalSpy problems(&history, &AnswerHistory::problem);
        history.open(path);
        QCOMPARE(history.isReadOnly(), readOnly);
        if (answersKept > 0) {
            QCOMPARE(history.review(QStringLiteral("old"), AnswerHistory::Forward),
                     stateOf(4, day + 3, 2));
        }
        for (int pass = 0; pass < 2; ++pass) {
            history.record(QStringLiteral("new"), AnswerHistory::Back, AnswerHistory::Typing, false,
                           true);
            history.endPass();
            history.flush();
        }
        QCOMPARE(history.review(QStringLiteral("new"), AnswerHistory::Back),
                 stateOf(1, day + 1, 2));
        QStringList told;
        for (const QList<QVariant> &signal : problems)
            told << signal.at(0).toString();
        QStringList expected;
        if (movedAside)
            expected << problem.arg(QDir::toNativeSeparators(aside));
        else if (!problem.isEmpty())
            expected << problem;
        QCOMPARE(told, expected);
    }

    const QStringList left = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
    if (movedAside) {
        QVERIFY2(left.contains(QFileInfo(aside).fileName()), qPrintable(left.join(' ')));
        QCOMPARE(contents(aside), original);
    } else {
        QVERIFY2(left.filter(QStringLiteral(".damaged-")).isEmpty(), qPrintable(left.join(' ')));
    }
    if (readOnly) {
        QCOMPARE(contents(path), original);
        QCOMPARE(rows(path, QStringLiteral("SELECT count(*) FROM answers")), QStringList{"1"});
        return;
    }
    QCOMPARE(rows(path, QStringLiteral("PRAGMA user_version")),
             QStringList{QString::number(AnswerHistory::schemaVersion)});
    QCOMPARE(rows(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                       "name NOT LIKE 'sqlite_%' ORDER BY name")),
             QStringList({"answers_day", "reviews_misses"}));
    QCOMPARE(rows(path, QStringLiteral("SELECT count(*) FROM answers WHERE word = 'old'")),
             QStringList{QString::number(answersKept)});
    QCOMPARE(rows(path, QStringLiteral("SELECT count(*) FROM answers WHERE word = 'new'")),
             QStringList{"2"});
    QCOMPARE(rows(path, QStringLiteral("SELECT box, misses FROM reviews WHERE word = 'new'")),
             QStringList{"1|2"});
    QCOMPARE(rows(path, QStringLiteral("PRAGMA quick_check")), QStringList{"ok"});
}

void TestAnswerHistory::notOurFiles_data()
{
    QTest::addColumn<QString>("target"); // what the file is: "foreign", "empty", "ours"
    QTest::addColumn<bool>("link");      // the history's path is a link to it
    QTest::addRow("link to another program's database") << "foreign" << true;
    QTest::addRow("link to an empty file") << "empty" << true;
    QTest::addRow("link to a history") << "ours" << true;
    QTest::addRow("another program's database") << "foreign" << false;
    QTest::addRow("another program's database with a version") << "versioned" << false;
}

// A file that is not the program's, or is reached through a link, is never written to: it keeps
// every byte, the learner is told once, and the session's answers still move the boxes.
void TestAnswerHistory::notOurFiles()
{
    QFETCH(QString, target);
    QFETCH(bool, link);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const QString file = link ? folder.filePath(QStringLiteral("elsewhere.db")) : path;
    if (target == QLatin1String("empty")) {
        QVERIFY(writeFile(file, QByteArray()));
    } else {
        const QString name = openConnection(file);
        QStringList statements;
        if (target == QLatin1String("ours"))
            statements << answersTable() << reviewsTable()
                       << QStringLiteral("PRAGMA user_version=2");
        else
            statements << QStringLiteral("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)")
                       << QStringLiteral("INSERT INTO notes(text) VALUES('mine')");
        if (target == QLatin1String("versioned"))
            statements << QStringLiteral("PRAGMA user_version=1");
        QVERIFY(execute(name, statements));
        closeConnection(name);
    }
    if (link)
        QVERIFY(QFile::link(file, path));
    const QByteArray original = contents(file);
    const qint64 day = firstMorning.date().toJulianDay();
    {
        AnswerHistory history;
        history.setClock([] { return firstMorning; });
        QSignalSpy problems(&history, &AnswerHistory::problem);
        history.open(path);
        for (int pass = 0; pass < 2; ++pass) {
            history.record(QStringLiteral("new"), AnswerHistory::Back, AnswerHistory::Typing, false,
                           true);
            history.endPass();
            history.flush();
        }
        QCOMPARE(history.review(QStringLiteral("new"), AnswerHistory::Back),
                 stateOf(1, day + 1, 2));
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.at(0).at(0).toString(),
                 QStringLiteral("Файл истории ответов %1 — ссылка или файл другой программы.\nОн "
                                "оставлен без изменений, новые ответы не сохраняются.")
                     .arg(QDir::toNativeSeparators(path)));
    }
    QCOMPARE(contents(file), original);
    QVERIFY(QFileInfo(path).isSymLink() == link);
    const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::System, QDir::Name);
    QCOMPARE(left, link ? QStringList({"elsewhere.db", "history.sqlite"})
                        : QStringList{"history.sqlite"});
}

void TestAnswerHistory::cannotSave_data()
{
    QTest::addColumn<QString>("file");     // under the temporary folder
    QTest::addColumn<QString>("inTheWay"); // a file or folder there already

    // Both fail for the root user as well, whom a folder's permissions do not stop.
    QTest::addRow("its folder is a file") << "blocker/history.sqlite"
                                          << "blocker";
    QTest::addRow("it is a folder") << "history.sqlite"
                                    << "history.sqlite/";
}

void TestAnswerHistory::cannotSave()
{
    QFETCH(QString, file);
    QFETCH(QString, inTheWay);
    QTemporaryDir folder;
    if (inTheWay.endsWith(QLatin1Char('/')))
        QVERIFY(QDir(folder.path()).mkpath(inTheWay));
    else
        QVERIFY(writeFile(folder.filePath(inTheWay), "not a folder"));
    const QString path = folder.filePath(file);

    AnswerHistory history;
    QSignalSpy problems(&history, &AnswerHistory::problem);
    // The program shows it in a message box, which only its own thread may do.
    QList<QThread *> told;
    QObject::connect(
        &history, &AnswerHistory::problem, this, [&told] { told << QThread::currentThread(); },
        Qt::DirectConnection);
    history.open(path);
    QVERIFY(!history.isReadOnly());
    for (int pass = 0; pass < 3; ++pass) {
        history.record(QStringLiteral("word"), AnswerHistory::Forward, AnswerHistory::Recall, false,
                       true);
        history.endPass();
        history.flush();
    }
    // The exercises go on with the boxes in memory.
    QCOMPARE(history.review(QStringLiteral("word"), AnswerHistory::Forward).misses, 3);
    QCOMPARE(problems.count(), 1);
    QCOMPARE(told, QList<QThread *>{QThread::currentThread()});
    const QString text = problems.at(0).at(0).toString();
    const QString head = QStringLiteral("Историю ответов не удаётся сохранить:\n");
    const QString tail = QStringLiteral("\nУпражнения можно продолжать.");
    QVERIFY2(text.startsWith(head) && text.endsWith(tail), qPrintable(text));
    QVERIFY2(text.size() > head.size() + tail.size(), qPrintable(text));

    // Once the way is clear, the answers kept meanwhile are written, the oldest first.
    const QString obstacle = folder.filePath(inTheWay);
    QVERIFY(QFileInfo(obstacle).isDir() ? QDir(obstacle).removeRecursively()
                                        : QFile::remove(obstacle));
    history.record(QStringLiteral("word"), AnswerHistory::Forward, AnswerHistory::Recall, true,
                   true);
    history.flush();
    QCOMPARE(rows(path, QStringLiteral("SELECT right FROM answers ORDER BY id")),
             QStringList({"0", "0", "0", "1"}));
    QCOMPARE(rows(path, QStringLiteral("SELECT box, misses FROM reviews")), QStringList{"2|3"});
    QCOMPARE(problems.count(), 1);
}

void TestAnswerHistory::defaultPath_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("fileName");

    QTest::addRow("plain") << "anna"
                           << "history-anna.sqlite";
    QTest::addRow("letters of any script") << "Иван_Петров-2"
                                           << "history-Иван_Петров-2.sqlite";
    QTest::addRow("parent folder") << "../x"
                                   << "history-___x.sqlite";
    QTest::addRow("two parents") << "../../.."
                                 << "history-________.sqlite";
    QTest::addRow("slash") << "/"
                           << "history-_.sqlite";
    QTest::addRow("absolute path") << "/etc/passwd"
                                   << "history-_etc_passwd.sqlite";
    QTest::addRow("backslashes") << "..\\..\\x"
                                 << "history-______x.sqlite";
    QTest::addRow("drive") << "C:"
                           << "history-C_.sqlite";
    QTest::addRow("control characters") << "a\nb\tc\x01"
                                        << "history-a_b_c_.sqlite";
    QTest::addRow("nul") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                         << "history-a_b.sqlite";
    QTest::addRow("spaces and dots") << "Anna Maria."
                                     << "history-Anna_Maria_.sqlite";
    QTest::addRow("empty") << ""
                           << "history-user.sqlite";
    QTest::addRow("very long") << QString(500, QLatin1Char('x'))
                               << "history-" + QString(64, QLatin1Char('x')) + ".sqlite";
}

void TestAnswerHistory::defaultPath()
{
    QFETCH(QString, user);
    QFETCH(QString, fileName);
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/memorant");
    QDir(folder).removeRecursively();
    const QString path = AnswerHistory::defaultPath(user);
    const QFileInfo info(path);
    QCOMPARE(info.fileName(), fileName);
    QCOMPARE(info.absolutePath(), QDir(folder).absolutePath());
    QVERIFY(QFileInfo(folder).isDir());
}

void TestAnswerHistory::olderFolder_data()
{
    // What stands in the older folder and in the one folder before the path is asked for:
    // "history", "log" (with its log), "link" (a link to a history elsewhere), or nothing.
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("moved");
    QTest::addRow("a history") << "history"
                               << "" << true;
    QTest::addRow("a history with its log") << "log"
                                            << "" << true;
    QTest::addRow("one in both folders") << "history"
                                         << "history" << false;
    QTest::addRow("a link") << "link"
                            << "" << false;
    QTest::addRow("nothing") << ""
                             << "" << false;
}

// A history of an earlier version, in the folder named after the program's file, moves into the
// program's one data folder once, with every byte; nothing else is moved or overwritten.
void TestAnswerHistory::olderFolder()
{
    QFETCH(QString, older);
    QFETCH(QString, current);
    QFETCH(bool, moved);
    const QString name = QStringLiteral("/history-anna.sqlite");
    const QString olderFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString folder = AnswerHistory::dataFolder();
    QVERIFY(olderFolder != folder);
    QDir(olderFolder).removeRecursively();
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(olderFolder));
    QVERIFY(QDir().mkpath(folder));
    QTemporaryDir elsewhere;
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    if (older == "history" || older == "log")
        write(olderFolder + name, "older history");
    if (older == "log")
        write(olderFolder + name + "-wal", "its log");
    if (older == "link") {
        write(elsewhere.filePath("h.sqlite"), "somewhere else");
        QVERIFY(QFile::link(elsewhere.filePath("h.sqlite"), olderFolder + name));
    }
    if (current == "history")
        write(folder + name, "current history");

    QCOMPARE(AnswerHistory::defaultPath(QStringLiteral("anna")), folder + name);
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    if (moved) {
        QCOMPARE(bytes(folder + name), QByteArray("older history"));
        QVERIFY(!QFileInfo::exists(olderFolder + name));
        QCOMPARE(bytes(folder + name + "-wal"),
                 older == "log" ? QByteArray("its log") : QByteArray("(none)"));
        QVERIFY(!QFileInfo::exists(olderFolder + name + "-wal"));
    } else {
        QCOMPARE(bytes(folder + name),
                 current == "history" ? QByteArray("current history") : QByteArray("(none)"));
        if (older == "history")
            QCOMPARE(bytes(olderFolder + name), QByteArray("older history"));
        if (older == "link") {
            QVERIFY(QFileInfo(olderFolder + name).isSymLink());
            QCOMPARE(bytes(elsewhere.filePath("h.sqlite")), QByteArray("somewhere else"));
        }
    }
}

MEMORANT_TEST_MAIN(TestAnswerHistory)
#include "tst_answerhistory.moc"
