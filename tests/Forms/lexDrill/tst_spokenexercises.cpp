#include "exercises/announcer.h"
#include "exercises/wordsremember.h"
#include "exercises/wordsselect.h"
#include "exercises/wordswrite.h"
#include "testmain.h"
#include "trainerfixture.h"

#include <QAccessible>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QtTest>

// The exercises as a screen reader user follows them: what each step says without the focus
// moving, and where the focus is after the keys of each page.
class TestSpokenExercises : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysKeepTheFocus_data();
    void keysKeepTheFocus();
    void saidAtEachStep_data();
    void saidAtEachStep();
    void readAsANotification();
};

namespace {
enum Page { Choice = 1, Recall = 2, Typing = 3 };

Announcer *announcerOf(LexDrill *d, int page)
{
    return d->exercises.at(page - 1)->announcer;
}

void start(LexDrill *d, int page)
{
    d->exercises.at(page - 1)->buttonStart->click();
}

QWidget *focused(LexDrill *d)
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : d;
}

// What the announcer of page says next; empty when it says nothing in time.
QString nextSaid(QSignalSpy &spy)
{
    if (spy.isEmpty() && !spy.wait(windowTimeoutMs))
        return QString();
    return spy.takeFirst().at(0).toString();
}
} // namespace

void TestSpokenExercises::keysKeepTheFocus_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    // Where the focus is to be afterwards: "same", "answers" for the answers of the choice one
    // after the other (the focus starts on the page, the page's own first), or "closed".
    QTest::addColumn<QString>("after");
    for (const auto &[page, name] :
         {std::pair{Choice, "choice"}, std::pair{Recall, "recall"}, std::pair{Typing, "typing"}}) {
        for (const auto &[key, keyName] :
             {std::pair{Qt::Key_Return, "Return"}, std::pair{Qt::Key_Enter, "Enter"},
              std::pair{Qt::Key_Down, "Down"}, std::pair{Qt::Key_Up, "Up"},
              std::pair{Qt::Key_Escape, "Escape"}}) {
            QString after = QStringLiteral("same");
            if (page == Choice && key == Qt::Key_Down)
                after = QStringLiteral("answers");
            if (key == Qt::Key_Escape)
                after = QStringLiteral("closed");
            QTest::addRow("%s, %s", name, keyName) << int(page) << int(key) << after;
        }
    }
}

// Return and Enter are the exercise's keys on its page, and the arrows move the focus only from
// one answer of the choice to the next: nothing moves it to a place of no use, which a screen
// reader would announce. Escape closes the trainer, as everywhere.
void TestSpokenExercises::keysKeepTheFocus()
{
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(QString, after);
    TrainerFixture f;
    QVERIFY(f.active);
    f.load("a\tx\nb\ty\nc\tz\n");
    LexDrill *d = f.dialog.get();
    start(d, page);
    QCOMPARE(d->tabWidget->currentIndex(), page);
    QWidget *before = QApplication::focusWidget();
    QVERIFY(before);
    QVERIFY(d->tabWidget->currentWidget()->isAncestorOf(before));
    if (page == Typing)
        QCOMPARE(before, d->wordsWrite->lineEditAnswer);
    const QString wordBefore = f.current()->word;

    for (int press = 0; press < 3; ++press) {
        QWidget *from = focused(d);
        QTest::keyClick(from, Qt::Key(key));
        if (after == QStringLiteral("closed")) {
            QVERIFY(!d->isVisible());
            return;
        }
        const QString where = QStringLiteral("press %1: the focus on %2")
                                  .arg(press + 1)
                                  .arg(QApplication::focusWidget()
                                           ? QApplication::focusWidget()->metaObject()->className()
                                           : "nothing");
        if (after == QStringLiteral("same")) {
            QVERIFY2(QApplication::focusWidget() == before, qPrintable(where));
        } else {
            // Down goes on to the next answer.
            QWidget *answer = d->wordsSelect->buttonWords.value(press);
            QVERIFY2(QApplication::focusWidget() == answer, qPrintable(where));
        }
    }
    // The keys still do what they do in the exercise.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (page == Recall)
            QVERIFY(f.current()->word != wordBefore || d->wordsRemember->stage == 2);
        if (page == Typing)
            QVERIFY(!d->wordsWrite->textBrowser->toPlainText().isEmpty());
    }
}

void TestSpokenExercises::saidAtEachStep_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("keys"); // a digit, "Return", "Space" or a text to type
    QTest::addColumn<QStringList>("said"); // what each key brings, the start first
    // The words in the order of the dictionary; one word a pass, so that the ends come soon.
    // A word missed comes again in the next pass.
    QTest::addRow("choice") << int(Choice) << QStringList{"wrong", "right"}
                            << QStringList{"a. Ответы: ", "Неверно. Правильно: x, клавиша ",
                                           "Верно. a. Ответы: "};
    QTest::addRow("recall") << int(Recall) << QStringList{"Return", "Space",  "Return",
                                                          "Return", "Return", "Return"}
                            << QStringList{"a.",
                                           "Перевод: x.",
                                           "a.",
                                           "Перевод: x.",
                                           "a.",
                                           "Перевод: x.",
                                           "Упражнение закончено. Общее количество"};
    QTest::addRow("typing") << int(Typing) << QStringList{"zzz", "X", "x"}
                            << QStringList{"a.", "Неверно. Правильно - x.",
                                           "Неверно. Правильно - x. Заглавные и строчные буквы.",
                                           "Верно. a."};
}

