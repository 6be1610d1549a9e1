#include "modalanswerer.h"
#include "myfunctions.h"
#include "testmain.h"
#include "trainerfixture.h"
#include "wordsremember.h"
#include "wordsselect.h"
#include "wordswrite.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

class TestLexDrill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void structure();
    void startingOneResetsTheOthers();
    void cancelledFolderKeepsTheTab_data();
    void cancelledFolderKeepsTheTab();
    void reloadInTheMiddleOfAPass();
    void directionChangeInTheMiddleOfAPass_data();
    void directionChangeInTheMiddleOfAPass();
    void nothingChosen_data();
    void nothingChosen();
    void escapeHides_data();
    void escapeHides();
    void anythingInAnyOrder();
};

namespace {
const QString ended = QStringLiteral("Упражнение закончено\n");

// Answers the current word of whichever exercise is running rightly.
void answerRight(TrainerFixture &f)
{
    LexDrill *d = f.dialog.get();
    Word *word = f.current();
    if (d->wordsSelect->active) {
        d->wordsSelect->buttonWords.value(d->wordsSelect->rightIndex)->click();
    } else if (d->wordsRemember->active) {
        d->wordsRemember->buttonWords.value(0)->click();
    } else if (d->wordsWrite->active && word) {
        const QString missing = [&] {
            for (const QString &t : word->translations)
                if (!d->wordsWrite->enteredVariants.contains(t))
                    return t;
            return QString();
        }();
        d->wordsWrite->lineEditAnswer->setText(missing);
        QTest::keyClick(d->wordsWrite->lineEditAnswer, Qt::Key_Return);
    }
}

bool anyActive(const LexDrill *d)
{
    return d->wordsSelect->active || d->wordsRemember->active || d->wordsWrite->active;
}
} // namespace

void TestLexDrill::structure()
{
    TrainerFixture f;
    LexDrill *d = f.dialog.get();
    QCOMPARE(d->windowTitle(), QStringLiteral("Учить слова"));
    QStringList tabs;
    for (int i = 0; i < d->tabWidget->count(); ++i)
        tabs << d->tabWidget->tabText(i);
    QCOMPARE(tabs, (QStringList{"Настройки", "Выбрать", "Вспомнить", "Написать"}));
    QCOMPARE(d->buttonSelect->text(), QStringLiteral(" Выбрать "));
    QCOMPARE(d->buttonRemember->text(), QStringLiteral(" Вспомнить "));
    QCOMPARE(d->buttonWrite->text(), QStringLiteral(" Написать "));
    QCOMPARE(d->buttonWrite->toolTip(), QStringLiteral("Начать упражнение \"Написать\""));
    QCOMPARE(d->groupBoxExercises->title(), QStringLiteral("Упражнения"));
    QCOMPARE(d->wordsSelect->windowTitle(), QStringLiteral("Упражнение \"Выбор слова\""));
    QCOMPARE(d->wordsWrite->windowTitle(), QStringLiteral("Упражнение \"Написание слова\""));
    // The exercise widgets live on the pages; the exercise objects are never shown.
    QCOMPARE(d->wordsSelect->lineEditWord->parentWidget(), d->pageSelect);
    QCOMPARE(d->wordsRemember->lineEditWord->parentWidget(), d->pageRemember);
    QCOMPARE(d->wordsWrite->lineEditAnswer->parentWidget(), d->pageWrite);
    QCOMPARE(f.words->buttonDir->window(), d);
    QVERIFY(!d->wordsSelect->isVisible());
    // show() starts at the folder button.
    QCOMPARE(QApplication::focusWidget(), f.words->buttonDir);
}

void TestLexDrill::startingOneResetsTheOthers()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\n");
    LexDrill *d = f.dialog.get();
    d->buttonSelect->click();
    d->wordsSelect->buttonWords.value(d->wordsSelect->rightIndex)->click();
    QCOMPARE(d->wordsSelect->progressBar->value(), 33);

    d->buttonRemember->click();
    QCOMPARE(d->tabWidget->currentIndex(), 2);
    QVERIFY(d->wordsRemember->active);
    QVERIFY(!d->wordsSelect->active);
    QVERIFY(d->wordsSelect->lineEditWord->text().isEmpty());
    for (QPushButton *button : std::as_const(d->wordsSelect->buttonWords))
        QVERIFY(button->text().isEmpty());
    QVERIFY(d->wordsSelect->textBrowser->toPlainText().isEmpty());
    QCOMPARE(d->wordsSelect->progressBar->value(), d->wordsSelect->progressBar->minimum() - 1);
    // A fresh start of the exercise: the word learned in the choice is asked again.
    QCOMPARE(d->wordsRemember->lineEditWord->text(), QStringLiteral("a"));
    d->wordsRemember->buttonWords.value(0)->click(); // revealed

    d->buttonWrite->click();
    QCOMPARE(d->tabWidget->currentIndex(), 3);
    QVERIFY(!d->wordsRemember->active);
    QVERIFY(d->wordsRemember->lineEditTranslation->text().isEmpty());
    QVERIFY(d->wordsRemember->buttonWords.value(0)->text().isEmpty());

    d->wordsSelect->buttonRestart->click();
    QVERIFY(d->wordsSelect->active);
    QVERIFY(!d->wordsWrite->active);
    QVERIFY(d->wordsWrite->lineEditAnswer->isReadOnly());
    QVERIFY(d->wordsWrite->lineEditWord->text().isEmpty());
    // Presses on a reset exercise do nothing.
    d->wordsWrite->lineEditAnswer->setText("x");
    QTest::keyClick(d->wordsWrite->lineEditAnswer, Qt::Key_Return);
    QVERIFY(d->wordsWrite->textBrowser->toPlainText().isEmpty());
}

