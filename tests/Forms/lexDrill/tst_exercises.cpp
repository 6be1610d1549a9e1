/*
 * Drives the trainer dialog's three exercises by clicks and keys, as a user would: choosing among
 * five buttons, recalling with a reveal, and typing the translation. Each test checks the texts
 * shown, the progress bar and each word's repeatsLeft and missed. Every test loads a dictionary
 * into a TrainerFixture, may limit the number of words with setSize, and clicks the dialog's
 * button for an exercise, which switches to its tab and starts it. A word missed once is marked
 * missed and returns twice more. The final statistics leave it out of the first-time count.
 */
#include "modalanswerer.h"
#include "testmain.h"
#include "trainerfixture.h"
#include "wordsremember.h"
#include "wordsselect.h"
#include "wordswrite.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

class TestExercises : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choiceRunToTheEnd();
    void choiceWrongAnswersBringTheWordBack();
    void choiceDistractors_data();
    void choiceDistractors();
    void choiceDigitKeys();
    void choiceRestart();
    void recallStages();
    void recallRunToTheEnd();
    void recallKeysOnlyOnItsTab();
    void typingMessages();
    void typingRunToTheEnd();
    void typingKeepsTheFocus_data();
    void typingKeepsTheFocus();
};

namespace {
// Every final statistics text begins with this line.
const QString ended = QStringLiteral("Упражнение закончено\n");

// Builds the closing statistics: total words, words right the first time and their percentage. For
// example, statText(2, 1, 50) is used when one of two words was missed.
QString statText(int total, int first, int percent)
{
    return QStringLiteral("Общее количество изучаемых слов: %1\n"
                          "Количество слов, пройденных с первого раза: %2 (%3 %)")
        .arg(total)
        .arg(first)
        .arg(percent);
}

// Returns the five answer button captions, keyed 0 to 4; after the end they are all empty.
QStringList captions(const WordsSelect *exercise)
{
    QStringList result;
    for (int key = 0; key < 5; ++key)
        result << exercise->buttonWords.value(key)->text();
    return result;
}

void pressRight(WordsSelect *exercise)
{
    // rightIndex is the key of the button holding the right answer.
    exercise->buttonWords.value(exercise->rightIndex)->click();
}

// Clicks the button after the right one, wrapping at 5, so it never hits the right answer:
// rightIndex 4 clicks button 0.
void pressWrong(WordsSelect *exercise)
{
    exercise->buttonWords.value((exercise->rightIndex + 1) % 5)->click();
}

// Types into the answer field and presses Return there, as the user does.
void type(WordsWrite *exercise, const QString &text)
{
    exercise->lineEditAnswer->setText(text);
    // Return in the answer field is what submits the answer.
    QTest::keyClick(exercise->lineEditAnswer, Qt::Key_Return);
}
} // namespace

// Three words, each answered right at once. The progress is 1, 2 and 3 of 3, rounded to 33, 67 and
// 100, and the statistics count all three as right the first time.
void TestExercises::choiceRunToTheEnd()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\n");
    WordsSelect *exercise = f.dialog->wordsSelect;
    f.dialog->buttonSelect->click();
    // Tab 1 holds the choice exercise.
    QCOMPARE(f.dialog->tabWidget->currentIndex(), 1);
    QVERIFY(exercise->active);
    QCOMPARE(exercise->progressBar->value(), 0);

    QList<int> progress;
    QStringList asked;
    for (int i = 0; i < 3; ++i) {
        asked << exercise->lineEditWord->text();
        QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Выберите перевод слова"));
        const QString right = captions(exercise).at(exercise->rightIndex);
        // The right button shows the first translation of the word being asked.
        QCOMPARE(right, f.current()->translations.first());
        pressRight(exercise);
        progress << exercise->progressBar->value();
    }
    QCOMPARE(asked, (QStringList{"a", "b", "c"}));
    QCOMPARE(progress, (QList<int>{33, 67, 100}));
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(3, 3, 100));
    QVERIFY(!exercise->active);
    // Once the exercise has ended, the word field and all five captions are cleared.
    QVERIFY(exercise->lineEditWord->text().isEmpty());
    QCOMPARE(captions(exercise), QStringList(5, QString()));
    // Nothing more is judged.
    exercise->buttonWords.value(0)->click();
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(3, 3, 100));
}

