#include "answerdriver.h"
#include "exercises/wordsremember.h"
#include "exercises/wordsselect.h"
#include "history/answerhistory.h"
#include "testmain.h"
#include "trainerfixture.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0));

// The answers the database holds, once the writer has written what waits.
int rowsWritten(AnswerHistory &history)
{
    history.flush();
    int rows = -1;
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("undo count"));
        database.setDatabaseName(history.path());
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral("SELECT count(*) FROM answers")) && query.next())
                rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("undo count"));
    return rows;
}

void pressUndo(LexDrill *dialog)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : dialog, Qt::Key_Z, Qt::ControlModifier);
}

} // namespace

// Ctrl+Z takes back the last answer of the exercise shown: its row leaves the history, its word's
// memory state and the pass are as before it, and the word is asked again.
class TestAnswerUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void undoLastAnswer_data();
    void undoLastAnswer();
    void nothingToUndo();
};

void TestAnswerUndo::undoLastAnswer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("right");
    // Right answers given before the one taken back.
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("size");
    // Whether the answer is written before it is taken back, or still waits to be.
    QTest::addColumn<bool>("written");
    // Whether the words have a memory already: the exercise ran once to its end before.
    QTest::addColumn<bool>("known");

    const char *names[] = {"choice", "recall", "typing"};
    for (int kind = AnswerHistory::Choice; kind <= AnswerHistory::Typing; ++kind) {
        for (const bool written : {true, false}) {
            const char *where = written ? "written" : "waiting";
            QTest::addRow("%s, a wrong answer, %s", names[kind], where)
                << kind << false << 1 << "3" << written << false;
            QTest::addRow("%s, a right answer, %s", names[kind], where)
                << kind << true << 1 << "3" << written << false;
            QTest::addRow("%s, the first answer, %s", names[kind], where)
                << kind << true << 0 << "3" << written << false;
            QTest::addRow("%s, a wrong answer to a word answered before, %s", names[kind], where)
                << kind << false << 1 << "3" << written << true;
        }
        // The end of a pass writes its answers.
        QTest::addRow("%s, the end of the pass", names[kind])
            << kind << true << 2 << "3" << true << true;
        QTest::addRow("%s, the end of a one-word exercise", names[kind])
            << kind << true << 0 << "1" << true << false;
    }
}

void TestAnswerUndo::undoLastAnswer()
{
    QFETCH(int, kind);
    QFETCH(bool, right);
    QFETCH(int, before);
    QFETCH(QString, size);
    QFETCH(bool, written);
    QFETCH(bool, known);
    QTemporaryDir data;
    TrainerFixture f;
    AnswerHistory *history = f.words->history;
    history->setClock([] { return noon; });
    f.words->openHistory(data.filePath(QStringLiteral("history.sqlite")));
    f.load("дом\thouse\nкот\tcat\nлес\tforest\n");
    f.setSize(size);
    QTRY_VERIFY_WITH_TIMEOUT(history->isLoaded(), windowTimeoutMs);
    Exercise *exercise = f.dialog->exercises.at(kind);
    AnswerDriver driver(f.dialog.get());
    if (known) {
        exercise->buttonStart->click();
        for (int step = 0; driver.running() && step < 20; ++step)
            driver.answer(true);
        QVERIFY(!driver.running());
    }
    const int earlier = rowsWritten(*history);
    exercise->buttonStart->click();
    for (int i = 0; i < before; ++i)
        driver.answer(true);
    QVERIFY(driver.running());

    const QString word = f.current()->word;
    const WordPass::Place place = f.words->place();
    const int progress = exercise->progressBar->value();
    const int rows = rowsWritten(*history);
    const ReviewState state = history->review(word, AnswerHistory::Forward);
    QCOMPARE(state.isNew(), !known);
    const std::optional<bool> first = history->firstAnswerToday(word, AnswerHistory::Forward);

    driver.answer(right);
    if (written)
        QCOMPARE(rowsWritten(*history), rows + 1);
    QVERIFY(!(history->review(word, AnswerHistory::Forward) == state));

    pressUndo(f.dialog.get());
    QVERIFY(driver.running());
    QVERIFY(exercise->active);
    QVERIFY(f.current());
    QCOMPARE(f.current()->word, word);
    QCOMPARE(f.words->place().number, place.number);
    QCOMPARE(f.words->place().passSize, place.passSize);
    QCOMPARE(f.words->place().pass, place.pass);
    QCOMPARE(exercise->progressBar->value(), progress);
    QVERIFY(!f.words->wrongAnswer);
    QCOMPARE(history->review(word, AnswerHistory::Forward), state);
    QCOMPARE(history->firstAnswerToday(word, AnswerHistory::Forward), first);
    QCOMPARE(rowsWritten(*history), rows);
    QVERIFY2(exercise->labelStatus->text().startsWith(QStringLiteral("Ответ отменён: ") + word),
             qPrintable(exercise->labelStatus->text()));
    // The state in the database is the one before too: a history opened again reads it.
    {
        AnswerHistory again;
        again.setClock([] { return noon; });
        history->flush();
        again.open(history->path());
        QCOMPARE(again.review(word, AnswerHistory::Forward), state);
    }

    // One level: a second undo takes nothing more back.
    pressUndo(f.dialog.get());
    QCOMPARE(rowsWritten(*history), rows);
    QCOMPARE(f.current()->word, word);
    QVERIFY(exercise->labelStatus->text().startsWith(QStringLiteral("Нечего отменять")));

    // The exercise goes on from there to its end.
    for (int step = 0; driver.running() && step < 20; ++step)
        driver.answer(true);
    QVERIFY(!driver.running());
    QCOMPARE(rowsWritten(*history), earlier + size.toInt());
}

void TestAnswerUndo::nothingToUndo()
{
    TrainerFixture f;
    f.load("дом\thouse\n");
    f.dialog->wordsRemember->buttonStart->click();
    const QString word = f.current()->word;
    pressUndo(f.dialog.get());
    QCOMPARE(f.current()->word, word);
    QVERIFY(
        f.dialog->wordsRemember->labelStatus->text().startsWith(QStringLiteral("Нечего отменять")));
}

MEMORANT_TEST_MAIN(TestAnswerUndo)
#include "tst_answerundo.moc"
