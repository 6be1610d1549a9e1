/*
 * Tests the three exercises of the dialog: choosing a translation among five buttons, recalling it
 * with a reveal stage, and typing it. Each test loads a small tab-separated dictionary into
 * TrainerFixture, presses the exercise's start button, and drives it through buttons, keys or the
 * answer field. It then reads back what the exercise shows: the asked word, the message in
 * textBrowser, the button captions and the progress bar, plus each word's repeatsLeft and missed.
 * The helpers build the expected end statistics, strip accelerator marks from captions and press
 * the right or a wrong choice button by rightIndex. The TrickyText rows go to one test per
 * exercise to check that odd text is shown and judged as it is.
 */
#include "exercises/wordsremember.h"
#include "exercises/wordsselect.h"
#include "exercises/wordswrite.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "trainerfixture.h"
#include "trickytext.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

#include <memory>

// Each slot is one QtTest case; a slot ending in _data fills the rows of the slot with the same
// name without that suffix, which then reads them with QFETCH.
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
    void choiceShowsTextAsItIs_data();
    void choiceShowsTextAsItIs();
    void choiceWrongShowsEveryTranslation_data();
    void choiceWrongShowsEveryTranslation();
    void recallShowsTextAsItIs_data();
    void recallShowsTextAsItIs();
    void typingShowsTextAsItIs_data();
    void typingShowsTextAsItIs();
};

namespace {
// The end message always comes first in textBrowser, followed directly by the statText lines.
const QString ended = QStringLiteral("Упражнение закончено\n");

// Builds the statistics shown at the end: words in the pass, words right at the first answer of
// the day, and their percent. In choiceWrongAnswersBringTheWordBack, a is missed and b is right,
// so the expected text is statText(2, 1, 50).
QString statText(int total, int first, int percent)
{
    return QStringLiteral("Общее количество изучаемых слов: %1\n"
                          "Количество слов, верных с первого ответа за день: %2 (%3 %)")
        .arg(total)
        .arg(first)
        .arg(percent);
}

// What a button shows of its text: the accelerator marks go, and "&&" shows as one "&".
QString shownOnButton(const QString &text)
{
    QString shown;
    // Each '&' is skipped and the character after it is kept whatever it is, so "R&D" gives "RD"
    // and "&&" gives "&". A lone '&' at the end makes ++i reach the size, and the break drops it:
    // "a&" gives "a".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text.at(i);
    }
    return shown;
}

// Reads the five choice buttons in key order 0 to 4, so the index of a caption matches rightIndex
// and the digit key Key_1 + index.
QStringList captions(const WordsSelect *exercise)
{
    QStringList result;
    for (int key = 0; key < 5; ++key)
        result << shownOnButton(exercise->buttonWords.value(key)->text());
    return result;
}

// Dictionary texts that a widget could take for something else than text.
void pressRight(WordsSelect *exercise)
{
    // Clicks the button whose index the exercise keeps as the right one.
    exercise->buttonWords.value(exercise->rightIndex)->click();
}

void pressWrong(WordsSelect *exercise)
{
    // Takes the button after the right one and wraps from 4 to 0, so it is never the right button.
    // It may be a blank button, which also counts as a wrong answer.
    exercise->buttonWords.value((exercise->rightIndex + 1) % 5)->click();
}

// Types into the answer field and presses Return there, as the user does.
void type(WordsWrite *exercise, const QString &text)
{
    exercise->lineEditAnswer->setText(text);
    QTest::keyClick(exercise->lineEditAnswer, Qt::Key_Return);
}
} // namespace