// setSize("2") limits the run to a and b out of four words. Two wrong presses leave a in place
// with the same captions, and the right press then gives a two more showings. The final statistics
// count only b as right the first time: 2, 1, 50 %.
void TestExercises::choiceWrongAnswersBringTheWordBack()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\nd\tw\n");
    f.setSize("2");
    WordsSelect *exercise = f.dialog->wordsSelect;
    f.dialog->buttonSelect->click();

    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
    Word *a = f.current();
    pressWrong(exercise);
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Неверно"));
    const QStringList shown = captions(exercise);
    pressWrong(exercise);
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Неверно"));
    QCOMPARE(captions(exercise), shown); // the same word with the same answers
    pressRight(exercise);
    QCOMPARE(a->repeatsLeft, 2);
    QVERIFY(a->missed);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("b"));
    // A right answer after a miss does not advance the progress, so it stays at 0 until b is
    // learned.
    QCOMPARE(exercise->progressBar->value(), 0);
    pressRight(exercise); // b is learned: 1 of 2
    QCOMPARE(exercise->progressBar->value(), 50);

    // a comes back in two more passes.
    int showingsOfA = 0;
    // Only a is left, so every remaining question is a until the exercise ends.
    while (exercise->active) {
        QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
        ++showingsOfA;
        pressRight(exercise);
    }
    QCOMPARE(showingsOfA, 2);
    QCOMPARE(exercise->progressBar->value(), 100);
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(2, 1, 50));
}

// blank is how many wrong buttons stay empty. Other translations from the same direction fill the
// wrong buttons. With one translation in the whole dictionary all four stay empty; with two words,
// the one other translation fills one button and three stay empty.
void TestExercises::choiceDistractors_data()
{
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<int>("blank");
    // a and b share x: while a is asked, x is only ever the right answer.
    QTest::addRow("a shared translation")
        << QByteArray("a\tx\nb\tx;q\nc\tr\nd\ts\ne\tt\nf\tu\n") << 0;
    QTest::addRow("a single translation in the whole direction") << QByteArray("a\tx\n") << 4;
    QTest::addRow("two words, one other translation") << QByteArray("a\tx\nb\ty\n") << 3;
}

void TestExercises::choiceDistractors()
{
    QFETCH(QByteArray, dictionary);
    QFETCH(int, blank);
    TrainerFixture f;
    f.load(dictionary);
    // setSize("1") keeps only a, so every round asks it.
    f.setSize("1");
    WordsSelect *exercise = f.dialog->wordsSelect;
    // The restart is repeated 50 times, so every check must hold over 50 fresh starts.
    for (int round = 0; round < 50; ++round) {
        exercise->buttonRestart->click();
        QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
        const QStringList shown = captions(exercise);
        const Word *word = f.current();
        int blanks = 0;
        QStringList seen;
        for (int key = 0; key < 5; ++key) {
            const QString caption = shown.at(key);
            if (key == exercise->rightIndex) {
                QVERIFY(word->translations.contains(caption));
                continue;
            }
            if (caption.isEmpty()) {
                ++blanks;
                continue;
            }
            // A filled wrong button never shows one of a's translations and never repeats another
            // wrong caption.
            QVERIFY2(!word->translations.contains(caption), qPrintable(caption));
            QVERIFY(!seen.contains(caption));
            seen << caption;
        }
        QCOMPARE(blanks, blank);
    }
    // A blank button is a wrong answer.
    if (blank > 0) {
        // Finds the first empty caption. It cannot be the right button, whose caption is one of
        // a's translations.
        const int blankKey = captions(exercise).indexOf(QString());
        exercise->buttonWords.value(blankKey)->click();
        QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Неверно"));
    }
}

