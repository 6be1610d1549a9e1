/*
 * Drives the word trainer LexDrill, mostly through TrainerFixture and, for untouched defaults,
 * through a TemporaryEnvironment. The tests cover the settings tab, the three exercises on tabs 1
 * to 3 (choice, recall and typing) and how starting any one resets the others. Other tests change
 * the dictionaries, the direction or the size in the middle of a pass, and give input while a
 * folder loads with the event loop turning. Pronunciation, the answer history and the statistics
 * window are checked too. answerRight answers whichever exercise runs, and a long seeded random
 * walk checks that a running exercise has a current word and that at most one runs.
 */
#include "answerdriver.h"
#include "databaseholder.h"
#include "drill/exercisestatus.h"
#include "exercises/wordsremember.h"
#include "exercises/wordsselect.h"
#include "exercises/wordswrite.h"
#include "history/historystatistics.h"
#include "modalanswerer.h"
#include "pronunciation.h"
#include "settingkeys.h"
#include "silentwav.h"
#include "statistics/statisticswindow.h"
#include "testmain.h"
#include "trainerfixture.h"
#include "vocabulary/myfunctions.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSoundEffect>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <algorithm>

// QTest runs these slots in the order declared, and each _data slot feeds the rows of the slot
// with the same name.
class TestLexDrill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void structure();
    void eachStartSeedsTheOrder_data();
    void eachStartSeedsTheOrder();
    void settingsTab_data();
    void settingsTab();
    void startingOneResetsTheOthers();
    void startingAnyResetsEveryOther();
    void enterStartsAnExercise_data();
    void enterStartsAnExercise();
    void noSoundSaidOnce();
    void sayAgainByKey();
    void typingRulesFromTheSettings_data();
    void typingRulesFromTheSettings();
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
    void nothingStartsDuringALoad_data();
    void nothingStartsDuringALoad();
    void lastFolderShowsTheProgressOfALongLoad();
    void arrowsMoveTheFocusAndThePageFollows();
    void statisticsCountTheAnswersOfThePassUnderWay();
    void statisticsWhileAnotherProgramWrites();
    void closingWritesThePassUnderWay();
};

namespace {
// This is the first line the result browser shows once a pass is over or when no word could be
// chosen. Tests compare it as a prefix or as part of the whole text.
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
        // This lambda is invoked at once and gives an empty string when every translation has
        // already been entered.
        const QString missing = [&] {
            for (const QString &t : word->translations())
                if (!d->wordsWrite->enteredVariants.contains(t))
                    return t;
            return QString();
        }();
        d->wordsWrite->lineEditAnswer->setText(missing);
        QTest::keyClick(d->wordsWrite->lineEditAnswer, Qt::Key_Return);
    }
}

// True when any exercise in d->exercises has its active flag set.
bool anyActive(const LexDrill *d)
{
    return std::any_of(d->exercises.cbegin(), d->exercises.cend(),
                       [](const Exercise *exercise) { return exercise->active; });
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
    QCOMPARE(d->wordsSelect->buttonStart->text(), QStringLiteral(" Выбрать "));
    QCOMPARE(d->wordsRemember->buttonStart->text(), QStringLiteral(" Вспомнить "));
    QCOMPARE(d->wordsWrite->buttonStart->text(), QStringLiteral(" Написать "));
    QCOMPARE(d->wordsWrite->buttonStart->toolTip(),
             QStringLiteral("Начать упражнение \"Написать\""));
    QCOMPARE(d->groupBoxExercises->title(), QStringLiteral("Упражнения"));
    QCOMPARE(d->wordsSelect->windowTitle(), QStringLiteral("Упражнение \"Выбор слова\""));
    QCOMPARE(d->wordsWrite->windowTitle(), QStringLiteral("Упражнение \"Написание слова\""));
    // The exercise widgets live on the pages, each on its tab; the exercise objects are never
    // shown.
    for (int tab = 1; tab < d->tabWidget->count(); ++tab) {
        // Tab 0 is the settings page, so the loop starts at 1. Each exercise's layout must hang
        // under a page inside its own tab, and its word field must sit directly on that page.
        QWidget *page = f.exerciseOnTab(tab)->mainLayout->parentWidget();
        QVERIFY(page);
        QVERIFY(d->tabWidget->widget(tab)->isAncestorOf(page));
        QCOMPARE(f.exerciseOnTab(tab)->lineEditWord->parentWidget(), page);
    }
    QCOMPARE(d->wordsWrite->lineEditAnswer->parentWidget(),
             d->wordsWrite->mainLayout->parentWidget());
    // The folder button belongs to the trainer dialog's own window, not to a separate top-level
    // window.
    QCOMPARE(f.words->buttonDir->window(), d);
    QVERIFY(!d->wordsSelect->isVisible());
    // show() starts at the folder button.
    QCOMPARE(QApplication::focusWidget(), f.words->buttonDir);
}

