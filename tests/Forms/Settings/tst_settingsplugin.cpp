/*
 * Drives the settings dialog through the main window. It checks that the dialog shows what the
 * QSettings store for organisation "Memorant", application "tester" holds, that it settles odd
 * stored values, and that it writes the learner's edits back only on save. Each test seeds the
 * store, builds a Memorant window, opens the dialog through open() and reads widgets by object
 * name. Saving clicks the save button while a ModalAnswerer stands ready to press OK on the box
 * that follows. The static helpers store() and stored() reach the same store the program uses, and
 * init() resets it before every test.
 */
#include "environment.h"
#include "history/answerhistory.h"
#include "history/retentionforecast.h"
#include "historydata.h"
#include "hosttree.h"
#include "memorant.h"
#include "modalanswerer.h"
#include "news.h"
#include "stylefactory.h"
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyle>
#include <QtTest>

// QtTest fixture: QTest runs the private slots in declaration order with init() before each, and
// every _data slot feeds rows to the slot of the same name without the suffix.
class TestSettingsPlugin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void showsWhatIsStored();
    void noticeIsOnOnlyAtOne_data();
    void noticeIsOnOnlyAtOne();
    void noticeWordedAsInTheNewsDialog();
    void stylesOnOffer_data();
    void stylesOnOffer();
    void whenChangesCount();
    void desiredRetention_data();
    void desiredRetention();
    void retentionPreview_data();
    void retentionPreview();
    void retentionReachesTheTrainer_data();
    void retentionReachesTheTrainer();
    void saveTakesEffectAtNextStart();
    void cancelKeepsTheStore();
    void languageShown_data();
    void languageShown();
    void languageAtNextStart();
    void openLastFolder_data();
    void openLastFolder();
    void typingRules_data();
    void typingRules();
    void speechChoices();

private:
    // Helpers that open a fresh QSettings on the program's store for each read or write, so a test
    // can seed a key before a window exists and check it after a save.
    static void store(const QString &key, const QVariant &value);
    static QVariant stored(const QString &key);
    static QPushButton *buttonWithText(QWidget *parent, const QString &text);
    void open(Memorant &window);
    // Set by open() from the window's settingsWindow; each test calls open() before it touches
    // this.
    QWidget *dialog = nullptr;
    // Staging tree rebuilt in init(); its settings name the user tester, the same name the store
    // helpers use as application name.
    std::unique_ptr<HostTree> tree;
};

// Runs before every test so each starts from a known store, font and style.
void TestSettingsPlugin::init()
{
    // Clearing first keeps a value stored by one test from reaching the next; only the keys seeded
    // below start present.
    QSettings(QStringLiteral("Memorant"), QStringLiteral("tester")).clear();
    store(QStringLiteral("fontName"), QStringLiteral("DejaVu Sans"));
    store(QStringLiteral("fontSize"), 11);
    // 0 keeps the program notice off, as showsWhatIsStored expects, while newsSiteNotice stays
    // absent and so reads as on.
    store(QStringLiteral("newsProgramNotice"), 0);
    // The style tests rely on this: a stored style that no factory makes leaves this one in use,
    // and the dialog then shows "Windows".
    QApplication::setStyle(QStringLiteral("Windows"));
    tree.reset(); // leaves the previous working directory before the new tree enters its own
    tree = std::make_unique<HostTree>();
    // The real plug-in from the staged tree.
    tree->writeSettings("userName tester calc c newsHost 127.0.0.1:1 mainDir " MEMORANT_STAGE_DIR
                        "/\n");
}

// Writes through a separate QSettings object; QSettings objects in one process that point at the
// same store see each other's changes, so the program's own objects read this value.
void TestSettingsPlugin::store(const QString &key, const QVariant &value)
{
    QSettings(QStringLiteral("Memorant"), QStringLiteral("tester")).setValue(key, value);
}

