/*
 * Checks the status line shown above an exercise's word and the near-miss classes for a wrong
 * typed entry. text builds an ExerciseStatus::State from each row and compares
 * ExerciseStatus::text with the expected line. nearMiss feeds NearMiss::compare an entry and the
 * variants not yet typed. nearMissText checks the note NearMiss::text gives for each kind. The
 * three pairs are independent and share only the NearMiss kinds.
 */
#include "drill/exercisestatus.h"
#include "drill/nearmiss.h"
#include "testmain.h"

#include <QtTest>

// The line above an exercise's word, and how a wrong typed entry nearly matched.
class TestExerciseStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row sets every State field the line can depend on, so a field missing from the text
    // shows up as a mismatch.
    void text_data();
    void text();
    void nearMiss_data();
    void nearMiss();
    void nearMissText_data();
    void nearMissText();
};

void TestExerciseStatus::text_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("passSize");
    QTest::addColumn<int>("pass");
    QTest::addColumn<bool>("revealed");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("nearMiss");
    QTest::addColumn<QString>("expected");
    using S = ExerciseStatus;
    // The line is built from parts joined by " · ": an optional verdict prefix, then "Слово number
    // из passSize", then "круг pass", then the key hints for the page.
    QTest::addRow("choice, a word")
        << int(S::Choice) << true << 3 << 8 << 2 << false << false << int(NearMiss::None)
        << "Слово 3 из 8 · круг 2 · 1–5 — выбрать ответ, Ctrl+P — произнести";
    // A right answer adds the "Верно" prefix in front of the word count.
    QTest::addRow("choice, after a right answer")
        << int(S::Choice) << true << 4 << 8 << 2 << false << true << int(NearMiss::None)
        << "Верно · Слово 4 из 8 · круг 2 · 1–5 — выбрать ответ, Ctrl+P — произнести";
    QTest::addRow("recall, word shown")
        << int(S::Recall) << true << 1 << 5 << 1 << false << false << int(NearMiss::None)
        << "Слово 1 из 5 · круг 1 · Enter или Пробел — посмотреть, Ctrl+P — произнести";
    // Once the word is revealed, recall changes only its key hints.
    QTest::addRow("recall, revealed")
        << int(S::Recall) << true << 1 << 5 << 1 << true << false << int(NearMiss::None)
        << "Слово 1 из 5 · круг 1 · Enter — знаю, Пробел — повторить, Ctrl+P — произнести";
    QTest::addRow("typing, a word")
        << int(S::Typing) << true << 2 << 2 << 3 << false << false << int(NearMiss::None)
        << "Слово 2 из 2 · круг 3 · Enter — проверить, Ctrl+P — произнести";
    QTest::addRow("typing, right")
        << int(S::Typing) << true << 2 << 2 << 3 << false << true << int(NearMiss::None)
        << "Верно · Слово 2 из 2 · круг 3 · Enter — проверить, Ctrl+P — произнести";
    // A near-miss note takes the same prefix place that "Верно" takes after a right answer.
    QTest::addRow("typing, letter case")
        << int(S::Typing) << true << 1 << 4 << 1 << false << false << int(NearMiss::LetterCase)
        << "Заглавные и строчные буквы · Слово 1 из 4 · круг 1 · Enter — проверить, Ctrl+P — "
           "произнести";
    QTest::addRow("typing, spaces")
        << int(S::Typing) << true << 1 << 4 << 1 << false << false << int(NearMiss::Spaces)
        << "Лишние пробелы · Слово 1 из 4 · круг 1 · Enter — проверить, Ctrl+P — произнести";
    // When the exercise is not running, the counts and key hints are dropped and only the prefix
    // and the ended message remain.
    QTest::addRow("ended after a right answer")
        << int(S::Choice) << false << 1 << 0 << 2 << false << true << int(NearMiss::None)
        << "Верно · Упражнение закончено";
    QTest::addRow("ended") << int(S::Typing) << false << 1 << 0 << 2 << false << false
                           << int(NearMiss::None) << "Упражнение закончено";
    // All-zero counts are fine once the exercise has ended, since they are not shown.
    QTest::addRow("ended in recall") << int(S::Recall) << false << 0 << 0 << 0 << false << false
                                     << int(NearMiss::None) << "Упражнение закончено";
}