// Rows are named "control property". "tab N" is not a Qt property, and settingsTab reads
// tabText(N) for it instead.
void TestLexDrill::settingsTab_data()
{
    // Which control, which of its properties, and what it must read before anything is loaded.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    const auto row = [](const char *control, const char *property, const QVariant &value) {
        QTest::addRow("%s %s", control, property) << control << property << value;
    };
    row("groupBoxDicts", "title", "Словари");
    row("labelDir", "text", "Текущая папка");
    row("lineEditDir", "text", "");
    row("lineEditDir", "readOnly", true);
    row("buttonDir", "text", " Обзор ... ");
    row("buttonDir", "toolTip", "Выбрать папку со словарями");
    row("labelDictsCount", "text", "Количество словарей");
    row("lineEditDictsCount", "text", "");
    row("lineEditDictsCount", "readOnly", true);
    row("groupBoxWordsCount", "title", "Количество слов");
    row("labelForwardCount", "text", "в прямом направлении");
    row("lineEditForwardCount", "text", "");
    row("lineEditForwardCount", "readOnly", true);
    row("buttonForwardShow", "text", "...");
    row("buttonForwardShow", "toolTip", "Посмотреть словарь");
    row("labelBackCount", "text", "в обратном направлении");
    row("lineEditBackCount", "text", "");
    row("lineEditBackCount", "readOnly", true);
    row("buttonBackShow", "text", "...");
    row("buttonBackShow", "toolTip", "Посмотреть словарь");
    row("labelKolvo", "text", "Максимальное количество слов в упражнении");
    row("lineEditKolvo", "text", "");
    row("lineEditKolvo", "readOnly", false);
    row("lineEditKolvo", "toolTip",
        "Количество слов, участвующих в упражнении\n"
        "Если поле пустое, то равно количеству слов в словаре");
    row("buttonLearnShow", "text", "...");
    row("buttonLearnShow", "toolTip", "Посмотреть список слов,\nучаствующих в упражнениях");
    row("buttonRefresh", "text", "Обновить");
    row("buttonRefresh", "toolTip", "Обновить список слов,\nучаствующих в упражнениях");
    row("groupBoxDirection", "title", "Направление перевода");
    row("radioForward", "text", "&В прямом направлении");
    row("radioForward", "checked", true);
    row("radioBack", "text", "В &обратном направлении");
    row("radioBack", "checked", false);
    row("radioBoth", "text", "В о&боих направлениях");
    row("radioBoth", "checked", false);
    row("groupBoxSort", "title", "Сортировка слов");
    row("radioSortRandom", "text", "Вразброс");
    row("radioSortRandom", "checked", true);
    row("radioSortForward", "text", "В прямом направлении");
    row("radioSortForward", "checked", false);
    row("radioSortBack", "text", "В обратном направлении");
    row("radioSortBack", "checked", false);
    row("groupBoxExercises", "title", "Упражнения");
    row("buttonSelect", "text", " Выбрать ");
    row("buttonSelect", "toolTip", "Начать упражнение \"Выбрать\"");
    row("buttonRemember", "text", " Вспомнить ");
    row("buttonRemember", "toolTip", "Начать упражнение \"Вспомнить\"");
    row("buttonWrite", "text", " Написать ");
    row("buttonWrite", "toolTip", "Начать упражнение \"Написать\"");
    row("tabWidget", "tab 0", "Настройки");
    row("tabWidget", "tab 1", "Выбрать");
    row("tabWidget", "tab 2", "Вспомнить");
    row("tabWidget", "tab 3", "Написать");
    row("tabWidget", "currentIndex", 0);
    row("dialog", "windowTitle", "Учить слова");
}

void TestLexDrill::eachStartSeedsTheOrder_data()
{
    QTest::addColumn<QByteArray>("seed");
    QTest::addRow("fixed by the variable") << QByteArray("5");
    QTest::addRow("the generator's own") << QByteArray("1");
    // An empty value leaves the variable set but without a number, which the test treats as the
    // clock case.
    QTest::addRow("from the clock") << QByteArray();
}

// The trainer seeds the generator as it starts: from the variable when it holds a number,
// otherwise from the clock, so that two starts do not give the same order.
void TestLexDrill::eachStartSeedsTheOrder()
{
    QFETCH(QByteArray, seed);
    // The former value is put back right after construction, before any check that could end the
    // slot early.
    const QByteArray before = qgetenv(MyFunctions::seedVariable);
    qputenv(MyFunctions::seedVariable, seed);
    // Seeding with 77 first means a trainer that did not seed when built would leave a draw from
    // seed 77, not one the check below accepts.
    MyFunctions::seedRand(77);
    // from and to bracket the construction, so the clock the trainer read lies between them,
    // counted in milliseconds.
    const qint64 from = QDateTime::currentMSecsSinceEpoch();
    TemporaryEnvironment environment;
    LexDrill d(&environment.environmentPointer, &environment.tablePointer);
    const qint64 to = QDateTime::currentMSecsSinceEpoch();
    const int drawn = MyFunctions::rand();
    qputenv(MyFunctions::seedVariable, before);
    QSet<int> expected;
    // Every millisecond in that range is tried through startSeed. A construction taking 3 ms gives
    // up to four candidate draws, and the trainer's draw must be one of them.
    for (qint64 msecs = from; msecs <= to; ++msecs) {
        MyFunctions::seedRand(MyFunctions::startSeed(seed, msecs));
        expected.insert(MyFunctions::rand());
    }
    QVERIFY2(expected.contains(drawn), qPrintable(QString::number(drawn)));
    // With a number in the variable the clock must not matter, so the draw equals the first one
    // after seedRand with that number.
    if (!seed.isEmpty()) {
        MyFunctions::seedRand(seed.toUInt());
        QCOMPARE(drawn, MyFunctions::rand());
    }
}

void TestLexDrill::settingsTab()
{
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    // The dialog as it is made, before a test fixture changes anything.
    TemporaryEnvironment environment;
    LexDrill d(&environment.environmentPointer, &environment.tablePointer);
    Words *w = d.words;
    // Row names map to the live objects. An unknown name gives null, and the check below fails
    // with the name printed.
    const QHash<QString, QObject *> controls{
        {"groupBoxDicts", w->groupBoxDicts},
        {"labelDir", w->labelDir},
        {"lineEditDir", w->lineEditDir},
        {"buttonDir", w->buttonDir},
        {"labelDictsCount", w->labelDictsCount},
        {"lineEditDictsCount", w->lineEditDictsCount},
        {"groupBoxWordsCount", w->groupBoxWordsCount},
        {"labelForwardCount", w->labelForwardCount},
        {"lineEditForwardCount", w->lineEditForwardCount},
        {"buttonForwardShow", w->buttonForwardShow},
        {"labelBackCount", w->labelBackCount},
        {"lineEditBackCount", w->lineEditBackCount},
        {"buttonBackShow", w->buttonBackShow},
        {"labelKolvo", w->labelKolvo},
        {"lineEditKolvo", w->lineEditKolvo},
        {"buttonLearnShow", w->buttonLearnShow},
        {"buttonRefresh", w->buttonRefresh},
        {"groupBoxDirection", w->groupBoxDirection},
        {"radioForward", w->radioForward},
        {"radioBack", w->radioBack},
        {"radioBoth", w->radioBoth},
        {"groupBoxSort", w->groupBoxSort},
        {"radioSortRandom", w->radioSortRandom},
        {"radioSortForward", w->radioSortForward},
        {"radioSortBack", w->radioSortBack},
        {"groupBoxExercises", d.groupBoxExercises},
        {"buttonSelect", d.wordsSelect->buttonStart},
        {"buttonRemember", d.wordsRemember->buttonStart},
        {"buttonWrite", d.wordsWrite->buttonStart},
        {"tabWidget", d.tabWidget},
        {"dialog", &d},
    };
    QObject *object = controls.value(control);
    QVERIFY2(object, qPrintable(control));
    if (property.startsWith(QLatin1String("tab "))) {
        QCOMPARE(d.tabWidget->count(), 4);
        // "tab 2".mid(4) is "2", so the tab index is read from the property name itself.
        QCOMPARE(QVariant(d.tabWidget->tabText(property.mid(4).toInt())), value);
        return;
    }
    // property() returns an invalid QVariant for a name the object lacks, and the next check
    // reports that name.
    const QVariant actual = object->property(property.toLatin1().constData());
    QVERIFY2(actual.isValid(), qPrintable(property));
    QCOMPARE(actual, value);
}