// Linear search over every push button under parent, returning the first whose caption matches
// exactly, or nullptr when none does; tests use it to find the save button by its Russian caption.
QPushButton *TestSettingsPlugin::buttonWithText(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Returns an invalid QVariant for an absent key, so toInt() then gives 0 and toString() an empty
// string.
QVariant TestSettingsPlugin::stored(const QString &key)
{
    return QSettings(QStringLiteral("Memorant"), QStringLiteral("tester")).value(key);
}

// Shows the main window, waits until it is exposed, then fires the settings action. The checks pin
// the dialog's class name and require it to sit visible inside an MDI sub-window frame.
void TestSettingsPlugin::open(Memorant &window)
{
    // Qualified with QWidget:: so the call goes to QWidget's own show rather than to any show that
    // Memorant declares or overrides.
    window.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    window.actionSettings->trigger();
    dialog = window.settingsWindow;
    QVERIFY(dialog);
    QCOMPARE(dialog->metaObject()->className(), "SettingsDialog");
    QVERIFY(qobject_cast<QMdiSubWindow *>(dialog->parentWidget()));
    QVERIFY(dialog->isVisible());
}

// With the values seeded in init(), every control starts from the store. Font name and size are as
// seeded, the program notice is off because it holds 0, and the site notice is on because its key
// is absent.
void TestSettingsPlugin::showsWhatIsStored()
{
    Memorant window;
    open(window);
    QCOMPARE(dialog->findChild<QComboBox *>("comboFontName")->currentText(), "DejaVu Sans");
    QCOMPARE(dialog->findChild<QSpinBox *>("spinFontSize")->value(), 11);
    // The default name, which no factory makes, leaves the style in use, and that is shown.
    QCOMPARE(dialog->findChild<QComboBox *>("comboStyleName")->currentText(), "Windows");
    QVERIFY(!dialog->findChild<QCheckBox *>("checkProgramNotice")->isChecked());
    QVERIFY(dialog->findChild<QCheckBox *>("checkSiteNotice")->isChecked());

    // The painted styles are on offer.
    auto *styles = dialog->findChild<QComboBox *>("comboStyleName");
    // The two painted styles and the toolkit's Fusion must all be in the list, whatever style is
    // in use.
    QVERIFY(styles->findText(QStringLiteral("NorwegianWood")) >= 0);
    QVERIFY(styles->findText(QStringLiteral("Ice")) >= 0);
    QVERIFY(styles->findText(QStringLiteral("Fusion")) >= 0);
}

// Stored newsSiteNotice values and whether the box should be checked: only the integer 1 and a
// missing key count as on.
void TestSettingsPlugin::noticeIsOnOnlyAtOne_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("on");
    QTest::addRow("absent") << QVariant() << true;
    QTest::addRow("1") << QVariant(1) << true;
    QTest::addRow("0") << QVariant(0) << false;
    QTest::addRow("2") << QVariant(2) << false;
    QTest::addRow("-1") << QVariant(-1) << false;
    // A string that is no number must not be read as true.
    QTest::addRow("not a number") << QVariant(QStringLiteral("yes")) << false;
}

void TestSettingsPlugin::noticeIsOnOnlyAtOne()
{
    QFETCH(QVariant, value);
    QFETCH(bool, on);
    // The news dialog and the news thread switch a kind of news on at 1 only; so does this one.
    QSettings(QStringLiteral("Memorant"), QStringLiteral("tester"))
        .remove(QStringLiteral("newsSiteNotice"));
    // An invalid QVariant stands for the absent key, which stays removed by the step above.
    if (value.isValid())
        store(QStringLiteral("newsSiteNotice"), value);
    Memorant window;
    open(window);
    // News is built on the window's environment so both dialogs read the same store, and each must
    // give the row's answer.
    News news(QString(), window.environment, &window);
    QCOMPARE(dialog->findChild<QCheckBox *>("checkSiteNotice")->isChecked(), on);
    QCOMPARE(news.siteNoticeBox->isChecked(), on);
}