// Digit keys 1 to 5 answer with buttons 0 to 4, since Qt::Key_1 + index is the key for button
// index.
void TestExercises::choiceDigitKeys()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\nd\tw\ne\tv\nf\tu\n");
    WordsSelect *exercise = f.dialog->wordsSelect;
    f.dialog->buttonSelect->click();
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
    // A letter and a digit out of range do nothing.
    QTest::keyClick(f.dialog.get(), Qt::Key_X);
    // 7 is beyond the five buttons.
    QTest::keyClick(f.dialog.get(), Qt::Key_7);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Выберите перевод слова"));
    // A wrong digit, then the right one.
    const int wrong = (exercise->rightIndex + 1) % 5;
    // For rightIndex 2, wrong is 3 and the key pressed is 4.
    QTest::keyClick(f.dialog.get(), Qt::Key(Qt::Key_1 + wrong));
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Неверно"));
    // After a wrong digit, the right one still moves on to b.
    QTest::keyClick(f.dialog.get(), Qt::Key(Qt::Key_1 + exercise->rightIndex));
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("b"));
}

// After a run with one miss, restart sets every forward word back to one repeat and not missed. It
// then begins again at a with the progress at 0.
void TestExercises::choiceRestart()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\n");
    WordsSelect *exercise = f.dialog->wordsSelect;
    f.dialog->buttonSelect->click();
    pressWrong(exercise);
    pressRight(exercise);
    // Finishes the run, a's two extra showings included.
    while (exercise->active)
        pressRight(exercise);
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(2, 1, 50));

    exercise->buttonRestart->click();
    QVERIFY(exercise->active);
    QCOMPARE(exercise->progressBar->value(), 0);
    for (const Word *word : std::as_const(f.words->wordsForward)) {
        QCOMPARE(word->repeatsLeft, 1);
        QVERIFY(!word->missed);
    }
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
}

// Tab 2 holds the recall exercise. At stage 1 both buttons show the reveal caption and the
// translation field is empty. Revealing moves to stage 2, where button 0 goes on and button 1 asks
// for the word again. Space shares its role with button 1 at both stages, and Return and Enter
// share theirs with button 0.
void TestExercises::recallStages()
{
    TrainerFixture f;
    f.load("a\tx;y;z\nb\tq\nc\tr\n");
    WordsRemember *exercise = f.dialog->wordsRemember;
    f.dialog->buttonRemember->click();
    QCOMPARE(f.dialog->tabWidget->currentIndex(), 2);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
    QVERIFY(exercise->lineEditTranslation->text().isEmpty());
    QCOMPARE(exercise->buttonWords.value(0)->text(), QStringLiteral("Посмотреть"));
    QCOMPARE(exercise->buttonWords.value(1)->text(), QStringLiteral("Посмотреть"));

    // Space reveals, Space again asks for the word once more.
    Word *a = f.current();
    QTest::keyClick(f.dialog.get(), Qt::Key_Space);
    QCOMPARE(exercise->stage, 2);
    // All translations are shown, joined by "; ".
    QCOMPARE(exercise->lineEditTranslation->text(), QStringLiteral("x; y; z"));
    QCOMPARE(exercise->buttonWords.value(0)->text(), QStringLiteral("Далее"));
    QCOMPARE(exercise->buttonWords.value(1)->text(), QStringLiteral("Надо повторить"));
    // Revealing alone does not count as progress.
    QCOMPARE(exercise->progressBar->value(), 0);
    QTest::keyClick(f.dialog.get(), Qt::Key_Space);
    // Asking again marks a missed and gives it two more showings, then moves to b at stage 1.
    QCOMPARE(a->repeatsLeft, 2);
    QVERIFY(a->missed);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("b"));
    QCOMPARE(exercise->stage, 1);
    QCOMPARE(exercise->buttonWords.value(1)->text(), QStringLiteral("Посмотреть"));

    // Enter, Enter: b is known and leaves the circle.
    QTest::keyClick(f.dialog.get(), Qt::Key_Return);
    QCOMPARE(exercise->lineEditTranslation->text(), QStringLiteral("q"));
    QTest::keyClick(f.dialog.get(), Qt::Key_Enter);
    // b is one of three words, so the progress is 33.
    QCOMPARE(exercise->progressBar->value(), 33);
    QVERIFY(!f.words->circle.values().contains(f.words->wordsForward.value(1)));

    // Other keys do nothing; the buttons work like the keys.
    QTest::keyClick(f.dialog.get(), Qt::Key_A);
    QTest::keyClick(f.dialog.get(), Qt::Key_1);
    // Still at stage 1 on c: neither key did anything.
    QCOMPARE(exercise->stage, 1);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("c"));
    exercise->buttonWords.value(1)->click();
    QCOMPARE(exercise->stage, 2);
}