void TestLexDrill::startingOneResetsTheOthers()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\n");
    LexDrill *d = f.dialog.get();
    d->wordsSelect->buttonStart->click();
    d->wordsSelect->buttonWords.value(d->wordsSelect->rightIndex)->click();
    // One right answer out of three words puts the bar at 33, that is 1 / 3 in whole percent.
    QCOMPARE(d->wordsSelect->progressBar->value(), 33);

    d->wordsRemember->buttonStart->click();
    // Starting recall switches to its tab, index 2.
    QCOMPARE(d->tabWidget->currentIndex(), 2);
    QVERIFY(d->wordsRemember->active);
    QVERIFY(!d->wordsSelect->active);
    QVERIFY(d->wordsSelect->lineEditWord->text().isEmpty());
    for (QPushButton *button : std::as_const(d->wordsSelect->buttonWords))
        QVERIFY(button->text().isEmpty());
    QVERIFY(d->wordsSelect->textBrowser->toPlainText().isEmpty());
    // QProgressBar::reset leaves the value at minimum() - 1, which is what a reset exercise's bar
    // must show.
    QCOMPARE(d->wordsSelect->progressBar->value(), d->wordsSelect->progressBar->minimum() - 1);
    // A fresh start of the exercise: the word learned in the choice is asked again.
    QCOMPARE(d->wordsRemember->lineEditWord->text(), QStringLiteral("a"));
    d->wordsRemember->buttonWords.value(0)->click(); // revealed

    d->wordsWrite->buttonStart->click();
    QCOMPARE(d->tabWidget->currentIndex(), 3);
    QVERIFY(!d->wordsRemember->active);
    QVERIFY(d->wordsRemember->lineEditTranslation->text().isEmpty());
    QVERIFY(d->wordsRemember->buttonWords.value(0)->text().isEmpty());

    // The choice exercise's restart button starts it again, which must reset typing.
    d->wordsSelect->buttonRestart->click();
    QVERIFY(d->wordsSelect->active);
    QVERIFY(!d->wordsWrite->active);
    // A reset typing exercise has a read-only answer line.
    QVERIFY(d->wordsWrite->lineEditAnswer->isReadOnly());
    QVERIFY(d->wordsWrite->lineEditWord->text().isEmpty());
    // A reset exercise judges nothing; Enter starts it afresh.
    QCOMPARE(d->wordsWrite->labelStatus->text(), QStringLiteral("Enter — начать"));
    d->wordsWrite->lineEditAnswer->setText("x");
    // Enter here starts typing instead of judging "x", and the new pass asks the first word again.
    QTest::keyClick(d->wordsWrite->lineEditAnswer, Qt::Key_Return);
    QVERIFY(d->wordsWrite->active);
    QCOMPARE(d->wordsWrite->lineEditWord->text(), QStringLiteral("a"));
    QVERIFY(!d->wordsSelect->active);
}

void TestLexDrill::typingRulesFromTheSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("entry");
    // "Ёж " differs from "ёж" in case and in a trailing space. Each rule row's entry differs only
    // in what its rule forgives: letter case, ё written as е, or spaces around the word.
    QTest::addRow("none: exact") << ""
                                 << "Ёж ";
    QTest::addRow("letter case") << "Typing/ignoreCase"
                                 << "ёж";
    QTest::addRow("ё as е") << "Typing/yoAsYe"
                            << "еж";
    QTest::addRow("spaces") << "Typing/trimSpaces"
                            << " ёж ";
}

// The typing exercise reads the rules from the settings at every entry: an entry the switched-on
// rule forgives counts as right, first time, in the history too.
void TestLexDrill::typingRulesFromTheSettings()
{
    QFETCH(QString, key);
    QFETCH(QString, entry);
    TrainerFixture f;
    f.load("hedgehog\tёж\n");
    LexDrill *d = f.dialog.get();
    d->wordsWrite->buttonStart->click();
    QVERIFY(d->wordsWrite->active);
    if (!key.isEmpty())
        f.environment.settings->setValue(key, true);
    d->wordsWrite->lineEditAnswer->setText(entry);
    QTest::keyClick(d->wordsWrite->lineEditAnswer, Qt::Key_Return);
    if (key.isEmpty()) {
        QVERIFY(d->words->wrongAnswer);
        QVERIFY(d->wordsWrite->active);
    } else {
        // The only word, right at once: the exercise is over.
        QVERIFY(!d->wordsWrite->active);
        QVERIFY(d->wordsWrite->textBrowser->toPlainText().contains(
            QStringLiteral("Количество слов, верных с первого ответа за день: 1")));
    }
}