void TestExerciseStatus::text()
{
    QFETCH(int, page);
    QFETCH(bool, running);
    QFETCH(int, number);
    QFETCH(int, passSize);
    QFETCH(int, pass);
    QFETCH(bool, revealed);
    QFETCH(bool, right);
    QFETCH(int, nearMiss);
    QFETCH(QString, expected);
    ExerciseStatus::State state;
    // The columns hold ints, so they are cast back to the enums.
    state.page = ExerciseStatus::Page(page);
    state.running = running;
    state.number = number;
    state.passSize = passSize;
    state.pass = pass;
    state.revealed = revealed;
    state.right = right;
    state.nearMiss = NearMiss::Kind(nearMiss);
    QCOMPARE(ExerciseStatus::text(state), expected);
}

void TestExerciseStatus::nearMiss_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<int>("expected");
    // The variants not yet typed. The entry is classified only against these.
    const QStringList house{"Дом", "жилище"};
    QTest::addRow("letter case") << "дом" << house << int(NearMiss::LetterCase);
    QTest::addRow("letter case, Latin")
        << "HOUSE" << QStringList{"house"} << int(NearMiss::LetterCase);
    QTest::addRow("leading space") << " Дом" << house << int(NearMiss::Spaces);
    QTest::addRow("trailing space") << "жилище " << house << int(NearMiss::Spaces);
    QTest::addRow("tab around") << "\tДом" << house << int(NearMiss::Spaces);
    // Surrounding spaces together with a case difference give the combined kind.
    QTest::addRow("both") << "  ЖИЛИЩЕ " << house << int(NearMiss::LetterCaseAndSpaces);
    QTest::addRow("a real miss") << "дым" << house << int(NearMiss::None);
    // Only whitespace around the entry is forgiven; a space inside the word makes a real miss.
    QTest::addRow("inner space is a miss") << "Д ом" << house << int(NearMiss::None);
    // An entry of spaces only matches nothing, just like an empty one.
    QTest::addRow("only spaces") << "   " << house << int(NearMiss::None);
    QTest::addRow("empty") << "" << house << int(NearMiss::None);
    // An exact match is not a near miss, so it gives None.
    QTest::addRow("exact is no miss") << "Дом" << house << int(NearMiss::None);
    // With no variants left to type, nothing can be nearly matched.
    QTest::addRow("nothing missing") << "дом" << QStringList{} << int(NearMiss::None);
    // " Дом" is near "Дом", but "Дом" is not among the variants still missing, so it gives None.
    QTest::addRow("a variant already typed does not count")
        << " Дом" << QStringList{"жилище"} << int(NearMiss::None);
    // "AB" is a case miss of "ab" but would be a spaces miss of "AB "; the earlier variant in the
    // list wins.
    QTest::addRow("the first near variant decides")
        << "AB" << QStringList{"ab", "AB "} << int(NearMiss::LetterCase);
}

void TestExerciseStatus::nearMiss()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, missing);
    QFETCH(int, expected);
    QCOMPARE(int(NearMiss::compare(entry, missing)), expected);
}

void TestExerciseStatus::nearMissText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    // None has an empty note, so no prefix is added to the status line.
    QTest::addRow("none") << int(NearMiss::None) << "";
    QTest::addRow("letter case") << int(NearMiss::LetterCase) << "Заглавные и строчные буквы";
    QTest::addRow("spaces") << int(NearMiss::Spaces) << "Лишние пробелы";
    QTest::addRow("both") << int(NearMiss::LetterCaseAndSpaces)
                          << "Лишние пробелы, заглавные и строчные буквы";
}

void TestExerciseStatus::nearMissText()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    // The int column is cast back to a Kind before the lookup.
    QCOMPARE(NearMiss::text(NearMiss::Kind(kind)), expected);
}

MEMORANT_TEST_MAIN(TestExerciseStatus)
#include "tst_exercisestatus.moc"