void TestExercises::choiceRunToTheEnd()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\n");
    WordsSelect *exercise = f.dialog->wordsSelect;
    f.dialog->wordsSelect->buttonStart->click();
    // Starting the choice exercise switches the dialog to tab 1.
    QCOMPARE(f.dialog->tabWidget->currentIndex(), 1);
    QVERIFY(exercise->active);
    QCOMPARE(exercise->progressBar->value(), 0);

    QList<int> progress;
    QStringList asked;
    for (int i = 0; i < 3; ++i) {
        asked << exercise->lineEditWord->text();
        QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Выберите перевод слова"));
        const QString right = captions(exercise).at(exercise->rightIndex);
        QCOMPARE(right, f.current()->translations().first());
        pressRight(exercise);
        progress << exercise->progressBar->value();
    }
    QCOMPARE(asked, (QStringList{"a", "b", "c"}));
    // With three words, one learned gives 33.3, rounded to 33, and two give 66.7, rounded to 67.
    QCOMPARE(progress, (QList<int>{33, 67, 100}));
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(3, 3, 100));
    QVERIFY(!exercise->active);
    QVERIFY(exercise->lineEditWord->text().isEmpty());
    // After the end every choice button is emptied, and a click on one changes nothing.
    QCOMPARE(captions(exercise), QStringList(5, QString()));
    // Nothing more is judged.
    exercise->buttonWords.value(0)->click();
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(3, 3, 100));
}

void TestExercises::choiceWrongAnswersBringTheWordBack()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\nd\tw\n");
    // Only two of the four words take part in the pass, which is why the end statistics count a
    // total of 2.
    f.setSize("2");
    WordsSelect *exercise = f.dialog->wordsSelect;
    f.dialog->wordsSelect->buttonStart->click();

    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
    Word *a = f.current();
    pressWrong(exercise);
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Неверно\nПравильно - x"));
    const QStringList shown = captions(exercise);
    // A second wrong press keeps the same word and the same five captions in the same order, and
    // the message stays the same.
    pressWrong(exercise);
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Неверно\nПравильно - x"));
    QCOMPARE(captions(exercise), shown); // the same word with the same answers
    pressRight(exercise);
    // A missed word needs two more right answers and stays marked as missed.
    QCOMPARE(a->repeatsLeft, 2);
    QVERIFY(a->missed);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("b"));
    // Progress counts only learned words; a is not learned yet, so it stays 0 until b is answered.
    QCOMPARE(exercise->progressBar->value(), 0);
    pressRight(exercise); // b is learned: 1 of 2
    QCOMPARE(exercise->progressBar->value(), 50);

    // a comes back in two more passes.
    int showingsOfA = 0;
    // The loop ends when the exercise stops; each turn must ask a, because only a is left to
    // learn.
    while (exercise->active) {
        QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
        ++showingsOfA;
        pressRight(exercise);
    }
    QCOMPARE(showingsOfA, 2);
    QCOMPARE(exercise->progressBar->value(), 100);
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(2, 1, 50));
}

void TestExercises::choiceDistractors_data()
{
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<int>("blank");
    // a and b share x: while a is asked, x is only ever the right answer.
    QTest::addRow("a shared translation")
        << QByteArray("a\tx\nb\tx;q\nc\tr\nd\ts\ne\tt\nf\tu\n") << 0;
    // With no other translation in the direction, all four wrong buttons stay blank; with one
    // other word, one wrong button shows y and three stay blank.
    QTest::addRow("a single translation in the whole direction") << QByteArray("a\tx\n") << 4;
    QTest::addRow("two words, one other translation") << QByteArray("a\tx\nb\ty\n") << 3;
    // Compared as the dictionary has them, not as the buttons show them.
    QTest::addRow("texts with marks")
        << QByteArray("a\tx\nb\t&\nc\t&&\nd\tR&D\ne\t<b>x</b>\nf\t&\n") << 0;
}