// Without a sound output the status line says so once, at the first word that would have been
// said; the key that says a word again is named on every page.
void TestLexDrill::noSoundSaidOnce()
{
    const QByteArray before = qgetenv("MEMORANT_AUDIO_OUTPUT");
    // The variable is set before the fixture is built, so the trainer starts without a sound
    // output.
    qputenv("MEMORANT_AUDIO_OUTPUT", "none");
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\n");
    LexDrill *d = f.dialog.get();
    d->wordsSelect->buttonStart->click();
    const QString notice = QStringLiteral("Звук недоступен: нет устройства вывода");
    QCOMPARE(d->wordsSelect->labelStatus->text(),
             notice + QStringLiteral(" · Слово 1 из 3 · круг 1 · 1–5 — выбрать ответ, "
                                     "Ctrl+P — произнести"));
    answerRight(f);
    QVERIFY(!d->wordsSelect->labelStatus->text().contains(notice));
    // Neither Ctrl+P, which would say the word again, nor a new exercise may bring the notice
    // back.
    QTest::keyClick(d, Qt::Key_P, Qt::ControlModifier);
    d->wordsWrite->buttonStart->click();
    QVERIFY(!d->wordsWrite->labelStatus->text().contains(notice));
    qputenv("MEMORANT_AUDIO_OUTPUT", before);
}

// Ctrl+P says the word on screen again, on whichever page the focus is.
void TestLexDrill::sayAgainByKey()
{
    TrainerFixture f;
    QVERIFY(f.active);
    // A silent WAV named after the word, under sounds/ in the main folder, gives the trainer a
    // file to play for "a".
    QDir().mkpath(f.environment.mainDir + "sounds");
    QFile file(f.environment.mainDir + "sounds/a.wav");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(silentWav());
    file.close();
    f.load("a\tx\n");
    LexDrill *d = f.dialog.get();
    d->wordsSelect->buttonStart->click();
    QSoundEffect *sound = f.words->pronunciation->sound;
    QVERIFY(sound);
    // Starting the choice on "a" points the sound at that file.
    QCOMPARE(sound->source(), QUrl::fromLocalFile(file.fileName()));
    sound->stop();
    // The source is cleared after stopping, so the comparison after Ctrl+P can only pass if the
    // key set the source again.
    sound->setSource(QUrl());
    // The key goes to the focus widget when there is one, as a user's press would.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_P,
                    Qt::ControlModifier);
    QCOMPARE(sound->source(), QUrl::fromLocalFile(file.fileName()));
}

// Whichever exercise starts, every other one waits for a start again, from the middle of a pass
// as from its end.
void TestLexDrill::startingAnyResetsEveryOther()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\n");
    LexDrill *d = f.dialog.get();
    QVERIFY(d->exercises.size() > 1);
    // Every ordered pair of different exercises is tried, once with the left one's pass begun and
    // once with it ended: 3 × 2 × 2 = 12 cases on two words.
    for (Exercise *left : std::as_const(d->exercises)) {
        for (Exercise *started : std::as_const(d->exercises)) {
            for (const bool ended : {false, true}) {
                if (started == left)
                    continue;
                const QByteArray pair = (left->tabTitle + (ended ? " ended, " : " begun, ") +
                                         started->tabTitle + " started")
                                            .toUtf8();
                left->buttonStart->click();
                answerRight(f);
                // Up to 20 more answers end the left pass. The cap keeps a pass that never ends
                // from looping forever.
                for (int i = 0; ended && left->active && i < 20; ++i)
                    answerRight(f);
                // The left exercise must be either still running (begun) or finished (ended), and
                // in neither case waiting.
                QVERIFY2(left->active != ended && !left->waiting(), pair.constData());
                started->buttonStart->click();
                QVERIFY2(started->active, pair.constData());
                for (Exercise *other : std::as_const(d->exercises)) {
                    if (other == started)
                        continue;
                    // Every exercise other than the one started is back to waiting: its flag, its
                    // status text and a reset bar.
                    QVERIFY2(other->waiting(), pair.constData());
                    QVERIFY2(other->labelStatus->text() == ExerciseStatus::waiting(),
                             pair.constData());
                    QVERIFY2(other->progressBar->value() == other->progressBar->minimum() - 1,
                             pair.constData());
                }
            }
        }
    }
}

void TestLexDrill::enterStartsAnExercise_data()
{
    QTest::addColumn<int>("tab");
    QTest::addRow("choice") << 1;
    QTest::addRow("recall") << 2;
    QTest::addRow("typing") << 3;
}

// An exercise tab opened before the exercise was started says how to start it, and Enter starts
// it with the settings of the tab, as its button does; once it has ended, Enter does not start it
// again over the learner's results.
void TestLexDrill::enterStartsAnExercise()
{
    QFETCH(int, tab);
    TrainerFixture f;
    QVERIFY(f.active);
    f.load("a\tx\nb\ty\n");
    // A size of 1 makes the pass one word long, so the status reads "Слово 1 из 1" and a few
    // answers end it.
    f.setSize("1");
    LexDrill *d = f.dialog.get();
    d->tabWidget->setCurrentIndex(tab);
    QWidget *page = d->tabWidget->widget(tab);
    const auto status = [page] { return page->findChild<QLabel *>("labelStatus")->text(); };
    const auto isActive = [&f, tab] { return f.exerciseOnTab(tab)->active; };
    QCOMPARE(status(), QStringLiteral("Enter — начать"));
    // Enter goes to the focus widget when there is one, or else to the dialog.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : d;
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY(isActive());
    QCOMPARE(d->tabWidget->currentIndex(), tab);
    QVERIFY(status().contains(QStringLiteral("Слово 1 из 1")));
    for (int i = 0; i < 10 && isActive(); ++i)
        answerRight(f);
    QVERIFY(!isActive());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
    QVERIFY(!isActive());
    QVERIFY(page->findChild<QTextBrowser *>()->toPlainText().startsWith(ended));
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
    // With nothing loaded, a start first asks for a folder. OK answers that message, and the
    // second window is cancelled.
    answerer.pressButton("OK");
    answerer.cancel();
    f.exerciseOnTab(exercise)->buttonStart->click();
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[0].text, QStringLiteral("Выберите папку со словарями"));
    // The tab stays on the settings page and no exercise runs.
    QCOMPARE(d->tabWidget->currentIndex(), 0);
    QVERIFY(!anyActive(d));
}

