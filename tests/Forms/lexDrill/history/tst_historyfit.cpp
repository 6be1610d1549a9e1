#include "history/answerhistory.h"
#include "history/reviewscheduler.h"
#include "historydata.h"
#include "queryrows.h"
#include "simulatedlearner.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// The part of a state that the boxes and the due days show.
QString summary(const ReviewState &state)
{
    return QStringLiteral("box %1, due %2, misses %3")
        .arg(state.box)
        .arg(state.due)
        .arg(state.misses);
}

// A database at path holding the answers of a simulated learner, as a history of the version
// before the memory model left them. Returns the learner's history.
SimulatedLearner::History writeLearner(const QString &path, int answers, int version)
{
    const SimulatedLearner learner(SimulatedLearner::fastForgetter(), 7);
    SimulatedLearner::History made = learner.history(answers);
    QList<HistoryData::Answer> rowsOfAnswers;
    for (const SimulatedLearner::Answer &answer : made.answers) {
        HistoryData::Answer row;
        row.word = QStringLiteral("word%1").arg(answer.word);
        row.right = answer.right;
        row.first = answer.right;
        row.day = answer.day;
        rowsOfAnswers << row;
    }
    const QString problem = HistoryData::write(path, rowsOfAnswers, {}, version);
    if (!problem.isEmpty())
        qWarning() << problem;
    return made;
}

// The answers of the history in fittedAnswersRead: enough for a fit, few enough for the fit to
// start at once under the sanitizers.
constexpr int held = 1500;

} // namespace

// When the history fits the memory model to the learner's own answers, and what it keeps of the
// fit.
class TestHistoryFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitsToTheLearner_data();
    void fitsToTheLearner();
    void fittedAnswersRead_data();
    void fittedAnswersRead();
};

void TestHistoryFit::fitsToTheLearner_data()
{
    QTest::addColumn<int>("answers");
    QTest::addColumn<bool>("fitted");
    QTest::addRow("too few answers") << 300 << false;
    QTest::addRow("enough answers") << 4000 << true;
}

// Once the history holds enough answers, the model is fitted to them on a thread of its own when
// the history opens: the parameters go into the database, every word's state is played again
// with them, and the next start fits again only once the history has grown.
void TestHistoryFit::fitsToTheLearner()
{
    QFETCH(int, answers);
    QFETCH(bool, fitted);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const SimulatedLearner::History made = writeLearner(path, answers, 2);
    const qint64 lastDay = made.answers.back().day;
    const QDateTime clock(QDate::fromJulianDay(lastDay), QTime(20, 0));
    {
        AnswerHistory history;
        history.setClock([&clock] { return clock; });
        QSignalSpy fits(&history, &AnswerHistory::fitFinished);
        QSignalSpy problems(&history, &AnswerHistory::problem);
        history.open(path);
        history.flush();
        QCOMPARE(history.isFitting() || fits.count() > 0, fitted);
        if (!fitted) {
            QCOMPARE(QueryRows::at(path, QStringLiteral("SELECT count(*) FROM model WHERE name <> "
                                                        "'retention'")),
                     QStringList{"0"});
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(fits.count(), 1, windowTimeoutMs);
        history.flush();
        QCOMPARE(fits.at(0).at(0).toBool(), true);
        QCOMPARE(problems.count(), 0);
        // The parameters in use are the fitted ones, and the states follow from them.
        const MemoryModel::Parameters inUse = history.scheduler().model().parameters();
        QVERIFY(inUse != MemoryModel::defaults);
        const ReviewScheduler replaying(MemoryModel(inUse), 0.9);
        ReviewState expected;
        for (const SimulatedLearner::Answer &answer : made.answers)
            if (answer.word == 0)
                expected = replaying.next(expected, answer.right, answer.day);
        const ReviewState word0 = history.review(QStringLiteral("word0"), AnswerHistory::Forward);
        QCOMPARE(summary(word0), summary(expected));
        QVERIFY(std::abs(word0.stability - expected.stability) < 1e-9);
    }
    QCOMPARE(
        QueryRows::at(path, QStringLiteral("SELECT value FROM model WHERE name = 'fittedAnswers'")),
        QStringList{QString::number(answers)});
    QCOMPARE(
        QueryRows::at(path, QStringLiteral("SELECT value < (SELECT value FROM model WHERE name = "
                                           "'defaultLoss') FROM model WHERE name = 'fittedLoss'")),
        QStringList{"1"});
    // The next start reads them back, and does not fit again on the same answers.
    AnswerHistory history;
    history.setClock([&clock] { return clock; });
    history.open(path);
    history.flush();
    QVERIFY(!history.isFitting());
    QVERIFY(history.scheduler().model().parameters() != MemoryModel::defaults);
}

void TestHistoryFit::fittedAnswersRead_data()
{
    // The value in the file, as SQL.
    QTest::addColumn<QString>("stored");
    // Whether a fit starts when the history opens; when none does, one must start once the
    // history has grown by a fifth.
    QTest::addColumn<bool>("atOpen");

    QTest::addRow("negative") << "-5" << true;
    QTest::addRow("none") << "0" << true;
    QTest::addRow("a fit some answers ago") << QString::number(held - 400) << true;
    QTest::addRow("just fitted") << QString::number(held) << false;
    // Taken as all the answers held.
    QTest::addRow("more than held") << QString::number(held * 12) << false;
    QTest::addRow("the largest integer")
        << QString::number(std::numeric_limits<qint64>::max()) << false;
    QTest::addRow("a real beyond any integer") << "1e300" << false;
    QTest::addRow("a real within") << QString::number(held - 0.5, 'f', 1) << false;
    // Damaged: fitted again.
    QTest::addRow("not a number") << "'many'" << true;
    QTest::addRow("no value") << "NULL" << true;
}

// The number of answers the parameters were last fitted on, as read from the database, counts
// only within 0 and the answers the history holds: a value beyond never keeps the next fit away,
// and none makes the sum with the growth overflow.
void TestHistoryFit::fittedAnswersRead()
{
    QFETCH(QString, stored);
    QFETCH(bool, atOpen);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    const SimulatedLearner::History made = writeLearner(path, held, AnswerHistory::schemaVersion);
    QString problem = HistoryData::execute(
        path,
        {QStringLiteral("INSERT INTO model(name, value) VALUES('fittedAnswers', %1)").arg(stored)});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QDateTime clock(QDate::fromJulianDay(made.answers.back().day), QTime(20, 0));

    AnswerHistory history;
    history.setClock([&clock] { return clock; });
    QSignalSpy fits(&history, &AnswerHistory::fitFinished);
    history.open(path);
    history.flush();
    // A fit that starts is asked to stop when the history goes at the end.
    QCOMPARE(history.isFitting() || fits.count() > 0, atOpen);
    if (atOpen)
        return;
    for (int i = 0; i < held / 5; ++i)
        history.record(QStringLiteral("new%1").arg(i), AnswerHistory::Forward,
                       AnswerHistory::Choice, true, true);
    history.flush();
    QVERIFY(history.isFitting() || fits.count() > 0);
}

MEMORANT_TEST_MAIN(TestHistoryFit)
#include "tst_historyfit.moc"