// Both dialogs must word their notice boxes identically; comparing the texts directly means a
// change to either one fails here.
void TestSettingsPlugin::noticeWordedAsInTheNewsDialog()
{
    Memorant window;
    open(window);
    News news(QString(), window.environment, &window);
    QCOMPARE(dialog->findChild<QCheckBox *>("checkProgramNotice")->text(),
             news.programNoticeBox->text());
    QCOMPARE(dialog->findChild<QCheckBox *>("checkSiteNotice")->text(), news.siteNoticeBox->text());
}

// Stored styleName values and the name the combo must then show, given that init() leaves
// "Windows" in use.
void TestSettingsPlugin::stylesOnOffer_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    // The style in use is "Windows" (see init).
    QTest::addRow("absent: the default, which no factory makes, keeps the style in use")
        << QVariant() << "Windows";
    // A name StyleFactory does not make behaves like an absent key.
    QTest::addRow("Plastique: the same") << QVariant("Plastique") << "Windows";
    QTest::addRow("empty") << QVariant("") << "Windows";
    QTest::addRow("the toolkit's own") << QVariant("Fusion") << "Fusion";
    // Toolkit style names match in any letter case and are shown in their own spelling.
    QTest::addRow("the toolkit's in another letter case") << QVariant("fusion") << "Fusion";
    QTest::addRow("wood") << QVariant("NorwegianWood") << "NorwegianWood";
    QTest::addRow("ice") << QVariant("Ice") << "Ice";
    // The painted styles match only as written, so "ice" falls back to the style in use.
    QTest::addRow("our own only as written") << QVariant("ice") << "Windows";
}

void TestSettingsPlugin::stylesOnOffer()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    if (value.isValid())
        store(QStringLiteral("styleName"), value);
    Memorant window;
    open(window);
    auto *styles = dialog->findChild<QComboBox *>("comboStyleName");
    QVERIFY(styles);
    // Nothing but the styles that the program can make.
    QStringList items;
    for (int i = 0; i < styles->count(); ++i)
        items << styles->itemText(i);
    QCOMPARE(items, StyleFactory::names());
    for (const QString &name : items)
        QVERIFY2(std::unique_ptr<QStyle>(StyleFactory::create(name)), qPrintable(name));
    QCOMPARE(styles->currentText(), shown);

    // Saving keeps the look the next start would have had anyway.
    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    buttonWithText(dialog, QStringLiteral("Сохранить"))->click();
    // Saving writes the shown name, so a stored name the program could not make is replaced by the
    // style that was in use.
    QCOMPARE(stored("styleName").toString(), shown);
}

void TestSettingsPlugin::whenChangesCount()
{
    // The host and the trainer read every setting of the dialog once at start-up but for
    // pronunciation, which the trainer reads at every word; each text says the same.
    Memorant window;
    open(window);
    // Only word-wrapped labels count as notes, which sets the three explanatory texts apart from
    // the field captions; they are compared in the order findChildren returns them.
    QStringList notes;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->wordWrap())
            notes << label->text();
    QCOMPARE(notes,
             (QStringList{"Шрифт, его размер, оформление, язык, новости и открытие последней папки "
                          "изменятся при следующем запуске программы.",
                          "Произношение изменится сразу после сохранения, со следующего слова.",
                          "Слово возвращается к повторению, когда вероятность вспомнить его "
                          "падает до этой доли. Чем она выше, тем больше повторений, зато меньше "
                          "забытых слов; чем ниже, тем реже повторения, но больше слов "
                          "забывается. Изменится при следующем выборе слов."}));
    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    buttonWithText(dialog, QStringLiteral("Сохранить"))->click();
    // Exactly one message box appears on save, and its wording must match in full.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text,
             QStringLiteral(
                 "Настройки сохранены. Произношение и ввод перевода изменятся со следующего слова, "
                 "доля вспоминаемых слов — при следующем выборе слов, остальное — при следующем "
                 "запуске программы."));
}