void TestLexDrill::cancelledFolderKeepsTheTab_data()
{
    QTest::addColumn<int>("exercise");
    QTest::addRow("choice") << 1;
    QTest::addRow("recall") << 2;
    QTest::addRow("typing") << 3;
}

void TestLexDrill::cancelledFolderKeepsTheTab()
{
    QFETCH(int, exercise);
    TrainerFixture f;
    LexDrill *d = f.dialog.get();
    ModalAnswerer answerer;
    answerer.pressButton("OK");
    answerer.cancel();
    QPushButton *start = exercise == 1   ? d->buttonSelect
                         : exercise == 2 ? d->buttonRemember
                                         : d->buttonWrite;
    start->click();
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[0].text, QStringLiteral("Выберите папку со словарями"));
    QCOMPARE(d->tabWidget->currentIndex(), 0);
    QVERIFY(!anyActive(d));
}

void TestLexDrill::reloadInTheMiddleOfAPass()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\n");
    LexDrill *d = f.dialog.get();
    for (QPushButton *start : {d->buttonSelect, d->buttonRemember, d->buttonWrite}) {
        start->click();
        answerRight(f);
        QVERIFY(anyActive(d));
        f.words->loadFolder(f.folder.path()); // every Word of the pass is gone now
        QVERIFY(!anyActive(d));
        // Presses and keys on every tab do nothing.
        for (int tab = 1; tab <= 3; ++tab) {
            d->tabWidget->setCurrentIndex(tab);
            for (QPushButton *button : std::as_const(d->wordsSelect->buttonWords))
                button->click();
            d->wordsRemember->buttonWords.value(0)->click();
            d->wordsRemember->buttonWords.value(1)->click();
            QTest::keyClick(d, Qt::Key_Space);
            QTest::keyClick(d, Qt::Key_3);
            d->wordsWrite->lineEditAnswer->setText("x");
            QTest::keyClick(d->wordsWrite->lineEditAnswer, Qt::Key_Return);
        }
        QVERIFY(d->wordsSelect->textBrowser->toPlainText().isEmpty());
        QVERIFY(d->wordsRemember->lineEditTranslation->text().isEmpty());
        QVERIFY(d->wordsWrite->textBrowser->toPlainText().isEmpty());
    }
    // And a new start works on the new words.
    d->buttonSelect->click();
    QCOMPARE(d->wordsSelect->lineEditWord->text(), QStringLiteral("a"));
}

void TestLexDrill::directionChangeInTheMiddleOfAPass_data()
{
    QTest::addColumn<int>("exercise");
    QTest::addRow("choice") << 1;
    QTest::addRow("recall") << 2;
    QTest::addRow("typing") << 3;
}

void TestLexDrill::directionChangeInTheMiddleOfAPass()
{
    QFETCH(int, exercise);
    TrainerFixture f;
    f.load("a;b\tx\nc\ty;z\nd\tw\ne\tv\n");
    LexDrill *d = f.dialog.get();
    (exercise == 1 ? d->buttonSelect : exercise == 2 ? d->buttonRemember : d->buttonWrite)->click();
    answerRight(f);
    f.words->radioBack->click();
    int steps = 0;
    while (anyActive(d) && steps < 200) {
        answerRight(f);
        ++steps;
    }
    QVERIFY(!anyActive(d));
    QTextBrowser *browser = exercise == 1   ? d->wordsSelect->textBrowser
                            : exercise == 2 ? d->wordsRemember->textBrowser
                                            : d->wordsWrite->textBrowser;
    QVERIFY(browser->toPlainText().startsWith(ended));
    const QProgressBar *bar = exercise == 1   ? d->wordsSelect->progressBar
                              : exercise == 2 ? d->wordsRemember->progressBar
                                              : d->wordsWrite->progressBar;
    QVERIFY(bar->value() >= 0 && bar->value() <= 100);
}