// Checks, for one asked word, what fills the four wrong buttons: no translation of the word, no
// caption twice, and blanks only where the dictionary runs out of other translations.
void TestExercises::choiceDistractors()
{
    QFETCH(QByteArray, dictionary);
    QFETCH(int, blank);
    TrainerFixture f;
    f.load(dictionary);
    // A pass size of one means each restart asks only a.
    f.setSize("1");
    WordsSelect *exercise = f.dialog->wordsSelect;
    // Fifty restarts repeat the check over whatever distractors each restart sets out.
    for (int round = 0; round < 50; ++round) {
        exercise->buttonRestart->click();
        QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
        const QStringList shown = captions(exercise);
        const Word *word = f.current();
        int blanks = 0;
        QStringList seen;
        for (int key = 0; key < 5; ++key) {
            const QString caption = shown.at(key);
            // The right button must name one of the word's translations; the other buttons are
            // checked against them.
            if (key == exercise->rightIndex) {
                QVERIFY(word->translations().contains(caption));
                continue;
            }
            if (caption.isEmpty()) {
                ++blanks;
                continue;
            }
            QVERIFY2(!word->translations().contains(caption), qPrintable(caption));
            QVERIFY(!seen.contains(caption));
            seen << caption;
        }
        QCOMPARE(blanks, blank);
    }
    // A blank button is a wrong answer.
    if (blank > 0) {
        // indexOf with an empty string finds the first blank button.
        const int blankKey = captions(exercise).indexOf(QString());
        exercise->buttonWords.value(blankKey)->click();
        QCOMPARE(exercise->textBrowser->toPlainText(),
                 QStringLiteral("Неверно\nПравильно - ") + f.current()->getWords());
    }
}

// Digit keys pick buttons: Key_1 + index presses button index, so only 1 to 5 act.
void TestExercises::choiceDigitKeys()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\nd\tw\ne\tv\nf\tu\n");
    WordsSelect *exercise = f.dialog->wordsSelect;
    f.dialog->wordsSelect->buttonStart->click();
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
    // A letter and a digit out of range do nothing.
    QTest::keyClick(f.dialog.get(), Qt::Key_X);
    QTest::keyClick(f.dialog.get(), Qt::Key_7);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Выберите перевод слова"));
    // A wrong digit, then the right one.
    const int wrong = (exercise->rightIndex + 1) % 5;
    // For example, with rightIndex 4 the wrong index wraps to 0, and Key_1 is pressed.
    QTest::keyClick(f.dialog.get(), Qt::Key(Qt::Key_1 + wrong));
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Неверно\nПравильно - x"));
    QTest::keyClick(f.dialog.get(), Qt::Key(Qt::Key_1 + exercise->rightIndex));
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("b"));
}

// After one miss the run ends at 2 words, 1 right at once, 50 %; a restart must undo all of that.
void TestExercises::choiceRestart()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\n");
    WordsSelect *exercise = f.dialog->wordsSelect;
    f.dialog->wordsSelect->buttonStart->click();
    pressWrong(exercise);
    pressRight(exercise);
    while (exercise->active)
        pressRight(exercise);
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(2, 1, 50));

    exercise->buttonRestart->click();
    QVERIFY(exercise->active);
    QCOMPARE(exercise->progressBar->value(), 0);
    // Restart sets every word back to one needed answer with no miss, and starts again at the
    // first word.
    for (const Word *word : std::as_const(f.words->wordsForward)) {
        QCOMPARE(word->repeatsLeft, 1);
        QVERIFY(!word->missed);
    }
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
}