// Stored Words/desiredRetention values and the percentage the spin box must show.
void TestSettingsPlugin::desiredRetention_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("shown");
    QTest::addRow("absent") << QVariant() << 90;
    QTest::addRow("80") << QVariant(80) << 80;
    // Values outside 70 to 99 settle on the nearer bound: 10 gives 70 and 100 gives 99.
    QTest::addRow("below the range") << QVariant(10) << 70;
    QTest::addRow("above the range") << QVariant(100) << 99;
    // A string that is no number ends at the lower bound, 70, like any low value.
    QTest::addRow("no number") << QVariant(QStringLiteral("много")) << 70;
}

// The share of words the learner wants to still know: 70 to 99 per cent, 90 unless chosen.
void TestSettingsPlugin::desiredRetention()
{
    QFETCH(QVariant, value);
    QFETCH(int, shown);
    if (value.isValid())
        store(QStringLiteral("Words/desiredRetention"), value);
    Memorant window;
    open(window);
    auto *spin = dialog->findChild<QSpinBox *>("spinRetention");
    QVERIFY(spin);
    QCOMPARE(spin->value(), shown);
    QCOMPARE(spin->suffix(), QStringLiteral(" %"));
    // Moves to a value other than the one shown, 95 when 99 is shown and 99 otherwise, so the
    // saved value proves the edit was written and not the loaded value echoed.
    spin->setValue(shown == 99 ? 95 : 99);
    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    buttonWithText(dialog, QStringLiteral("Сохранить"))->click();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(stored("Words/desiredRetention").toInt(), shown == 99 ? 95 : 99);
}

// Which answer history to lay down and the preview text expected; "counted" marks the row whose
// text is computed from the history itself.
void TestSettingsPlugin::retentionPreview_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<QString>("shown");

    const QString counted = QStringLiteral("counted");
    QTest::addRow("the learner's words") << "words" << counted;
    QTest::addRow("no history") << "none"
                                << "Повторений за 30 дней: ответов ещё нет";
    QTest::addRow("a history without words") << "empty"
                                             << "Повторений за 30 дней: ответов ещё нет";
    // A file of arbitrary bytes makes reading fail, and that failure has its own message.
    QTest::addRow("a history that is no database")
        << "garbage"
        << "Повторений за 30 дней: историю ответов не удалось прочитать";
}