void TestLexDrill::nothingChosen_data()
{
    QTest::addColumn<int>("exercise");
    QTest::addColumn<QString>("size");
    QTest::addRow("choice, size -5") << 1 << "-5";
    QTest::addRow("recall, size -5") << 2 << "-5";
    QTest::addRow("typing, size -5") << 3 << "-5";
    QTest::addRow("choice, size -1") << 1 << "-1";
}

void TestLexDrill::nothingChosen()
{
    QFETCH(int, exercise);
    QFETCH(QString, size);
    TrainerFixture f;
    f.load("a\tx\nb\ty\n");
    f.setSize(size);
    LexDrill *d = f.dialog.get();
    (exercise == 1 ? d->buttonSelect : exercise == 2 ? d->buttonRemember : d->buttonWrite)->click();
    QCOMPARE(d->tabWidget->currentIndex(), exercise);
    QVERIFY(!anyActive(d));
    const QString stat = QStringLiteral("Общее количество изучаемых слов: 0\n"
                                        "Количество слов, пройденных с первого раза: 0 (0 %)");
    QTextBrowser *browser = exercise == 1   ? d->wordsSelect->textBrowser
                            : exercise == 2 ? d->wordsRemember->textBrowser
                                            : d->wordsWrite->textBrowser;
    QCOMPARE(browser->toPlainText(), ended + stat);
    if (exercise == 3)
        QVERIFY(d->wordsWrite->lineEditAnswer->isReadOnly());
    QTest::keyClick(d, Qt::Key_Return);
    QTest::keyClick(d, Qt::Key_2);
    QCOMPARE(browser->toPlainText(), ended + stat);
}

void TestLexDrill::escapeHides_data()
{
    QTest::addColumn<int>("tab");
    for (int tab = 0; tab < 4; ++tab)
        QTest::addRow("tab %d", tab) << tab;
}

void TestLexDrill::escapeHides()
{
    QFETCH(int, tab);
    TrainerFixture f;
    f.load("a\tx\n");
    QPointer<LexDrill> d = f.dialog.get();
    d->tabWidget->setCurrentIndex(tab);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d.data(),
                    Qt::Key_Escape);
    QVERIFY(d);
    QVERIFY(!d->isVisible());
}

// Every control and key in a long seeded random order: nothing may crash, and whenever an
// exercise runs, the word it asks must exist.
void TestLexDrill::anythingInAnyOrder()
{
    TrainerFixture f;
    f.folder.add("1.txt", "a;b\tx\nc\ty;z\nd\tw\ne\tx\n");
    f.folder.add("2.txt", "solo\tодин\n");
    f.words->loadFolder(f.folder.path());
    LexDrill *d = f.dialog.get();
    QRandomGenerator random(7);
    const QStringList sizes{"", "2", "-5", "0", "100", "x"};
    for (int step = 0; step < 3000; ++step) {
        switch (random.bounded(14)) {
        case 0:
            d->buttonSelect->click();
            break;
        case 1:
            d->buttonRemember->click();
            break;
        case 2:
            d->buttonWrite->click();
            break;
        case 3:
            d->wordsSelect->buttonWords.value(random.bounded(5))->click();
            break;
        case 4:
            d->wordsRemember->buttonWords.value(random.bounded(2))->click();
            break;
        case 5:
            d->wordsWrite->lineEditAnswer->setText(random.bounded(2) ? "x" : "nope");
            QTest::keyClick(d->wordsWrite->lineEditAnswer, Qt::Key_Return);
            break;
        case 6: {
            static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Space, Qt::Key_1, Qt::Key_5,
                                           Qt::Key_Up,     Qt::Key_Down,  Qt::Key_Q};
            QTest::keyClick(d, keys[random.bounded(7)]);
            break;
        }
        case 7:
            d->tabWidget->setCurrentIndex(random.bounded(4));
            break;
        case 8:
            if (random.bounded(10) == 0)
                f.words->loadFolder(f.folder.path());
            break;
        case 9:
            (random.bounded(2) ? f.words->radioBack : f.words->radioForward)->click();
            break;
        case 10:
            f.setSize(sizes.at(random.bounded(int(sizes.size()))));
            break;
        case 11: {
            QPushButton *restart[] = {d->wordsSelect->buttonRestart,
                                      d->wordsRemember->buttonRestart,
                                      d->wordsWrite->buttonRestart};
            restart[random.bounded(3)]->click();
            break;
        }
        case 12:
            f.words->buttonRefresh->click();
            break;
        default:
            answerRight(f);
        }
        if (anyActive(d))
            QVERIFY2(f.current(), qPrintable(QString::number(step)));
        QVERIFY(!(d->wordsSelect->active && d->wordsRemember->active));
        QVERIFY(!(d->wordsSelect->active && d->wordsWrite->active));
        QVERIFY(!(d->wordsRemember->active && d->wordsWrite->active));
    }
}

MEMORANT_TEST_MAIN(TestLexDrill)
#include "tst_lexdrill.moc"