void TestLexDrill::reloadInTheMiddleOfAPass()
{
    TrainerFixture f;
    f.load("a\tx\nb\ty\nc\tz\n");
    LexDrill *d = f.dialog.get();
    for (Exercise *exercise : std::as_const(d->exercises)) {
        exercise->buttonStart->click();
        answerRight(f);
        QVERIFY(anyActive(d));
        f.words->loadFolder(f.folder.path()); // every Word of the pass is gone now
        QVERIFY(!anyActive(d));
        // Presses and keys on every tab do nothing.
        for (int tab = 1; tab <= 3; ++tab) {
            d->tabWidget->setCurrentIndex(tab);
            // On each exercise tab in turn, all five choice buttons, both recall buttons, and
            // Space and 3 on the dialog are tried.
            for (QPushButton *button : std::as_const(d->wordsSelect->buttonWords))
                button->click();
            d->wordsRemember->buttonWords.value(0)->click();
            d->wordsRemember->buttonWords.value(1)->click();
            QTest::keyClick(d, Qt::Key_Space);
            QTest::keyClick(d, Qt::Key_3);
            // The check of an entry (Enter itself would start the exercise of the tab).
            d->wordsWrite->lineEditAnswer->setText("x");
            emit d->wordsWrite->lineEditAnswer->returnPressed();
        }
        // None of those presses produced a result or showed a translation.
        QVERIFY(d->wordsSelect->textBrowser->toPlainText().isEmpty());
        QVERIFY(d->wordsRemember->lineEditTranslation->text().isEmpty());
        QVERIFY(d->wordsWrite->textBrowser->toPlainText().isEmpty());
    }
    // And a new start works on the new words.
    d->wordsSelect->buttonStart->click();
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
    // Lines with two words or two translations make the counts differ between the two directions.
    f.load("a;b\tx\nc\ty;z\nd\tw\ne\tv\n");
    LexDrill *d = f.dialog.get();
    f.exerciseOnTab(exercise)->buttonStart->click();
    answerRight(f);
    const QProgressBar *bar = f.exerciseOnTab(exercise)->progressBar;
    // The direction switches to back while the pass is under way.
    f.words->radioBack->click();
    int steps = 0;
    // The loop stops after 200 answers, so a pass that never ends fails the check below instead of
    // hanging.
    while (anyActive(d) && steps < 200) {
        answerRight(f);
        // The bar shows what the vocabulary counts; a value out of its range would be dropped
        // by the bar and show up here as a difference.
        QCOMPARE(bar->value(), f.words->progress());
        ++steps;
    }
    QVERIFY(!anyActive(d));
    QTextBrowser *browser = f.exerciseOnTab(exercise)->textBrowser;
    QVERIFY(browser->toPlainText().startsWith(ended));
    // A finished pass leaves the bar at 100.
    QCOMPARE(bar->value(), 100);

    // Chosen in one direction, asked in the other: one word chosen, two in the circle. The
    // share learned is then below zero; the bar shows 0.
    f.words->radioForward->click();
    f.load("a\tx\nb\ty;z\n");
    f.words->radioSortBack->setChecked(true);
    f.setSize("1");              // b
    f.words->radioBack->click(); // y and z
    // Switching the direction turns the one chosen word b into its two translations, and the size
    // field follows.
    QCOMPARE(f.words->lineEditKolvo->text(), QStringLiteral("2"));
    f.exerciseOnTab(exercise)->buttonStart->click();
    // The circle asks both translations, while the count of words learned stays at the one chosen.
    QCOMPARE(f.words->pass.circle().size(), 2);
    QCOMPARE(f.words->pass.learnCount(), 1);
    // (rightIndex + 1) % 5 is a choice button other than the right one; a right answer at index 4
    // gives 0.
    if (exercise == 1)
        d->wordsSelect->buttonWords.value((d->wordsSelect->rightIndex + 1) % 5)->click();
    else if (exercise == 2)
        d->wordsRemember->buttonWords.value(0)->click(); // the reveal sets the bar too
    else
        QTest::keyClick(d->wordsWrite->lineEditAnswer, Qt::Key_Return); // empty: wrong
    QVERIFY(anyActive(d));
    QCOMPARE(bar->value(), f.words->progress());
    QCOMPARE(bar->value(), 0);
}

void TestLexDrill::nothingChosen_data()
{
    QTest::addColumn<int>("exercise");
    QTest::addColumn<QString>("size");
    // Negative sizes: the trainer must choose no word at all.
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
    f.exerciseOnTab(exercise)->buttonStart->click();
    // The start still switches to the exercise's tab even though no exercise runs.
    QCOMPARE(d->tabWidget->currentIndex(), exercise);
    QVERIFY(!anyActive(d));
    const QString stat =
        QStringLiteral("Общее количество изучаемых слов: 0\n"
                       "Количество слов, верных с первого ответа за день: 0 (0 %)");
    QTextBrowser *browser = f.exerciseOnTab(exercise)->textBrowser;
    QCOMPARE(browser->toPlainText(), ended + stat);
    // Where an exercise has an answer line, it must be read-only; when answerLine gives null, the
    // check is skipped.
    if (QLineEdit *line = f.exerciseOnTab(exercise)->answerLine())
        QVERIFY(line->isReadOnly());
    // Return and 2 on the dialog leave the result text as it was.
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
    // QPointer turns null if the dialog is deleted, so the check below tells hiding apart from
    // deleting.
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
    // The first dictionary has a line with two words and a translation shared by two lines; the
    // second holds a single word.
    f.folder.add("1.txt", "a;b\tx\nc\ty;z\nd\tw\ne\tx\n");
    f.folder.add("2.txt", "solo\tодин\n");
    f.words->loadFolder(f.folder.path());
    LexDrill *d = f.dialog.get();
    // The fixed seed makes a failing run repeat step by step, and the step number is printed with
    // the failure.
    QRandomGenerator random(7);
    // The sizes offered are an empty field, two, a negative number, zero, more than the words, and
    // text that is no number.
    const QStringList sizes{"", "2", "-5", "0", "100", "x"};
    for (int step = 0; step < 3000; ++step) {
        // There are 14 choices. 0 to 2 press a start button, 3 to 12 each work one control, and 13
        // falls to the default and answers rightly.
        const int choice = random.bounded(14);
        switch (choice) {
        case 0:
        case 1:
        case 2:
            d->exercises.at(choice)->buttonStart->click();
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
            // A reload happens in only one of ten picks of this case, so passes mostly run on.
            if (random.bounded(10) == 0)
                f.words->loadFolder(f.folder.path());
            break;
        case 9:
            (random.bounded(2) ? f.words->radioBack : f.words->radioForward)->click();
            break;
        case 10:
            f.setSize(sizes.at(random.bounded(int(sizes.size()))));
            break;
        case 11:
            d->exercises.at(random.bounded(int(d->exercises.size())))->buttonRestart->click();
            break;
        case 12:
            f.words->buttonRefresh->click();
            break;
        default:
            answerRight(f);
        }
        // After every step, a running exercise must have a current word, and no more than one
        // exercise may be active.
        if (anyActive(d))
            QVERIFY2(f.current(), qPrintable(QString::number(step)));
        QVERIFY(std::count_if(d->exercises.cbegin(), d->exercises.cend(),
                              [](const Exercise *exercise) { return exercise->active; }) <= 1);
    }
}