// Button 0 at stage 1 also reveals, so each showing takes two presses. a, asked again once, is
// shown twice more: eight presses in all.
void TestExercises::recallRunToTheEnd()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\n");
    WordsRemember *exercise = f.dialog->wordsRemember;
    f.dialog->buttonRemember->click();
    // a: reveal, repeat; b: reveal, known; then a twice more.
    const QList<int> presses{1, 1, 0, 0, 0, 0, 0, 0};
    for (const int key : presses)
        exercise->buttonWords.value(key)->click();
    QVERIFY(!exercise->active);
    QCOMPARE(exercise->progressBar->value(), 100);
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(2, 1, 50));
    // The end clears both fields and the button captions.
    QVERIFY(exercise->lineEditWord->text().isEmpty());
    QVERIFY(exercise->lineEditTranslation->text().isEmpty());
    QVERIFY(exercise->buttonWords.value(0)->text().isEmpty());
    // Return after the end reveals nothing.
    QTest::keyClick(f.dialog.get(), Qt::Key_Return);
    QVERIFY(exercise->lineEditTranslation->text().isEmpty());
}

// Keys reach the recall exercise only while its tab is shown: Space with tab 1 current leaves the
// stage at 1.
void TestExercises::recallKeysOnlyOnItsTab()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\n");
    WordsRemember *exercise = f.dialog->wordsRemember;
    f.dialog->buttonRemember->click();
    f.dialog->tabWidget->setCurrentIndex(1);
    QTest::keyClick(f.dialog.get(), Qt::Key_Space);
    QCOMPARE(exercise->stage, 1);
    f.dialog->tabWidget->setCurrentIndex(2);
    // Even with the focus on the tab bar the key reaches the exercise.
    f.dialog->tabWidget->tabBar()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(exercise->stage, 2);
}