// Stage 1 shows only the word, and both buttons reveal. Stage 2 shows the translations joined with
// "; ", where button 0 or Return/Enter marks the word as known and button 1 or Space asks for it
// again.
void TestExercises::recallStages()
{
    TrainerFixture f;
    f.load("a\tx;y;z\nb\tq\nc\tr\n");
    WordsRemember *exercise = f.dialog->wordsRemember;
    f.dialog->wordsRemember->buttonStart->click();
    QCOMPARE(f.dialog->tabWidget->currentIndex(), 2);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
    QVERIFY(exercise->lineEditTranslation->text().isEmpty());
    QCOMPARE(exercise->buttonWords.value(0)->text(), QStringLiteral("Посмотреть"));
    QCOMPARE(exercise->buttonWords.value(1)->text(), QStringLiteral("Посмотреть"));

    // Space reveals, Space again asks for the word once more.
    Word *a = f.current();
    QTest::keyClick(f.dialog.get(), Qt::Key_Space);
    QCOMPARE(exercise->stage, 2);
    QCOMPARE(exercise->lineEditTranslation->text(), QStringLiteral("x; y; z"));
    QCOMPARE(exercise->buttonWords.value(0)->text(), QStringLiteral("Далее"));
    QCOMPARE(exercise->buttonWords.value(1)->text(), QStringLiteral("Надо повторить"));
    QCOMPARE(exercise->progressBar->value(), 0);
    // Space in stage 2 counts as a miss: a needs two more right answers, and the next word b comes
    // up in stage 1.
    QTest::keyClick(f.dialog.get(), Qt::Key_Space);
    QCOMPARE(a->repeatsLeft, 2);
    QVERIFY(a->missed);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("b"));
    QCOMPARE(exercise->stage, 1);
    QCOMPARE(exercise->buttonWords.value(1)->text(), QStringLiteral("Посмотреть"));

    // Enter, Enter: b is known and leaves the circle.
    QTest::keyClick(f.dialog.get(), Qt::Key_Return);
    QCOMPARE(exercise->lineEditTranslation->text(), QStringLiteral("q"));
    QTest::keyClick(f.dialog.get(), Qt::Key_Enter);
    QCOMPARE(exercise->progressBar->value(), 33);
    // A word marked as known leaves the pass circle, so it is not asked again in this pass.
    QVERIFY(!f.words->pass.circle().values().contains(f.words->wordsForward.value(1)));

    // Other keys do nothing; the buttons work like the keys.
    QTest::keyClick(f.dialog.get(), Qt::Key_A);
    QTest::keyClick(f.dialog.get(), Qt::Key_1);
    QCOMPARE(exercise->stage, 1);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("c"));
    exercise->buttonWords.value(1)->click();
    QCOMPARE(exercise->stage, 2);
}

void TestExercises::recallRunToTheEnd()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\n");
    WordsRemember *exercise = f.dialog->wordsRemember;
    f.dialog->wordsRemember->buttonStart->click();
    // a: reveal, repeat; b: reveal, known; then a twice more.
    const QList<int> presses{1, 1, 0, 0, 0, 0, 0, 0};
    for (const int key : presses)
        exercise->buttonWords.value(key)->click();
    QVERIFY(!exercise->active);
    QCOMPARE(exercise->progressBar->value(), 100);
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(2, 1, 50));
    QVERIFY(exercise->lineEditWord->text().isEmpty());
    QVERIFY(exercise->lineEditTranslation->text().isEmpty());
    QVERIFY(exercise->buttonWords.value(0)->text().isEmpty());
    // Return after the end reveals nothing; the translation field stays empty.
    QTest::keyClick(f.dialog.get(), Qt::Key_Return);
    QVERIFY(exercise->lineEditTranslation->text().isEmpty());
}

void TestExercises::recallKeysOnlyOnItsTab()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\n");
    WordsRemember *exercise = f.dialog->wordsRemember;
    f.dialog->wordsRemember->buttonStart->click();
    f.dialog->tabWidget->setCurrentIndex(1);
    // The exercise is started but tab 1 is current, so Space must not reach it and the stage stays
    // 1.
    QTest::keyClick(f.dialog.get(), Qt::Key_Space);
    QCOMPARE(exercise->stage, 1);
    f.dialog->tabWidget->setCurrentIndex(2);
    // Even with the focus on the tab bar the key reaches the exercise.
    f.dialog->tabWidget->tabBar()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(exercise->stage, 2);
}