// What a desired retention would do, from the learner's own words, as the spin box moves and
// before anything is saved.
void TestSettingsPlugin::retentionPreview()
{
    QFETCH(QString, history);
    QFETCH(QString, shown);
    // Uses AnswerHistory's own day numbering so the seeded review days and the forecast read below
    // count days alike.
    const qint64 today = AnswerHistory::dayOf(QDateTime::currentDateTime());
    const QString path = AnswerHistory::dataFolder() + QLatin1Char('/') +
                         AnswerHistory::fileName(QStringLiteral("tester"));
    QVERIFY(QDir().mkpath(AnswerHistory::dataFolder()));
    // Removing the file first makes the "none" row mean no file at all and keeps earlier runs out.
    QFile::remove(path);
    if (history == QLatin1String("words")) {
        // Words answered on the days before, remembered for a day to two months.
        QList<HistoryData::Review> reviews;
        // Stability rises with i, times a factor that cycles 1, 2, 3. For example, i=0 gives 0.5,
        // i=1 gives 2, i=2 gives 4.5, i=38 gives 58.5 and i=39 gives 20. Last-review days go back
        // 0 to 8 days, each word falls due the day after, and directions alternate.
        for (int i = 0; i < 40; ++i) {
            HistoryData::Review review;
            review.word = QStringLiteral("word%1").arg(i);
            review.direction = i % 2;
            review.stability = 0.5 * (i + 1) * (i % 3 + 1);
            review.difficulty = 5;
            review.last = today - i % 9;
            review.box = MemoryModel::boxOf(review.stability);
            review.due = review.last + 1;
            reviews << review;
        }
        // An empty string from write means it succeeded.
        QCOMPARE(HistoryData::write(path, {}, reviews), QString());
    } else if (history == QLatin1String("empty")) {
        QCOMPARE(HistoryData::write(path, {}, {}), QString());
    } else if (history == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    // 85 is the saved value that the later spin values are compared against.
    store(QStringLiteral("Words/desiredRetention"), 85);

    Memorant window;
    open(window);
    auto *preview = dialog->findChild<QLabel *>(QStringLiteral("retentionPreview"));
    auto *spin = dialog->findChild<QSpinBox *>(QStringLiteral("spinRetention"));
    QVERIFY(preview && spin);
    // Reads the label afresh at each call, so QTRY_COMPARE sees updates made after the dialog
    // opens.
    const auto text = [&preview] { return preview->text(); };
    // For the rows without countable answers the message must stay put when the spin box moves and
    // the label must be visible.
    if (shown != QLatin1String("counted")) {
        QTRY_COMPARE(text(), shown);
        spin->setValue(95);
        QCOMPARE(text(), shown);
        QVERIFY(preview->isVisible());
        return;
    }
    // The expected numbers come from reading the same file with RetentionForecast, so the test
    // checks how the dialog shows the forecast rather than the forecast's arithmetic.
    const RetentionForecast forecast = RetentionForecast::read(path, today);
    QCOMPARE(forecast.words(), 40);
    const auto at = [&forecast](int percent) {
        return QString::number(forecast.reviews(percent / 100.0));
    };
    // Guards the premise that a higher target costs more reviews, so the arrow texts below really
    // differ.
    QVERIFY(forecast.reviews(0.80) < forecast.reviews(0.95));
    // QTRY_COMPARE polls, so the preview may be filled in a little after the dialog appears.
    QTRY_COMPARE(text(), QStringLiteral("Повторений за 30 дней: ") + at(85));
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->textFormat(), Qt::PlainText);
    // Away from the saved 85 the preview shows the saved count, an arrow and the new count; back
    // at 85 it drops to the single number.
    spin->setValue(80);
    QCOMPARE(text(), QStringLiteral("Повторений за 30 дней: %1 → %2").arg(at(85), at(80)));
    spin->setValue(95);
    QCOMPARE(text(), QStringLiteral("Повторений за 30 дней: %1 → %2").arg(at(85), at(95)));
    spin->setValue(85);
    QCOMPARE(text(), QStringLiteral("Повторений за 30 дней: ") + at(85));
    // Nothing is saved until the learner saves.
    QCOMPARE(stored(QStringLiteral("Words/desiredRetention")).toInt(), 85);
}

// Stored values and the fraction the running trainer's history must hold after a save.
void TestSettingsPlugin::retentionReachesTheTrainer_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("retention");
    QTest::addRow("80") << QVariant(80) << 0.80;
    QTest::addRow("the lowest") << QVariant(70) << 0.70;
    QTest::addRow("the highest") << QVariant(99) << 0.99;
    // Out-of-range and non-numeric values arrive inside 0.70 to 0.99: 0 and 69 give 0.70, and 100
    // and 1000 give 0.99.
    QTest::addRow("0") << QVariant(0) << 0.70;
    QTest::addRow("69") << QVariant(69) << 0.70;
    QTest::addRow("100") << QVariant(100) << 0.99;
    QTest::addRow("1000") << QVariant(1000) << 0.99;
    QTest::addRow("no number") << QVariant(QStringLiteral("много")) << 0.70;
}