void TestLexDrill::nothingStartsDuringALoad_data()
{
    QTest::addColumn<bool>("fromStartButton"); // else from the folder button
    QTest::addColumn<int>("delay");            // before the progress box shows
    // 600000 ms is ten minutes, so the progress box stays hidden for the whole load; 0 shows it at
    // once.
    QTest::addRow("folder button, before the progress box") << false << 600000;
    QTest::addRow("folder button, progress box shown") << false << 0;
    QTest::addRow("start button, before the progress box") << true << 600000;
    QTest::addRow("start button, progress box shown") << true << 0;
}

// Clicks, keys and Escape while dictionaries load, as the user gives them (through the window):
// none of them starts a load or an exercise, and the tables hold exactly the one folder.
void TestLexDrill::nothingStartsDuringALoad()
{
    QFETCH(bool, fromStartButton);
    QFETCH(int, delay);
    TrainerFixture f;
    QVERIFY(f.active);
    LexDrill *d = f.dialog.get();
    QWindow *window = d->windowHandle();
    // An empty dictionary first: the load turns the event loop while nothing is read yet.
    f.folder.add("a0.txt", "");
    for (int file = 1; file <= 4; ++file) {
        QByteArray bytes;
        // Four files of 5000 lines make 20000 forward words, each beginning with "a" and
        // translated "x".
        for (int line = 0; line < 5000; ++line)
            bytes += "a" + QByteArray::number(file) + "_" + QByteArray::number(line) + "\tx\n";
        f.folder.add(QStringLiteral("a%1.txt").arg(file), bytes);
    }
    // A second folder whose words begin with "b". Any second load would be pointed at it, and the
    // 'a' check below would catch it.
    DictionaryFolder other;
    other.add("b.txt", "b1\ty\nb2\tz\n");

    // Every folder dialog gets the folder of the moment, every question its OK; the progress
    // box is left alone.
    QString chosen = f.folder.path();
    ModalAnswerer answerer;
    // Ten actions, more than the dialogs expected, so an unexpected extra dialog is answered
    // instead of left waiting.
    for (int i = 0; i < 10; ++i) {
        answerer.act([&chosen](QWidget *dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                files->setDirectory(chosen);
                static_cast<QDialog *>(files)->accept();
            } else if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                box->buttons().constFirst()->click();
            }
        });
    }
    const auto click = [&](QWidget *widget) {
        // Clicks go to the QWindow at the widget's centre in dialog coordinates, so they pass
        // through the dialog's own event handling as a user's would.
        QTest::mouseClick(window, Qt::LeftButton, {}, widget->mapTo(d, widget->rect().center()));
    };
    // The spies count the started signals both during the load and after it.
    QSignalSpy selectStarted(d->wordsSelect, &WordsSelect::started);
    QSignalSpy rememberStarted(d->wordsRemember, &WordsRemember::started);
    QSignalSpy writeStarted(d->wordsWrite, &WordsWrite::started);

    bool during = false;
    bool boxShown = false;
    bool boxStays = false;
    qsizetype startedDuring = -1;
    bool visibleDuring = false;
    QTimer tick;
    connect(&tick, &QTimer::timeout, d, [&] {
        // The tick acts once, the first time it finds a load under way, and records what it saw
        // into the flags above.
        if (during || !f.words->isLoading())
            return;
        during = true;
        // A second load, if one started, would read the other folder.
        chosen = other.path();
        QWidget *box = QApplication::activeModalWidget();
        boxShown = qobject_cast<QProgressDialog *>(box) && box->isVisible();
        if (boxShown)
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        click(f.words->buttonDir);
        click(d->wordsSelect->buttonStart);
        click(d->wordsWrite->buttonStart);
        f.words->lineEditKolvo->setFocus();
        QTest::keyClick(window, Qt::Key_7);
        d->wordsRemember->buttonRestart->click();
        QTest::keyClick(window, Qt::Key_Escape);
        // The close button of the window's frame.
        QCloseEvent close;
        // setSpontaneous marks the close event as coming from the window system, as a press on the
        // frame's close button would.
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::sendEvent(window, &close);
        // The box stays only when it was shown and both Escape and the close left it visible.
        boxStays = boxShown && box->isVisible();
        startedDuring = selectStarted.size() + rememberStarted.size() + writeStarted.size();
        visibleDuring = d->isVisible();
    });
    // The load turns the event loop at every step, and the tick runs each time, however fast
    // the machine reads.
    tick.start(0);
    // The delays are static and shared by every Words object, so they are saved here and restored
    // after the click. An interval of 0 turns the event loop at every step.
    const int oldDelay = Words::progressDelayMs;
    const int oldInterval = Words::eventIntervalMs;
    Words::progressDelayMs = delay;
    Words::eventIntervalMs = 0;
    // The click returns only when the load is done; the tick fires from inside it.
    click(fromStartButton ? d->wordsSelect->buttonStart : f.words->buttonDir);
    Words::progressDelayMs = oldDelay;
    Words::eventIntervalMs = oldInterval;
    tick.stop();

    // Exactly the one folder, and everything that shows it says so.
    QCOMPARE(f.words->wordsForward.size(), 20000);
    // All 20000 words share the translation "x", so the back table has a single entry.
    QCOMPARE(f.words->wordsBack.size(), 1);
    for (const Word *word : std::as_const(f.words->wordsForward))
        QVERIFY2(word->word.startsWith(QLatin1Char('a')), qPrintable(word->word));
    QCOMPARE(f.words->lineEditDir->text(), f.folder.path());
    QCOMPARE(f.environment.settings->value("Words/dictDir").toString(), f.folder.path());
    // Five files were added; the expected count of 4 leaves the empty a0.txt out.
    QCOMPARE(f.words->lineEditDictsCount->text(), QStringLiteral("4"));
    QCOMPARE(f.words->lineEditForwardCount->text(), QStringLiteral("20000"));

    // Nothing given while it loaded was taken.
    QVERIFY(during);
    QCOMPARE(boxShown, delay == 0);
    QCOMPARE(boxStays, delay == 0);
    QCOMPARE(startedDuring, 0);
    QVERIFY(visibleDuring);
    QVERIFY(d->isVisible());
    // The 7 typed during the load did not reach the size field.
    QVERIFY(f.words->lineEditKolvo->text().isEmpty());
    // One question (for the start button) and one folder dialog, the first load's.
    int folderDialogs = 0;
    int questions = 0;
    for (const ModalAnswerer::Seen &seen : std::as_const(answerer.seen)) {
        folderDialogs += seen.className == QLatin1String("FolderDialog") ? 1 : 0;
        questions += seen.title == QStringLiteral("Информация") ? 1 : 0;
    }
    QCOMPARE(folderDialogs, 1);
    // A start button with no words asks one question, titled "Информация", which the answerer
    // closes with its first button; the folder button asks none.
    QCOMPARE(questions, fromStartButton ? 1 : 0);
    // The start button that began it all starts its exercise once the words are there.
    QCOMPARE(selectStarted.size(), fromStartButton ? 1 : 0);
    QCOMPARE(rememberStarted.size(), 0);
    QCOMPARE(writeStarted.size(), 0);
    // When the load came from the choice start button, the trainer ends on the choice tab.
    QCOMPARE(d->tabWidget->currentIndex(), fromStartButton ? 1 : 0);
}