void TestExercises::typingMessages()
{
    TrainerFixture f;
    f.load("w\tA;B\nv\tC\n");
    WordsWrite *exercise = f.dialog->wordsWrite;
    f.dialog->wordsWrite->buttonStart->click();
    QCOMPARE(f.dialog->tabWidget->currentIndex(), 3);
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Введите перевод слова"));
    Word *w = f.current();

    // entry is what is typed, message is what textBrowser must show after Return, and field is
    // what the answer field must still hold.
    struct Step
    {
        const char *entry;
        const char *message;
        const char *field;
    };
    // Found translations head the message as "A; ". A right answer with more to give clears the
    // field, while wrong or repeated entries stay in it. Comparison is exact, so "a" and "B " are
    // wrong. A trailing space is shown as "·" after "Введено:", and an empty entry is wrong too.
    const Step steps[] = {
        {"C", "Неверно\nПравильно - A", "C"},
        {"A", "A; \nПравильно, но для этого слова имеется еще вариант перевода, введите его", ""},
        {"A",
         "A; \nСпасибо, но такой вариант перевода уже был введен.\nДля этого слова имеется еще "
         "вариант перевода, введите его",
         "A"},
        {"D", "A; \nНеверно\nПравильно - B", "D"},
        {"a", "A; \nНеверно\nПравильно - B", "a"},
        {"B ", "A; \nВведено: B·\nНеверно\nПравильно - B", "B "},
        {"", "A; \nНеверно\nПравильно - B", ""},
    };
    for (const Step &step : steps) {
        type(exercise, QString::fromUtf8(step.entry));
        QCOMPARE(exercise->textBrowser->toPlainText(), QString::fromUtf8(step.message));
        QCOMPARE(exercise->lineEditAnswer->text(), QString::fromUtf8(step.field));
        QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("w"));
    }
    // The last missing translation ends the word; after the wrong entries above it comes back
    // twice more.
    type(exercise, QStringLiteral("B"));
    QCOMPARE(w->repeatsLeft, 2);
    QVERIFY(w->missed);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("v"));
    QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Введите перевод слова"));
    QVERIFY(exercise->lineEditAnswer->text().isEmpty());
}

void TestExercises::typingRunToTheEnd()
{
    TrainerFixture f;
    f.load("one\tодин\ntwo\tдва\n");
    WordsWrite *exercise = f.dialog->wordsWrite;
    f.dialog->wordsWrite->buttonStart->click();
    // The answer field is editable during a run and made read-only at the end.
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

void TestExercises::typingKeepsTheFocus_data()
{
    QTest::addColumn<QString>("entry");
    // Rows cover a wrong entry, a right one with another translation still wanted, and one that
    // finishes a word.
    QTest::addRow("wrong") << "nope";
    QTest::addRow("right, more to come") << "A";
    QTest::addRow("done") << "Z";
}

void TestExercises::typingKeepsTheFocus()
{
    QFETCH(QString, entry);
    TrainerFixture f;
    f.load("w\tA;B\nv\tZ\nu\tY\n");
    WordsWrite *exercise = f.dialog->wordsWrite;
    f.dialog->wordsWrite->buttonStart->click();
    QCOMPARE(QApplication::focusWidget(), exercise->lineEditAnswer);
    // For the "done" row, w is finished first, so Z then answers the next word v and moves on to
    // u.
    if (entry == QLatin1String("Z")) {
        type(exercise, QStringLiteral("A"));
        type(exercise, QStringLiteral("B"));
    }
    for (int i = 0; i < 2; ++i) {
        exercise->lineEditAnswer->setText(entry);
        // The text is selected before Return, so the check that no text stays selected afterwards
        // means something.
        exercise->lineEditAnswer->selectAll();
        QTest::keyClick(exercise->lineEditAnswer, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), exercise->lineEditAnswer);
        QVERIFY(!exercise->lineEditAnswer->hasSelectedText());
    }
}

void TestExercises::choiceShowsTextAsItIs_data()
{
    // TrickyText adds the "text" column and its rows.
    TrickyText::addRows();
}