// Saving in the dialog hands the desired retention to the running trainer's history at once,
// within the range; the trainer does not read the store behind the dialog's back.
void TestSettingsPlugin::retentionReachesTheTrainer()
{
    QFETCH(QVariant, value);
    QFETCH(double, retention);
    Memorant window;
    window.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    // Opening the trainer creates the AnswerHistory that the save must update; it is found by
    // class name among the trainer window's descendants and read through its desiredRetention
    // property.
    window.actionLexDrill->trigger();
    QVERIFY(window.lexDrillWindow);
    QObject *history = nullptr;
    for (QObject *child : window.lexDrillWindow->findChildren<QObject *>())
        if (qstrcmp(child->metaObject()->className(), "AnswerHistory") == 0)
            history = child;
    QVERIFY(history);
    // 0.90 while the key is absent, since init() cleared the store.
    QCOMPARE(history->property("desiredRetention").toDouble(), 0.90);
    store(QStringLiteral("Words/desiredRetention"), value);
    QCOMPARE(history->property("desiredRetention").toDouble(), 0.90);

    open(window);
    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    buttonWithText(dialog, QStringLiteral("Сохранить"))->click();
    QCOMPARE(answerer.seen.size(), 1);
    // The save hands the dialog's settled percentage to the history as a fraction: 80 arrives as
    // 0.80 and 69 as 0.70.
    QCOMPARE(history->property("desiredRetention").toDouble(), retention);
}

// Edits four controls and saves. The store must change while the running application keeps its
// font and style until a new Memorant is built.
void TestSettingsPlugin::saveTakesEffectAtNextStart()
{
    {
        Memorant window;
        open(window);
        dialog->findChild<QSpinBox *>("spinFontSize")->setValue(17);
        dialog->findChild<QComboBox *>("comboStyleName")->setCurrentText(QStringLiteral("Fusion"));
        dialog->findChild<QCheckBox *>("checkSiteNotice")->setChecked(false);
        dialog->findChild<QCheckBox *>("checkProgramNotice")->setChecked(true);

        ModalAnswerer answerer;
        answerer.pressButton(QStringLiteral("OK"));
        QPushButton *save = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Сохранить"))
                save = button;
        QVERIFY(save);
        save->click();
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Информация"));
        QVERIFY(answerer.seen[0].text.contains(QStringLiteral("при следующем запуске")));
        QVERIFY(!dialog->isVisible());
        // The MDI sub-window frame must hide along with the dialog, or an empty frame would stay
        // in the area.
        QVERIFY(!dialog->parentWidget()->isVisible()); // its frame goes too

        QCOMPARE(stored("fontSize").toInt(), 17);
        QCOMPARE(stored("fontName").toString(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(stored("styleName").toString(), QStringLiteral("Fusion"));
        QCOMPARE(stored("newsProgramNotice").toInt(), 1);
        QCOMPARE(stored("newsSiteNotice").toInt(), 0);
        // Nothing changes in the running program.
        QCOMPARE(QApplication::font().pointSize(), 11);
        // QStyle::name() gives the lower-case key, hence "windows" here against "Windows" in the
        // combo.
        QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
    }
    // Building a Memorant applies the stored font and style to the whole application, as the next
    // start would.
    Memorant next;
    QCOMPARE(QApplication::font().pointSize(), 17);
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
}

// Cancel closes without writing anything, and reopening reuses the same dialog object but reloads
// its controls from the store.
void TestSettingsPlugin::cancelKeepsTheStore()
{
    Memorant window;
    open(window);
    auto *size = dialog->findChild<QSpinBox *>("spinFontSize");
    size->setValue(30);
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Отмена"))
            button->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(stored("fontSize").toInt(), 11);

    // Opened again, it shows the store, not the abandoned edit, in the same window.
    QWidget *first = dialog;
    // The same widget must come back, and size still points into it, so its value shows whether
    // the controls were reloaded.
    window.doSettings();
    QCOMPARE(window.settingsWindow, first);
    QVERIFY(first->isVisible());
    QCOMPARE(size->value(), 11);
}

// Stored language, the text the combo must show and how many items it must hold.
void TestSettingsPlugin::languageShown_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("items");
    QTest::addRow("absent: the desktop's") << QVariant() << "Как в системе" << 3;
    QTest::addRow("system") << QVariant("system") << "Как в системе" << 3;
    QTest::addRow("ru") << QVariant("ru") << "Русский" << 3;
    QTest::addRow("en") << QVariant("en") << "English" << 3;
    // A stored code with no translation becomes an extra item named by the code itself, so the
    // count rises from 3 to 4, and saving keeps it.
    QTest::addRow("a language this version lacks is shown and kept") << QVariant("de") << "de" << 4;
}

void TestSettingsPlugin::languageShown()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(int, items);
    // A stored language shows at the next start, so the store is set for the second window.
    Memorant window;
    // Stored after the window is built, so only the dialog opened below reads the value.
    if (value.isValid())
        store(QStringLiteral("language"), value);
    open(window);
    auto *languages = dialog->findChild<QComboBox *>("comboLanguage");
    QVERIFY(languages);
    QCOMPARE(languages->currentText(), shown);
    QCOMPARE(languages->count(), items);
    QCOMPARE(languages->itemText(0), QStringLiteral("Как в системе"));

    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    buttonWithText(dialog, QStringLiteral("Сохранить"))->click();
    // An absent key is saved as "system", the value behind the first item.
    QCOMPARE(stored("language").toString(), value.isValid() ? value.toString() : "system");
}