// The folder of the last session is read when the trainer first shows, with the progress box a
// long load shows, and only once.
void TestLexDrill::lastFolderShowsTheProgressOfALongLoad()
{
    TemporaryEnvironment environment;
    DictionaryFolder folder;
    for (int file = 1; file <= 4; ++file) {
        QByteArray bytes;
        for (int line = 0; line < 5000; ++line)
            bytes += "w" + QByteArray::number(file) + "_" + QByteArray::number(line) + "\tx\n";
        folder.add(QStringLiteral("%1.txt").arg(file), bytes);
    }
    // The folder is stored as the last session's before the dialog exists, so the first show has
    // something to read.
    environment.environment.settings->setValue("Words/dictDir", folder.path());
    LexDrill d(&environment.environmentPointer, &environment.tablePointer);
    bool boxShown = false;
    QTimer tick;
    // The tick records whether a visible progress box was ever the active modal window.
    connect(&tick, &QTimer::timeout, &d, [&] {
        QWidget *box = QApplication::activeModalWidget();
        boxShown = boxShown || (qobject_cast<QProgressDialog *>(box) && box->isVisible());
    });
    tick.start(0);
    const int oldDelay = Words::progressDelayMs;
    const int oldInterval = Words::eventIntervalMs;
    Words::progressDelayMs = 0;
    Words::eventIntervalMs = 0;
    QSignalSpy reloaded(d.words, &Words::reloaded);
    d.show();
    // Right after show nothing is loaded yet. The load runs later from the event loop, and
    // QTRY_COMPARE waits for its reloaded signal.
    QVERIFY(d.words->wordsForward.isEmpty());
    QTRY_COMPARE(reloaded.size(), 1);
    Words::progressDelayMs = oldDelay;
    Words::eventIntervalMs = oldInterval;
    QVERIFY(boxShown);
    QCOMPARE(d.words->wordsForward.size(), 20000);
    QCOMPARE(d.words->lineEditDir->text(), folder.path());
    // Shown again, it reads nothing again.
    d.hide();
    d.show();
    // The 50 ms wait leaves time for a second load, which must not come.
    QTest::qWait(50);
    QCOMPARE(reloaded.size(), 1);
}

// Up and Down move the focus on every page, scrolled or not, and a scrolled page shows the control
// that has the focus.
void TestLexDrill::arrowsMoveTheFocusAndThePageFollows()
{
    TrainerFixture f;
    QVERIFY(f.active);
    f.load("a\tx\nb\ty\nc\tz\n");
    LexDrill *d = f.dialog.get();
    // Each page is a QScrollArea. A control counts as shown when its rectangle, mapped into the
    // current page's viewport, lies wholly inside that viewport.
    const auto shown = [d](QWidget *control) {
        auto *area = qobject_cast<QScrollArea *>(d->tabWidget->currentWidget());
        const QRect rect(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        return area->viewport()->rect().contains(rect);
    };
    // At 320 × 240 the pages must scroll; 800 × 600 checks the unscrolled case.
    for (const QSize &size : {QSize(800, 600), QSize(320, 240)}) {
        d->resize(size);
        d->tabWidget->setCurrentIndex(0);
        f.words->lineEditKolvo->setFocus();
        QVERIFY(shown(f.words->lineEditKolvo));
        // The focus order on the settings page is the size field, then the list button, then the
        // refresh button, and Up goes back one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.words->buttonLearnShow);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), f.words->buttonRefresh);
        QVERIFY(shown(f.words->buttonRefresh));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), f.words->buttonLearnShow);
        QVERIFY(shown(f.words->buttonLearnShow));

        d->wordsSelect->buttonStart->click();
        d->wordsSelect->buttonWords.value(0)->setFocus();
        // Down steps through choice buttons 1 to 4 from button 0, and each one must be scrolled
        // into view.
        for (int key = 1; key < 5; ++key) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), d->wordsSelect->buttonWords.value(key));
            QVERIFY(shown(d->wordsSelect->buttonWords.value(key)));
        }
    }
}