// The text as a word and as a translation: shown as it is, no shortcut made of an "&", and the
// answers judged on the text itself.
void TestExercises::choiceShowsTextAsItIs()
{
    QFETCH(QString, text);
    TrainerFixture f;
    // The tricky text is both a word (translated "one") and the translation of u, next to an
    // ordinary word v.
    f.load(text.toUtf8() + "\tone\nu\t" + text.toUtf8() + "\nv\ttwo\n");
    WordsSelect *exercise = f.dialog->wordsSelect;
    f.dialog->wordsSelect->buttonStart->click();
    // What Alt with the letter after an "&" would do if the text were taken for a caption.
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);

    // Words are asked in dictionary order.
    const QStringList asked{text, "u", "v"};
    for (const QString &word : asked) {
        QCOMPARE(exercise->lineEditWord->text(), word);
        QStringList shown = captions(exercise);
        for (const QPushButton *button : std::as_const(exercise->buttonWords))
            QVERIFY2(QKeySequence::mnemonic(button->text()).isEmpty(), qPrintable(button->text()));
        QCOMPARE(shown.at(exercise->rightIndex), f.current()->translations().first());
        shown.sort();
        // Three words give three translations, so whichever word is asked the other two buttons
        // are blank.
        QStringList all{"", "", "one", "two", text};
        all.sort();
        QCOMPARE(shown, all);
        if (!mnemonic.isEmpty()) {
            // A mnemonic presses its button at once and clicks it a moment later.
            QList<std::shared_ptr<QSignalSpy>> pressed;
            for (QPushButton *button : std::as_const(exercise->buttonWords))
                pressed << std::make_shared<QSignalSpy>(button, &QPushButton::pressed);
            // Pressing the key that the text would make a mnemonic must press no button and judge
            // nothing.
            QTest::keyClick(f.dialog.get(), mnemonic[0].key(), mnemonic[0].keyboardModifiers());
            for (const auto &spy : std::as_const(pressed))
                QCOMPARE(spy->size(), 0);
            QCOMPARE(exercise->lineEditWord->text(), word);
            QCOMPARE(exercise->textBrowser->toPlainText(),
                     QStringLiteral("Выберите перевод слова"));
            QVERIFY(!f.words->wrongAnswer);
        }
        pressRight(exercise);
    }
    QVERIFY(!exercise->active);
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(3, 3, 100));
}

void TestExercises::choiceWrongShowsEveryTranslation_data()
{
    // The first word's line of the dictionary, and what the message area says after a wrong
    // choice.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");
    // Translations are joined with "; ", and markup and entities stay as written instead of being
    // rendered.
    QTest::addRow("one translation") << QByteArray("a\tx") << "x";
    QTest::addRow("several translations") << QByteArray("a\tx;y;z") << "x; y; z";
    QTest::addRow("markup") << QByteArray("a\t<b>x</b>;&amp; y") << "<b>x</b>; &amp; y";
    QTest::addRow("a line break in markup") << QByteArray("a\tx<br>y") << "x<br>y";
}

// A wrong choice shows the verdict and every translation of the word, not only the caption of
// the right button, as plain text; the right button is pressed after it as before.
void TestExercises::choiceWrongShowsEveryTranslation()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    TrainerFixture f;
    f.load(line + "\nb\tv\nc\tw\n");
    WordsSelect *exercise = f.dialog->wordsSelect;
    exercise->buttonStart->click();
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("a"));
    // getWords gives every translation of the word as the message shows them.
    QCOMPARE(f.current()->getWords(), shown);
    pressWrong(exercise);
    const QString message = QStringLiteral("Неверно\nПравильно - ") + shown;
    QCOMPARE(exercise->textBrowser->toPlainText(), message);
    // Shown as written: the verdict and the translations, each a line of its own.
    QCOMPARE(exercise->textBrowser->document()->blockCount(), 2);
    // The right button names one of them.
    QVERIFY(f.current()->translations().contains(captions(exercise).at(exercise->rightIndex)));
    // A second wrong choice says the same.
    pressWrong(exercise);
    QCOMPARE(exercise->textBrowser->toPlainText(), message);
    pressRight(exercise);
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("b"));
}

void TestExercises::recallShowsTextAsItIs_data()
{
    TrickyText::addRows();
}