// Each window ends before the next begins. The first keeps its Russian menu after saving English,
// the second starts in English, and after resetting to system the third is Russian again.
void TestSettingsPlugin::languageAtNextStart()
{
    {
        Memorant window;
        open(window);
        auto *languages = dialog->findChild<QComboBox *>("comboLanguage");
        // Selects by item data, so the check holds whatever the English item's caption is.
        languages->setCurrentIndex(languages->findData(QStringLiteral("en")));
        ModalAnswerer answerer;
        answerer.pressButton(QStringLiteral("OK"));
        buttonWithText(dialog, QStringLiteral("Сохранить"))->click();
        QCOMPARE(stored("language").toString(), QStringLiteral("en"));
        QCOMPARE(window.menuBar()->actions().first()->text(), QStringLiteral("&Файл"));
    }
    {
        Memorant next;
        QCOMPARE(next.menuBar()->actions().first()->text(), QStringLiteral("&File"));
    }
    // Back to the desktop's language, as every other test expects.
    store(QStringLiteral("language"), QStringLiteral("system"));
    Memorant last;
    QCOMPARE(last.menuBar()->actions().first()->text(), QStringLiteral("&Файл"));
}

// Stored Words/openLastFolder values and whether the box should be checked; a missing key means
// on.
void TestSettingsPlugin::openLastFolder_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("on");
    QTest::addRow("absent") << QVariant() << true;
    QTest::addRow("on") << QVariant(true) << true;
    QTest::addRow("off") << QVariant(false) << false;
}

void TestSettingsPlugin::openLastFolder()
{
    QFETCH(QVariant, value);
    QFETCH(bool, on);
    if (value.isValid())
        store(QStringLiteral("Words/openLastFolder"), value);
    Memorant window;
    open(window);
    auto *check = dialog->findChild<QCheckBox *>("checkOpenLastFolder");
    QVERIFY(check);
    QCOMPARE(check->text(), QStringLiteral("Открывать последнюю папку при запуске"));
    QCOMPARE(check->isChecked(), on);

    // Saved in the trainer's group, where the trainer reads it.
    check->setChecked(!on);
    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    buttonWithText(dialog, QStringLiteral("Сохранить"))->click();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(stored("Words/openLastFolder").toBool(), !on);
}

// Each row names a checkbox, its caption, its key under Typing/ and a value to seed; a missing key
// means off.
void TestSettingsPlugin::typingRules_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("on");
    const QString cases = QStringLiteral("Не различать заглавные и строчные буквы");
    const QString yo = QStringLiteral("Считать е и ё одной буквой");
    const QString spaces = QStringLiteral("Не учитывать пробелы в начале и в конце");
    QTest::addRow("letter case, absent: off")
        << "checkIgnoreCase" << cases << "Typing/ignoreCase" << QVariant() << false;
    QTest::addRow("letter case, on")
        << "checkIgnoreCase" << cases << "Typing/ignoreCase" << QVariant(true) << true;
    QTest::addRow("е and ё, absent: off")
        << "checkYoAsYe" << yo << "Typing/yoAsYe" << QVariant() << false;
    QTest::addRow("е and ё, on") << "checkYoAsYe" << yo << "Typing/yoAsYe" << QVariant(true)
                                 << true;
    QTest::addRow("spaces, absent: off")
        << "checkTrimSpaces" << spaces << "Typing/trimSpaces" << QVariant() << false;
    QTest::addRow("spaces, on") << "checkTrimSpaces" << spaces << "Typing/trimSpaces"
                                << QVariant(true) << true;
}

