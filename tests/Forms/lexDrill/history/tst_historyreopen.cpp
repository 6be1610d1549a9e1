#include "history/answerhistory.h"
#include "historydata.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The words of the answers in the file at path, in the order they were written.
QStringList answeredWords(const QString &path)
{
    static int connections = 0;
    const QString name = QStringLiteral("reopen-%1").arg(++connections);
    QStringList words;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery query(database);
        if (!database.open() || !query.exec(QStringLiteral("SELECT word FROM answers ORDER BY id")))
            words << QStringLiteral("error: ") + query.lastError().text();
        while (query.next())
            words << query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return words;
}

// A history file answered once before, on the word "earlier": of this version, or of a later
// one, which the history keeps read-only.
bool makeFile(const QString &path, bool later)
{
    const qint64 day = AnswerHistory::dayOf(QDateTime::currentDateTime()) - 3;
    HistoryData::Answer answer;
    answer.word = QStringLiteral("earlier");
    answer.day = day;
    HistoryData::Review review;
    review.word = answer.word;
    review.due = day + 1;
    return HistoryData::write(path, {answer}, {review},
                              later ? AnswerHistory::schemaVersion + 1
                                    : AnswerHistory::schemaVersion)
        .isEmpty();
}

} // namespace

// The history opened again while it still reads the file before: each answer goes to the file
// that was open when it was given, and the boxes are those of the file opened last.
class TestHistoryReopen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reopenWhileLoading_data();
    void reopenWhileLoading();
};

void TestHistoryReopen::reopenWhileLoading_data()
{
    QTest::addColumn<bool>("firstLater");
    QTest::addColumn<bool>("secondLater");
    QTest::addColumn<bool>("fromSignal");

    for (const bool fromSignal : {false, true}) {
        const char *when = fromSignal ? "from reviewsLoaded" : "right after open";
        QTest::addRow("%s, writable to writable", when) << false << false << fromSignal;
        QTest::addRow("%s, read-only to writable", when) << true << false << fromSignal;
        QTest::addRow("%s, writable to read-only", when) << false << true << fromSignal;
        QTest::addRow("%s, read-only to read-only", when) << true << true << fromSignal;
    }
}

void TestHistoryReopen::reopenWhileLoading()
{
    QFETCH(bool, firstLater);
    QFETCH(bool, secondLater);
    QFETCH(bool, fromSignal);
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.sqlite"));
    const QString second = folder.filePath(QStringLiteral("second.sqlite"));
    const QString third = folder.filePath(QStringLiteral("third.sqlite"));
    QVERIFY(makeFile(first, firstLater));
    QVERIFY(makeFile(second, secondLater));
    {
        AnswerHistory history;
        QSignalSpy loaded(&history, &AnswerHistory::reviewsLoaded);
        int reopened = 0;
        const auto openSecond = [&] {
            history.record(QStringLiteral("before second"), AnswerHistory::Forward,
                           AnswerHistory::Choice, true, true);
            history.open(second);
            history.record(QStringLiteral("after second"), AnswerHistory::Forward,
                           AnswerHistory::Choice, false, true);
            ++reopened;
        };
        if (fromSignal) {
            // The boxes of the first file have just come; the learner answers, and the history
            // opens the next file before control goes back to the event loop.
            connect(&history, &AnswerHistory::reviewsLoaded, this, [&] {
                if (reopened == 0)
                    openSecond();
            });
        }
        history.open(first);
        if (fromSignal)
            QTRY_COMPARE_WITH_TIMEOUT(reopened, 1, windowTimeoutMs);
        else
            openSecond();
        // A third file, new, asked for at once after the second: the second is left as soon as
        // it is read.
        history.open(third);
        history.record(QStringLiteral("after third"), AnswerHistory::Back, AnswerHistory::Recall,
                       true, false);
        history.flush();

        QVERIFY(history.isLoaded());
        QVERIFY(!history.isReadOnly());
        QCOMPARE(history.path(), third);
        // The boxes are the third file's with its answer: nothing of the files before.
        QCOMPARE(
            history.review(QStringLiteral("after third"), AnswerHistory::Back),
            history.scheduler().next(ReviewState(), true, AnswerHistory::dayOf(history.now())));
        for (const char *word : {"earlier", "before second", "after second"})
            QVERIFY2(history.review(QString::fromLatin1(word), AnswerHistory::Forward).isNew(),
                     word);
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), windowTimeoutMs);
    }
    // Each file has the answers given while it was open, unless it takes none.
    const QStringList firstWords =
        firstLater ? QStringList{QStringLiteral("earlier")}
                   : QStringList{QStringLiteral("earlier"), QStringLiteral("before second")};
    const QStringList secondWords =
        secondLater ? QStringList{QStringLiteral("earlier")}
                    : QStringList{QStringLiteral("earlier"), QStringLiteral("after second")};
    QCOMPARE(answeredWords(first), firstWords);
    QCOMPARE(answeredWords(second), secondWords);
    QCOMPARE(answeredWords(third), QStringList{QStringLiteral("after third")});
}

MEMORANT_TEST_MAIN(TestHistoryReopen)
#include "tst_historyreopen.moc"
