#include "exercises/wordswrite.h"
#include "history/answerhistory.h"
#include "settingkeys.h"
#include "testmain.h"
#include "trainerfixture.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {

const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0));

// The answers to word that the database holds, as "right first" pairs in the order given, once
// the writer has written what waits.
QStringList answersTo(AnswerHistory &history, const QString &word)
{
    history.flush();
    QStringList rows;
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("overrule"));
        database.setDatabaseName(history.path());
        if (database.open()) {
            QSqlQuery query(database);
            query.prepare(QStringLiteral("SELECT right, first FROM answers WHERE word = ? AND "
                                         "exercise = ? ORDER BY id"));
            query.addBindValue(word);
            query.addBindValue(int(AnswerHistory::Typing));
            if (query.exec())
                while (query.next())
                    rows << query.value(0).toString() + QLatin1Char(' ') +
                                query.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("overrule"));
    return rows;
}

void type(WordsWrite *write, const QString &entry, Qt::KeyboardModifiers modifiers = {})
{
    write->lineEditAnswer->setText(entry);
    QTest::keyClick(write->lineEditAnswer, Qt::Key_Return, modifiers);
}

} // namespace

// "Я был прав" (Ctrl+Enter) after a wrong verdict in typing: the miss leaves the history, the
// entry counts as the translation it was judged against, and the status line says so.
class TestOverrule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void overruled_data();
    void overruled();
    void nothingToOverrule();
    void gradingFromSettings();
};

void TestOverrule::overruled_data()
{
    QTest::addColumn<bool>("byKey");    // Ctrl+Enter, or the button
    QTest::addColumn<bool>("keypad");   // Ctrl+Enter on the keypad
    QTest::addColumn<bool>("twoWrong"); // a second wrong entry before the overrule
    QTest::addRow("Ctrl+Return") << true << false << false;
    QTest::addRow("Ctrl+Enter on the keypad") << true << true << false;
    QTest::addRow("the button") << false << false << false;
    QTest::addRow("after two misses") << true << false << true;
}

void TestOverrule::overruled()
{
    QFETCH(bool, byKey);
    QFETCH(bool, keypad);
    QFETCH(bool, twoWrong);
    QTemporaryDir data;
    TrainerFixture f;
    QVERIFY(f.active);
    AnswerHistory *history = f.words->history;
    history->setClock([] { return noon; });
    f.words->openHistory(data.filePath(QStringLiteral("history.sqlite")));
    f.load("дом\thouse\nдом\tbuilding\nкот\tcat\n");
    QTRY_VERIFY_WITH_TIMEOUT(history->isLoaded(), windowTimeoutMs);
    auto *write = static_cast<WordsWrite *>(f.exerciseOnTab(3));
    write->buttonStart->click();
    QCOMPARE(f.current()->word, QStringLiteral("дом"));
    QVERIFY(!write->buttonOverrule->isEnabled());

    type(write, QStringLiteral("home"));
    if (twoWrong)
        type(write, QStringLiteral("hom"));
    QVERIFY(write->buttonOverrule->isEnabled());
    QCOMPARE(answersTo(*history, QStringLiteral("дом")), QStringList{"0 0"});
    if (byKey)
        QTest::keyClick(write->lineEditAnswer, keypad ? Qt::Key_Enter : Qt::Key_Return,
                        keypad ? Qt::ControlModifier | Qt::KeypadModifier : Qt::ControlModifier);
    else
        write->buttonOverrule->click();
    const QString entry = twoWrong ? QStringLiteral("hom") : QStringLiteral("home");
    QVERIFY2(write->labelStatus->text().startsWith(
                 QStringLiteral("Засчитано как верное: %1 · Верно").arg(entry)),
             qPrintable(write->labelStatus->text()));
    QVERIFY(!write->buttonOverrule->isEnabled());
    // The first translation counts as typed; the second is asked for.
    QCOMPARE(write->enteredVariants, QList<QString>{"house"});
    QVERIFY(write->textBrowser->toPlainText().startsWith(QStringLiteral("house; ")));
    QVERIFY(write->lineEditAnswer->text().isEmpty());
    QCOMPARE(f.current()->word, QStringLiteral("дом"));
    // The miss is taken back, unless the word was missed again after it.
    QCOMPARE(answersTo(*history, QStringLiteral("дом")),
             twoWrong ? QStringList{"0 0"} : QStringList());

    type(write, QStringLiteral("building"));
    QCOMPARE(f.current()->word, QStringLiteral("кот"));
    QCOMPARE(answersTo(*history, QStringLiteral("дом")),
             twoWrong ? QStringList({"0 0", "1 0"}) : QStringList{"1 1"});
}

// Ctrl+Enter with no wrong verdict to overrule checks nothing and records nothing.
void TestOverrule::nothingToOverrule()
{
    QTemporaryDir data;
    TrainerFixture f;
    QVERIFY(f.active);
    AnswerHistory *history = f.words->history;
    history->setClock([] { return noon; });
    f.words->openHistory(data.filePath(QStringLiteral("history.sqlite")));
    f.load("дом\thouse\nкот\tcat\n");
    QTRY_VERIFY_WITH_TIMEOUT(history->isLoaded(), windowTimeoutMs);
    auto *write = static_cast<WordsWrite *>(f.exerciseOnTab(3));
    write->buttonStart->click();
    const QString status = write->labelStatus->text();

    type(write, QStringLiteral("home"), Qt::ControlModifier);
    QCOMPARE(write->labelStatus->text(), status);
    QCOMPARE(write->lineEditAnswer->text(), QStringLiteral("home"));
    QVERIFY(!write->overrule());
    QCOMPARE(answersTo(*history, QStringLiteral("дом")), QStringList());

    // A right answer is no wrong verdict to overrule.
    type(write, QStringLiteral("house"));
    QCOMPARE(f.current()->word, QStringLiteral("кот"));
    QVERIFY(!write->buttonOverrule->isEnabled());
    QVERIFY(!write->overrule());
    QCOMPARE(answersTo(*history, QStringLiteral("дом")), QStringList{"1 1"});
}

// The typing exercise grades by the settings and the translations' language: an accent and an
// article forgiven when chosen, with the note in the status line.
void TestOverrule::gradingFromSettings()
{
    TrainerFixture f;
    QVERIFY(f.active);
    // The translations' language by their script: Latin, so English articles.
    f.load("дом\tthe house\nкафе\tcafé\n");
    auto *write = static_cast<WordsWrite *>(f.exerciseOnTab(3));
    write->buttonStart->click();

    type(write, QStringLiteral("house"));
    QCOMPARE(f.current()->word, QStringLiteral("дом"));
    QVERIFY2(write->labelStatus->text().startsWith(QStringLiteral("Артикль: the · ")),
             qPrintable(write->labelStatus->text()));
    SettingKeys::typingArticles.write(*f.environment.settings, true);
    SettingKeys::typingAccents.write(*f.environment.settings, true);
    type(write, QStringLiteral("house"));
    QCOMPARE(f.current()->word, QStringLiteral("кафе"));
    QVERIFY2(write->labelStatus->text().startsWith(QStringLiteral("Верно · Артикль: the · ")),
             qPrintable(write->labelStatus->text()));
    type(write, QStringLiteral("cafe"));
    QVERIFY2(write->labelStatus->text().startsWith(QStringLiteral("Верно · Только ударение")),
             qPrintable(write->labelStatus->text()));
}

MEMORANT_TEST_MAIN(TestOverrule)
#include "tst_overrule.moc"