// What the exercise says at each step, in the order of the steps: the word, the verdict with
// the right answer, the translation revealed, the near miss, the end with its figures.
void TestSpokenExercises::saidAtEachStep()
{
    QFETCH(int, page);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, said);
    TrainerFixture f;
    QVERIFY(f.active);
    f.load("a\tx\nb\ty\n");
    f.setSize("1");
    LexDrill *d = f.dialog.get();
    QSignalSpy spy(announcerOf(d, page), &Announcer::said);
    start(d, page);
    QVERIFY2(nextSaid(spy).startsWith(said.first()), qPrintable(said.first()));
    if (page == Choice) {
        const QString answers = announcerOf(d, page)->lastSaid();
        // Every answer with its key.
        for (int key = 0; key < 5; ++key) {
            const QString caption = d->wordsSelect->captions.at(key);
            if (!caption.isEmpty())
                QVERIFY2(answers.contains(QStringLiteral("%1: %2").arg(key + 1).arg(caption)),
                         qPrintable(answers));
        }
    }
    QWidget *focus = QApplication::focusWidget();
    for (int step = 0; step < keys.size(); ++step) {
        const QString &key = keys.at(step);
        if (key == QStringLiteral("right") || key == QStringLiteral("wrong")) {
            const int right = d->wordsSelect->rightIndex;
            const int digit = key == QStringLiteral("right") ? right : (right + 1) % 5;
            QTest::keyClick(focused(d), char('1' + digit));
        } else if (key == QStringLiteral("Return")) {
            QTest::keyClick(focused(d), Qt::Key_Return);
        } else if (key == QStringLiteral("Space")) {
            QTest::keyClick(focused(d), Qt::Key_Space);
        } else {
            d->wordsWrite->lineEditAnswer->setText(key);
            QTest::keyClick(focused(d), Qt::Key_Return);
        }
        const QString text = nextSaid(spy);

        QString wanted = said.at(step + 1);
        if (page == Choice && step == 0)
            wanted += QString::number(d->wordsSelect->rightIndex + 1);
        QVERIFY2(text.startsWith(wanted), qPrintable(key + QStringLiteral(": ") + text));
        // Said at once, all of it.
        QVERIFY2(spy.isEmpty(), qPrintable(spy.value(0).value(0).toString()));
        QCOMPARE(QApplication::focusWidget(), focus);
    }
    // The end tells the figures.
    if (page == Recall)
        QVERIFY2(announcerOf(d, page)->lastSaid().endsWith(QStringLiteral(": 0 (0 %)")),
                 qPrintable(announcerOf(d, page)->lastSaid()));
}

// A screen reader reads the announcer as a status bar that holds a window with a notification in
// it, named by what was said last; a notification comes up for every text, and the last stays down
// when its page comes back, so that nothing is said again.
void TestSpokenExercises::readAsANotification()
{
    TrainerFixture f;
    QVERIFY(f.active);
    f.load("a\tx\nb\ty\n");
    LexDrill *d = f.dialog.get();
    Announcer *announcer = d->wordsRemember->announcer;
    QSignalSpy spy(announcer, &Announcer::said);
    // The notification of the status bar, through the accessible tree.
    const auto notice = [announcer]() -> QAccessibleInterface * {
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(announcer);
        if (!bar || bar->role() != QAccessible::StatusBar || bar->childCount() != 1)
            return nullptr;
        QAccessibleInterface *window = bar->child(0);
        if (window->role() != QAccessible::Window || window->childCount() != 1)
            return nullptr;
        QAccessibleInterface *notification = window->child(0);
        return notification->role() == QAccessible::Notification ? notification : nullptr;
    };
    start(d, Recall);
    QCOMPARE(nextSaid(spy), QStringLiteral("a."));
    QVERIFY(!QAccessible::queryAccessibleInterface(announcer)->text(QAccessible::Name).isEmpty());
    QVERIFY(notice());
    QCOMPARE(notice()->text(QAccessible::Name), QStringLiteral("a."));
    QVERIFY(!notice()->state().invisible);
    QAccessible::Id first = QAccessible::uniqueId(notice());
    // On the page of the exercise, drawn as nothing.
    QCOMPARE(announcer->parentWidget(), d->wordsRemember->mainLayout->parentWidget());
    QVERIFY(announcer->width() <= 1 && announcer->height() <= 1);
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);

    QTest::keyClick(focused(d), Qt::Key_Return);
    QCOMPARE(nextSaid(spy), QStringLiteral("Перевод: x."));
    QVERIFY(notice());
    QCOMPARE(notice()->text(QAccessible::Name), QStringLiteral("Перевод: x."));
    QVERIFY(!notice()->state().invisible);
    QVERIFY(QAccessible::uniqueId(notice()) != first);

    d->tabWidget->setCurrentIndex(0);
    d->tabWidget->setCurrentIndex(Recall);
    QVERIFY(notice()->state().invisible);
    QTest::keyClick(focused(d), Qt::Key_Space);
    QCOMPARE(nextSaid(spy), QStringLiteral("b."));
    QVERIFY(!notice()->state().invisible);
}

MEMORANT_TEST_MAIN(TestSpokenExercises)
#include "tst_spokenexercises.moc"