void TestExercises::recallShowsTextAsItIs()
{
    QFETCH(QString, text);
    TrainerFixture f;
    // The text is the first word with one translation, and it is also the first of u's two
    // translations, shown after it as "text; x".
    f.load(text.toUtf8() + "\tone\nu\t" + text.toUtf8() + ";x\n");
    WordsRemember *exercise = f.dialog->wordsRemember;
    f.dialog->wordsRemember->buttonStart->click();
    QCOMPARE(exercise->lineEditWord->text(), text);
    // Button 0 reveals in stage 1 and marks the word as known in stage 2, so two clicks per word
    // finish it without a miss.
    exercise->buttonWords.value(0)->click();
    QCOMPARE(exercise->lineEditTranslation->text(), QStringLiteral("one"));
    exercise->buttonWords.value(0)->click();
    QCOMPARE(exercise->lineEditWord->text(), QStringLiteral("u"));
    exercise->buttonWords.value(0)->click();
    QCOMPARE(exercise->lineEditTranslation->text(), text + "; x");
    QCOMPARE(exercise->buttonWords.value(0)->text(), QStringLiteral("Далее"));
    exercise->buttonWords.value(0)->click();
    QVERIFY(!exercise->active);
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(2, 2, 100));
}

void TestExercises::typingShowsTextAsItIs_data()
{
    TrickyText::addRows();
}

// The text as a word, as a translation, as a hint and as an entry: every message shows it as
// it is, and the entries are judged on the text itself.
void TestExercises::typingShowsTextAsItIs()
{
    QFETCH(QString, text);
    TrainerFixture f;
    // The text is a word, the only translation of u, and one of w's two translations, so it is
    // checked as a word, a hint and an entry.
    f.load(text.toUtf8() + "\tone\nu\t" + text.toUtf8() + "\nw\t" + text.toUtf8() + ";two\n");
    WordsWrite *exercise = f.dialog->wordsWrite;
    f.dialog->wordsWrite->buttonStart->click();
    const QString more =
        QStringLiteral("Правильно, но для этого слова имеется еще вариант перевода, введите его");
    const QString again =
        QStringLiteral("Спасибо, но такой вариант перевода уже был введен.\nДля этого слова "
                       "имеется еще вариант перевода, введите его");

    struct Step
    {
        QString word;
        QString entry;
        QString message; // empty: the next word follows
        QString field;
    };
    // An empty message means the answer completed the word and the next word is shown with the
    // prompt. Each word gets one wrong entry first, so all three are missed.
    const QList<Step> steps{
        {text, text, "Неверно\nПравильно - one", text},
        {text, "one", "", ""},
        {"u", "zz", "Неверно\nПравильно - " + text, "zz"},
        {"u", text, "", ""},
        {"w", text, text + "; \n" + more, ""},
        {"w", text, text + "; \n" + again, text},
        {"w", "zz", text + "; \nНеверно\nПравильно - two", "zz"},
        {"w", "two", "", ""},
    };
    for (const Step &step : steps) {
        QCOMPARE(exercise->lineEditWord->text(), step.word);
        type(exercise, step.entry);
        if (step.message.isEmpty()) {
            QCOMPARE(exercise->textBrowser->toPlainText(), QStringLiteral("Введите перевод слова"));
        } else {
            QCOMPARE(exercise->textBrowser->toPlainText(), step.message);
            QCOMPARE(exercise->lineEditWord->text(), step.word);
        }
        QCOMPARE(exercise->lineEditAnswer->text(), step.field);
    }
    // Every word was missed once: each comes back twice before the end.
    int answers = 0;
    // The limit of 20 ends the loop even if the exercise never stops; the count then fails the
    // check below.
    while (exercise->active && answers < 20) {
        const Word *word = f.current();
        for (const QString &translation : word->translations())
            type(exercise, translation);
        ++answers;
    }
    // Each of the three missed words needs two more right rounds, which makes six. No word was
    // right at once, so the statistics are 3, 0, 0 %.
    QCOMPARE(answers, 6);
    QCOMPARE(exercise->textBrowser->toPlainText(), ended + statText(3, 0, 0));
}

MEMORANT_TEST_MAIN(TestExercises)
#include "tst_exercises.moc"