// The rules of the typing exercise: each off unless the learner turns it on.
void TestSettingsPlugin::typingRules()
{
    QFETCH(QString, check);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, on);
    if (value.isValid())
        store(key, value);
    Memorant window;
    open(window);
    auto *box = dialog->findChild<QCheckBox *>(check);
    QVERIFY(box);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->isChecked(), on);
    // Flipped before saving, so the stored value must be the opposite of the loaded one.
    box->setChecked(!on);
    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    buttonWithText(dialog, QStringLiteral("Сохранить"))->click();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(stored(key).toBool(), !on);
}

void TestSettingsPlugin::speechChoices()
{
    // One voice that is expected among the installed ones and one that is not; the second must
    // survive in the combo.
    store(QStringLiteral("Speech/translationsVoice"), QStringLiteral("Russian"));
    store(QStringLiteral("Speech/wordsVoice"), QStringLiteral("Gone Voice"));
    Memorant window;
    open(window);
    auto *on = dialog->findChild<QCheckBox *>("checkSpeech");
    auto *words = dialog->findChild<QComboBox *>("comboWordsVoice");
    auto *translations = dialog->findChild<QComboBox *>("comboTranslationsVoice");
    QVERIFY(on && words && translations);
    // Absent means on.
    QVERIFY(on->isChecked());
    QVERIFY(words->isEnabled());
    // Automatic, off, then the installed voices.
    QCOMPARE(translations->itemText(0), QStringLiteral("автоматически"));
    QCOMPARE(translations->itemData(0).toString(), QStringLiteral("auto"));
    QCOMPARE(translations->itemText(1), QStringLiteral("не произносить"));
    QCOMPARE(translations->itemData(1).toString(), QStringLiteral("off"));
    // Installed voices follow the two fixed items, so any of them sits at an index above 1.
    QVERIFY(translations->findData(QStringLiteral("English (Great Britain)")) > 1);
    QCOMPARE(translations->currentData().toString(), QStringLiteral("Russian"));
    // A voice no longer installed is shown, not replaced.
    QCOMPARE(words->currentData().toString(), QStringLiteral("Gone Voice"));

    // Turning speech off disables both voice combos, and turning it on enables them again.
    on->setChecked(false);
    QVERIFY(!words->isEnabled());
    QVERIFY(!translations->isEnabled());
    on->setChecked(true);
    words->setCurrentIndex(words->findData(QStringLiteral("off")));
    translations->setCurrentIndex(0);
    // Speech is switched off again after the voices are chosen, so the save must write the voice
    // choices even while speech is off.
    on->setChecked(false);
    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    buttonWithText(dialog, QStringLiteral("Сохранить"))->click();
    QCOMPARE(answerer.seen.size(), 1);
    // Written to the store the trainer reads at every word.
    QSettings *settings = window.environment->settings;
    QCOMPARE(settings->value(QStringLiteral("Speech/speechOn")).toInt(), 0);
    QCOMPARE(settings->value(QStringLiteral("Speech/wordsVoice")).toString(), "off");
    QCOMPARE(settings->value(QStringLiteral("Speech/translationsVoice")).toString(), "auto");
    QCOMPARE(stored("Speech/speechOn").toInt(), 0);
}

MEMORANT_TEST_MAIN(TestSettingsPlugin)
#include "tst_settingsplugin.moc"