// The slot bodies below come after the moc include. This still compiles and links, because the
// generated code needs only the declarations in the class.
MEMORANT_TEST_MAIN(TestLexDrill)
#include "tst_lexdrill.moc"

// The statistics button shows the answers given so far, the ones of a pass still under way too.
void TestLexDrill::statisticsCountTheAnswersOfThePassUnderWay()
{
    TrainerFixture f;
    QVERIFY(f.active);
    // Russian is chosen in the settings, and the statistics window's locale must follow it.
    f.environment.settings->setValue(SettingKeys::language.path, QStringLiteral("ru"));
    QTemporaryDir data;
    f.words->openHistory(data.filePath(QStringLiteral("history.sqlite")));
    f.load("a\tx\nb\ty\nc\tz\n");
    f.dialog->wordsSelect->buttonStart->click();
    AnswerDriver driver(f.dialog.get());
    driver.answer(false);
    driver.answer(true); // a: missed, then right: two answers
    driver.answer(true); // b: right at once
    QVERIFY(driver.running());

    f.dialog->buttonStatistics->click();
    StatisticsWindow *window = f.dialog->statisticsWindow;
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // The desktop of the tests has the C locale, and the language chosen is Russian: Russian
    // dates.
    QCOMPARE(window->locale().language(), QLocale::Russian);
    const auto shown = [window](const char *name) {
        auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(none)");
    };
    // The count may arrive after the window shows, hence the wait. a answered twice and b once
    // make 3.
    QTRY_COMPARE_WITH_TIMEOUT(shown("answersCount"), QStringLiteral("3"), windowTimeoutMs);
    QCOMPARE(shown("box1Count"), QStringLiteral("1"));
    QCOMPARE(shown("box2Count"), QStringLiteral("1"));
    // The exercise goes on where it was.
    QVERIFY(driver.running());
    QCOMPARE(f.current()->word, QStringLiteral("c"));

    // Opened again, the same window shows the answers since.
    driver.answer(true);
    f.dialog->buttonStatistics->click();
    // A second press reuses the window already open.
    QCOMPARE(f.dialog->statisticsWindow, window);
    QTRY_COMPARE_WITH_TIMEOUT(shown("answersCount"), QStringLiteral("4"), windowTimeoutMs);
    QCOMPARE(shown("box2Count"), QStringLiteral("2"));
    window->close();
}

// While another program holds the history, the statistics come up without the window waiting
// for the database, with the answers that are stored; the ones waiting follow once it lets go.
void TestLexDrill::statisticsWhileAnotherProgramWrites()
{
    TrainerFixture f;
    QVERIFY(f.active);
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("history.sqlite"));
    AnswerHistory *history = f.words->history;
    // A 50 ms busy timeout keeps any wait short while another connection holds the database.
    history->setBusyTimeout(50);
    f.words->openHistory(path);
    f.load("a\tx\nb\ty\nc\tz\n");
    f.dialog->wordsSelect->buttonStart->click();
    AnswerDriver driver(f.dialog.get());
    driver.answer(false);
    driver.answer(true); // a: missed, then right
    driver.answer(true); // b
    driver.answer(true); // c: the pass is over and written
    const qint64 today = AnswerHistory::dayOf(history->now());
    // Three words, with a missed once, give four answers stored for today once the pass is
    // written.
    QTRY_COMPARE_WITH_TIMEOUT(HistoryStatistics::read(path, today).answers, 4, windowTimeoutMs);

    // DatabaseHolder holds the file from a connection of its own, as another program would.
    DatabaseHolder other(path);
    QVERIFY(other.held());
    driver.answer(true); // a again, waiting to be written
    // waits() is unchanged after the click, so opening the statistics did not wait on the
    // database.
    const int waits = history->waits();
    f.dialog->buttonStatistics->click();
    QCOMPARE(history->waits(), waits);
    StatisticsWindow *window = f.dialog->statisticsWindow;
    QVERIFY(window && window->isVisible());
    auto *message = window->findChild<QLabel *>(QStringLiteral("message"));
    auto *answers = window->findChild<QLabel *>(QStringLiteral("answersCount"));
    QVERIFY(message && answers);
    // The window first says it is reading. Once the message hides, it shows the 4 stored answers,
    // not the fifth one still waiting.
    QCOMPARE(message->text(), QStringLiteral("Чтение истории ответов..."));
    QTRY_VERIFY_WITH_TIMEOUT(message->isHidden(), windowTimeoutMs);
    QCOMPARE(answers->text(), QStringLiteral("4"));
    QVERIFY(driver.running());

    // After the release, opening again shows 5, still without waiting.
    QVERIFY(other.release());
    f.dialog->buttonStatistics->click();
    QTRY_COMPARE_WITH_TIMEOUT(answers->text(), QStringLiteral("5"), windowTimeoutMs);
    QCOMPARE(history->waits(), waits);
    window->close();
}

// Answers of a pass left half-way are written when the trainer is closed, without waiting for
// the end of the program.
void TestLexDrill::closingWritesThePassUnderWay()
{
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("history.sqlite"));
    TrainerFixture f;
    QVERIFY(f.active);
    f.words->openHistory(path);
    f.load("a\tx\nb\ty\nc\tz\n");
    f.dialog->wordsSelect->buttonStart->click();
    AnswerDriver driver(f.dialog.get());
    // Two right answers in a pass of three words leave the pass half-way.
    driver.answer(true);
    driver.answer(true);
    QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    QVERIFY(!f.dialog->isVisible());
    // The answers are read by today's Julian day, waiting up to windowTimeoutMs for the two
    // answers to reach the file.
    QTRY_COMPARE_WITH_TIMEOUT(
        HistoryStatistics::read(path, QDate::currentDate().toJulianDay()).answers, 2,
        windowTimeoutMs);
}