// Tab 3 holds the typing exercise. w has two translations, A and B. Each step types an entry and
// checks the message and what is left in the answer field, while w stays asked throughout.
void TestExercises::typingMessages()
{
    TrainerFixture f;
    f.load("w\tA;B\nv\tC\n");
    WordsWrite *exercise = f.dialog->wordsWrite;
    f.dialog->buttonWrite->click();
    QCOMPARE(f.dialog->tabWidget->currentIndex(), 3);
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Введите перевод слова"));
    Word *w = f.current();

    // entry is typed, message is the expected text, and field is what the answer field holds
    // afterwards.
    struct Step
    {
        const char *entry;
        const char *message;
        const char *field;
    };
    // A right but incomplete answer clears the field and is listed in front of the message. A
    // repeat of it is refused, with the field kept. The comparison is exact: lower case a, B with
    // a trailing space and an empty entry are all wrong. After A, the right answer named is the
    // one still missing, B.
    const Step steps[] = {
        {"C", "Неверно\nПравильно - A", "C"},
        {"A", "A; \nПравильно, но для этого слова имеется еще вариант перевода, введите его", ""},
        {"A",
         "A; \nСпасибо, но такой вариант перевода уже был введен.\nДля этого слова имеется еще "
         "вариант перевода, введите его",
         "A"},
        {"D", "A; \nНеверно\nПравильно - B", "D"},
        {"a", "A; \nНеверно\nПравильно - B", "a"},
        {"B ", "A; \nНеверно\nПравильно - B", "B "},
        {"", "A; \nНеверно\nПравильно - B", ""},
    };
    for (const Step &step : steps) {
        type(exercise, QString::fromUtf8(step.entry));
        QCOMPARE(exercise->textBrowser->toPlainText(), QString::fromUtf8(step.message));
        QCOMPARE(exercise->lineEditAnswer->text(), QString::fromUtf8(step.field));
        QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("w"));
    }
    // B completes w; the wrong answers before it leave w missed with two more showings.
    type(exercise, QStringLiteral("B"));
    QCOMPARE(w->repeatsLeft, 2);
    QVERIFY(w->missed);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("v"));
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Введите перевод слова"));
    QVERIFY(exercise->lineEditAnswer->text().isEmpty());
}

// Two words with one translation each are both typed right: the progress goes to 50 and then 100,
// and the statistics read 2, 2, 100 %. At the end the answer field turns read-only.
void TestExercises::typingRunToTheEnd()
{
    TrainerFixture f;
    f.load("one\tодин\ntwo\tдва\n");
    WordsWrite *exercise = f.dialog->wordsWrite;
    f.dialog->buttonWrite->click();
    QVERIFY(!exercise->lineEditAnswer->isReadOnly());
    type(exercise, QStringLiteral("один"));
    // A single translation typed right: straight to the next word.
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("two"));
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Введите перевод слова"));
    QCOMPARE(exercise->progressBar->value(), 50);
    type(exercise, QStringLiteral("два"));
    QVERIFY(!exercise->active);
    QVERIFY(exercise->lineEditAnswer->isReadOnly());
    QCOMPARE(exercise->progressBar->value(), 100);
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(2, 2, 100));
    // Return after the end changes nothing.
    type(exercise, QStringLiteral("два"));
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(2, 2, 100));
}

// Three situations for one Return: a wrong entry, a right entry while w still needs B, and Z,
// which answers v once A and B have finished w.
void TestExercises::typingKeepsTheFocus_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addRow("wrong") << "nope";
    QTest::addRow("right, more to come") << "A";
    QTest::addRow("done") << "Z";
}

// Each entry is submitted twice with all its text selected. After every Return the answer field
// must still hold the focus and have no selection.
void TestExercises::typingKeepsTheFocus()
{
    QFETCH(QString, entry);
    TrainerFixture f;
    f.load("w\tA;B\nv\tZ\nu\tY\n");
    WordsWrite *exercise = f.dialog->wordsWrite;
    f.dialog->buttonWrite->click();
    QCOMPARE(QApplication::focusWidget(), exercise->lineEditAnswer);
    // Finishes w first so that Z answers v, the next word.
    if (entry == QLatin1String("Z")) {
        type(exercise, QStringLiteral("A"));
        type(exercise, QStringLiteral("B"));
    }
    for (int i = 0; i < 2; ++i) {
        exercise->lineEditAnswer->setText(entry);
        // Selecting all first lets the check below see whether Return left a selection behind.
        exercise->lineEditAnswer->selectAll();
        QTest::keyClick(exercise->lineEditAnswer, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), exercise->lineEditAnswer);
        QVERIFY(!exercise->lineEditAnswer->hasSelectedText());
    }
}

MEMORANT_TEST_MAIN(TestExercises)
#include "tst_exercises.moc"
