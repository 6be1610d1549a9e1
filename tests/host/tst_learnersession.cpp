/*
 * Drives the real program as a learner would, checking what its trainer shows and how it answers
 * keys and clicks. Before each test, init stages a fresh host tree and a clean settings store. A
 * test may change the store, then call start() to build the main window and find the trainer and
 * its tab widget. It then usually calls load() to read a dictionary folder through the folder
 * dialog, and goes on with button(), answer() and the page accessors. The checks cover status
 * lines, answer marks, near misses, tab keys, the restart shortcut, loading the last folder,
 * layout at several sizes and styles, the word's font, and the trainer's frame after the settings
 * dialog. cleanup destroys the window before the store and the tree it reads from.
 */
#include "dictionaryfolder.h"
#include "hosttree.h"
#include "memorant.h"
#include "modalanswerer.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include <climits>
#include <memory>
#include <tuple>

// A learner's session in the real program: the host on the staged tree with the real trainer in
// its workspace, driven through the widgets as a learner sees them.
class TestLearnerSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before each test function and each data row, and cleanup after it, so
    // every test starts with a new tree and a cleared store.
    void init();
    void cleanup();
    void focusAtStart();
    void statusLine_data();
    void statusLine();
    void wrongChoiceIsMarked();
    void nearMisses_data();
    void nearMisses();
    void tabsByKeys_data();
    void tabsByKeys();
    void restartShortcut();
    void lastFolderAtStart_data();
    void lastFolderAtStart();
    void everyControlReachable_data();
    void everyControlReachable();
    void wordStandsOut_data();
    void trainerAfterTheSettings_data();
    void trainerAfterTheSettings();
    void wordStandsOut();

private:
    // The program started with what the store holds; false when it did not come up.
    bool start();
    // Reads folder through " Обзор ... " and asks the words in dictionary order.
    void load(const QString &folder);
    // Tab 0 is the folder page; tabs 1, 2 and 3 are the exercises started by " Выбрать ", "
    // Вспомнить " and " Написать ", as the starts lists below map them.
    QWidget *page(int tab) const { return tabs->widget(tab); }
    // Among buttons with this exact text, a visible one is preferred; nullptr when none has it.
    QPushButton *button(const QString &text) const;
    QList<QPushButton *> answers() const;
    // nullptr when the page has no child of that object name, so tests check it before reading the
    // text.
    QLabel *status(int tab) const { return page(tab)->findChild<QLabel *>("labelStatus"); }
    // The first line edit on the page holds the asked word; value(0) gives nullptr if the page has
    // none.
    QLineEdit *wordLine(int tab) const { return page(tab)->findChildren<QLineEdit *>().value(0); }
    // On the typing page the second line edit is the one the learner types into.
    QLineEdit *answerField() const { return page(3)->findChildren<QLineEdit *>().value(1); }
    QTextBrowser *messages(int tab) const { return page(tab)->findChild<QTextBrowser *>(); }
    // Answers the word of the running exercise of the current tab, rightly or not.
    void answer(bool right);

    // Reset before a new one is made in init and destroyed last in cleanup.
    std::unique_ptr<HostTree> tree;
    std::unique_ptr<Memorant> window;
    // Parented to the test object but deleted explicitly in cleanup, so each test gets its own
    // store object.
    QSettings *store = nullptr;
    // Borrowed from the window; it becomes dangling once window is reset, which is why cleanup
    // clears it.
    QWidget *trainer = nullptr;
    QTabWidget *tabs = nullptr;
    DictionaryFolder folder;
    // Word to its right answer, used by answer() to pick or type the right or a wrong reply.
    QHash<QString, QString> translations;
};

namespace {
// Three tab-separated pairs whose words and answers match translations: a→x, b→y, c→z.
const QByteArray threeWords = "a\tx\nb\ty\nc\tz\n";
} // namespace

void TestLearnerSession::init()
{
    // Resetting first destroys the previous tree before the new one is built, so the two never
    // exist at once.
    tree.reset();
    tree = std::make_unique<HostTree>();
    tree->writeSettings("userName learner calc c newsHost 127.0.0.1:1 mainDir " MEMORANT_STAGE_DIR
                        "/\n");
    // A fresh store object is cleared so values written by an earlier test cannot change this one.
    store = new QSettings(QStringLiteral("Memorant"), QStringLiteral("learner"), this);
    store->clear();
    store->setValue("fontName", QStringLiteral("DejaVu Sans"));
    store->setValue("fontSize", 11);
    store->setValue("newsProgramNotice", 0);
    store->setValue("newsSiteNotice", 0);
    translations = {{"a", "x"}, {"b", "y"}, {"c", "z"}};
}

// The window goes first, while the store and tree it may still use at teardown exist.
void TestLearnerSession::cleanup()
{
    window.reset();
    trainer = nullptr;
    tabs = nullptr;
    delete store;
    store = nullptr;
    tree.reset();
}

bool TestLearnerSession::start()
{
    // Flushes what the test wrote so the program, reading the same settings when it starts, sees
    // it.
    store->sync();
    window = std::make_unique<Memorant>();
    window->show();
    trainer = window->lexDrillWindow;
    // A missing trainer or a window that never becomes active ends start() with false, which the
    // caller verifies.
    if (!trainer || !QTest::qWaitForWindowActive(window.get(), windowTimeoutMs))
        return false;
    // Null tabs turn into false, so a trainer without a tab widget also fails start().
    tabs = trainer->findChild<QTabWidget *>();
    return tabs;
}

void TestLearnerSession::load(const QString &path)
{
    // The answerer is set up before the click so that the modal folder dialog is answered with
    // path when it opens.
    ModalAnswerer answerer;
    answerer.chooseFolder(path);
    button(QStringLiteral(" Обзор ... "))->click();
    for (QRadioButton *radio : page(0)->findChildren<QRadioButton *>())
        if (radio->text() == QStringLiteral("В прямом направлении"))
            radio->click();
    // The offscreen platform leaves no window active when the folder dialog closes.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), windowTimeoutMs));
}

// The loop keeps the first match unless a later one is visible while the kept one is hidden. For
// example, hidden A then visible B gives B; visible A then visible B keeps A.
QPushButton *TestLearnerSession::button(const QString &text) const
{
    QPushButton *found = nullptr;
    for (QPushButton *b : trainer->findChildren<QPushButton *>())
        if (b->text() == text && (!found || (b->isVisible() && !found->isVisible())))
            found = b;
    return found;
}

QList<QPushButton *> TestLearnerSession::answers() const
{
    QList<QPushButton *> result;
    for (QPushButton *b : page(1)->findChildren<QPushButton *>())
        if (b->inherits("AnswerButton"))
            result << b;
    return result;
}

// The word comes from the current tab's word line. With no matching tab, or on tab 1 with no
// suitable button, nothing is sent.
void TestLearnerSession::answer(bool right)
{
    const QString word = wordLine(tabs->currentIndex())->text();
    const QString translation = translations.value(word);
    if (tabs->currentIndex() == 1) {
        for (QPushButton *b : answers()) {
            // For a right answer this clicks the button showing the translation; for a wrong one
            // it clicks the first button that does not.
            if ((b->text() == translation) == right) {
                b->click();
                return;
            }
        }
    } else if (tabs->currentIndex() == 2) {
        // In recall, Return marks the word as known and Space asks to repeat it, as the status
        // lines in statusLine_data spell out.
        QTest::keyClick(trainer, right ? Qt::Key_Return : Qt::Key_Space);
    } else if (tabs->currentIndex() == 3) {
        // "?" stands for any reply that is not the translation.
        answerField()->setText(right ? translation : QStringLiteral("?"));
        QTest::keyClick(answerField(), Qt::Key_Return);
    }
}

void TestLearnerSession::focusAtStart()
{
    QVERIFY(start());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // On failure the message names the class, text and parent of the widget that has the focus
    // instead.
    QVERIFY2(
        focus->property("text").toString() == QStringLiteral(" Обзор ... "),
        qPrintable(QStringLiteral("the focus is on %1 \"%2\" in %3")
                       .arg(focus->metaObject()->className(), focus->property("text").toString(),
                            focus->parentWidget()->metaObject()->className())));
    QVERIFY(trainer->isAncestorOf(focus));
    // Space presses it.
    ModalAnswerer answerer;
    // The folder dialog opened by Space is cancelled, so it records its class and closes.
    answerer.cancel();
    QTest::keyClick(focus, Qt::Key_Space);
    // QTRY waits because the dialog may open only after the key event has been processed.
    QTRY_COMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.at(0).className, QStringLiteral("FolderDialog"));
}

void TestLearnerSession::statusLine_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("expected");
    // Rows are named with "%s" so the name is not read as a format; fromUtf8 keeps the non-ASCII
    // expected text intact.
    const auto row = [](const char *name, const QStringList &steps, int tab, const char *line) {
        QTest::addRow("%s", name) << steps << tab << QString::fromUtf8(line);
    };
    row("before any exercise", {}, 1, "Enter — начать");
    row("choice, first word", {"choice"}, 1,
        "Слово 1 из 3 · круг 1 · 1–5 — выбрать ответ, Ctrl+P — произнести");
    row("choice, after a right answer", {"choice", "right"}, 1,
        "Верно · Слово 2 из 3 · круг 1 · 1–5 — выбрать ответ, Ctrl+P — произнести");
    // A wrong answer leaves word 1 in place and adds no "Верно" prefix.
    row("choice, after a wrong answer", {"choice", "wrong"}, 1,
        "Слово 1 из 3 · круг 1 · 1–5 — выбрать ответ, Ctrl+P — произнести");
    // Traced: the wrong answer keeps a; right on a, b and c ends pass 1, and only the missed word
    // comes back, so pass 2 shows word 1 of 1.
    row("choice, second pass", {"choice", "wrong", "right", "right", "right"}, 1,
        "Верно · Слово 1 из 1 · круг 2 · 1–5 — выбрать ответ, Ctrl+P — произнести");
    row("choice, the end", {"choice", "right", "right", "right"}, 1,
        "Верно · Упражнение закончено");
    // Six steps because each of the three words takes one Return to reveal and a second to mark it
    // known.
    row("recall, the end", {"recall", "right", "right", "right", "right", "right", "right"}, 2,
        "Упражнение закончено");
    row("recall, word shown", {"recall"}, 2,
        "Слово 1 из 3 · круг 1 · Enter или Пробел — посмотреть, Ctrl+P — произнести");
    row("recall, revealed", {"recall", "right"}, 2,
        "Слово 1 из 3 · круг 1 · Enter — знаю, Пробел — повторить, Ctrl+P — произнести");
    row("recall, next word", {"recall", "right", "right"}, 2,
        "Слово 2 из 3 · круг 1 · Enter или Пробел — посмотреть, Ctrl+P — произнести");
    row("typing, first word", {"typing"}, 3,
        "Слово 1 из 3 · круг 1 · Enter — проверить, Ctrl+P — произнести");
    row("typing, after a right answer", {"typing", "right"}, 3,
        "Верно · Слово 2 из 3 · круг 1 · Enter — проверить, Ctrl+P — произнести");
    row("typing, after a wrong answer", {"typing", "wrong"}, 3,
        "Слово 1 из 3 · круг 1 · Enter — проверить, Ctrl+P — произнести");
    // Starting recall puts the choice tab back to its start prompt.
    row("choice reset by the recall", {"choice", "recall"}, 1, "Enter — начать");
}

void TestLearnerSession::statusLine()
{
    QFETCH(QStringList, steps);
    QFETCH(int, tab);
    QFETCH(QString, expected);
    folder.add(QStringLiteral("d.txt"), threeWords);
    QVERIFY(start());
    load(folder.path());
    // Steps run in order: an exercise name presses its start button, anything else answers the
    // current word.
    for (const QString &step : steps) {
        if (step == QLatin1String("choice"))
            button(QStringLiteral(" Выбрать "))->click();
        else if (step == QLatin1String("recall"))
            button(QStringLiteral(" Вспомнить "))->click();
        else if (step == QLatin1String("typing"))
            button(QStringLiteral(" Написать "))->click();
        else
            answer(step == QLatin1String("right"));
    }
    QLabel *line = status(tab);
    QVERIFY(line);
    QCOMPARE(line->text(), expected);
    // The status of a tab that is not current is hidden with its page.
    QCOMPARE(line->isVisible(), tabs->currentIndex() == tab);
}

void TestLearnerSession::wrongChoiceIsMarked()
{
    folder.add(QStringLiteral("d.txt"), threeWords);
    QVERIFY(start());
    load(folder.path());
    button(QStringLiteral(" Выбрать "))->click();
    const QList<QPushButton *> buttons = answers();
    // Five answer buttons are shown even though the dictionary holds three words.
    QCOMPARE(buttons.size(), 5);
    QPushButton *right = nullptr;
    QPushButton *wrong = nullptr;
    for (QPushButton *b : buttons)
        (b->text() == QStringLiteral("x") ? right : wrong) = b;
    QVERIFY(right && wrong);
    // Captured before the click to prove the mark changes how the button is drawn, not only its
    // property.
    const QImage before = right->grab().toImage();
    // Shows the bold font comes with the mark and was not there before.
    const QFont plain = right->font();
    wrong->click();
    QCOMPARE(messages(1)->toPlainText(), QStringLiteral("Неверно\nПравильно - x"));
    // 0 no mark, 1 the right answer, 2 a wrong one.
    for (QPushButton *b : buttons)
        QCOMPARE(b->property("mark").toInt(), b == right ? 1 : b == wrong ? 2 : 0);
    QVERIFY(right->font().bold());
    QVERIFY(!plain.bold());
    QVERIFY(wrong->font().strikeOut());
    QVERIFY(right->grab().toImage() != before);
    // The same word waits for the right answer; pressing it goes on and the marks go.
    QCOMPARE(wordLine(1)->text(), QStringLiteral("a"));
    right->click();
    QCOMPARE(wordLine(1)->text(), QStringLiteral("b"));
    for (QPushButton *b : buttons) {
        QCOMPARE(b->property("mark").toInt(), 0);
        QVERIFY(!b->font().bold());
        QVERIFY(!b->font().strikeOut());
    }
}

void TestLearnerSession::nearMisses_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("message");
    // The dictionary entry a has two variants, "Дом" and "дача", separated by ';'.
    const QString wrongA = QStringLiteral("Неверно\nПравильно - Дом");
    QTest::addRow("letter case") << QStringList{"дом"} << "Заглавные и строчные буквы" << wrongA;
    // A miss by spaces shows the entry with its spaces.
    QTest::addRow("leading space") << QStringList{" Дом"} << "Лишние пробелы"
                                   << "Введено: ·Дом\n" + wrongA;
    QTest::addRow("trailing space") << QStringList{"Дом "} << "Лишние пробелы"
                                    << "Введено: Дом·\n" + wrongA;
    QTest::addRow("both") << QStringList{"  дОМ "} << "Лишние пробелы, заглавные и строчные буквы"
                          << "Введено: ··дОМ·\n" + wrongA;
    // The answer shown is the one nearly typed.
    QTest::addRow("the second variant") << QStringList{"ДАЧА"} << "Заглавные и строчные буквы"
                                        << QStringLiteral("Неверно\nПравильно - дача");
    // An entry that differs in letters, not only in case or spaces, gets no note.
    QTest::addRow("a real miss") << QStringList{"дым"} << "" << wrongA;
    // The first "Дом" is accepted as one variant and echoed as "Дом; "; "Дом " is near a variant
    // already given, so no note appears and the missing "дача" is shown.
    QTest::addRow("near a variant typed already")
        << QStringList{"Дом", "Дом "} << "" << QStringLiteral("Дом; \nНеверно\nПравильно - дача");
    // "Дача" differs from the missing variant only in case, so the case note appears after the
    // accepted "Дом".
    QTest::addRow("near the missing one after a right one")
        << QStringList{"Дом", "Дача"} << "Заглавные и строчные буквы"
        << QStringLiteral("Дом; \nНеверно\nПравильно - дача");
}

void TestLearnerSession::nearMisses()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, note);
    QFETCH(QString, message);
    folder.add(QStringLiteral("d.txt"), QStringLiteral("a\tДом;дача\nb\ty\n").toUtf8());
    QVERIFY(start());
    load(folder.path());
    button(QStringLiteral(" Написать "))->click();
    // Each entry is typed and confirmed with Return in turn, so earlier entries affect how the
    // last one is judged.
    for (const QString &entry : entries) {
        answerField()->setText(entry);
        QTest::keyClick(answerField(), Qt::Key_Return);
    }
    // Still wrong: the message area says what it always says, the word stays.
    QCOMPARE(messages(3)->toPlainText(), message);
    QCOMPARE(wordLine(3)->text(), QStringLiteral("a"));
    const QString where =
        QStringLiteral("Слово 1 из 2 · круг 1 · Enter — проверить, Ctrl+P — произнести");
    QVERIFY(status(3));
    // A note, when present, comes before the word's position, joined by " · ".
    QCOMPARE(status(3)->text(), note.isEmpty() ? where : note + QStringLiteral(" · ") + where);
    // The field keeps what was typed so the learner can correct it.
    QCOMPARE(answerField()->text(), entries.last());
}

void TestLearnerSession::tabsByKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Each list gives the current tab after each press in turn. For example, Ctrl+Tab from tab 0
    // runs 1, 2, 3 and wraps to 0.
    QTest::addColumn<QList<int>>("tabs"); // after each press, from the tab where focus is
    // Stored as int to fit the column type; tabsByKeys casts back to Qt::Key and the modifiers.
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::addRow("Ctrl+Tab from the folder button")
        << "folder" << int(Qt::Key_Tab) << ctrl << QList<int>{1, 2, 3, 0};
    QTest::addRow("Ctrl+Shift+Tab from the folder button")
        << "folder" << int(Qt::Key_Backtab) << ctrlShift << QList<int>{3, 2, 1, 0};
    QTest::addRow("Ctrl+PgDown from the folder button")
        << "folder" << int(Qt::Key_PageDown) << ctrl << QList<int>{1, 2};
    QTest::addRow("Ctrl+PgUp from the folder button")
        << "folder" << int(Qt::Key_PageUp) << ctrl << QList<int>{3, 2};
    QTest::addRow("Ctrl+Tab from the answer field")
        << "answer field" << int(Qt::Key_Tab) << ctrl << QList<int>{0, 1};
    QTest::addRow("Ctrl+Shift+Tab from the answer field")
        << "answer field" << int(Qt::Key_Backtab) << ctrlShift << QList<int>{2, 1};
    // From an answer button on tab 1, Ctrl+PgUp goes to 0 and then wraps to 3.
    QTest::addRow("Ctrl+PgUp from an answer button")
        << "answer button" << int(Qt::Key_PageUp) << ctrl << QList<int>{0, 3};
    QTest::addRow("Ctrl+Tab from the size field")
        << "size field" << int(Qt::Key_Tab) << ctrl << QList<int>{1};
}

void TestLearnerSession::tabsByKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // This local list shadows the member tabs, so the member is reached through this-> below.
    QFETCH(QList<int>, tabs);
    folder.add(QStringLiteral("d.txt"), threeWords);
    QVERIFY(start());
    load(folder.path());
    if (focus == QLatin1String("folder")) {
        button(QStringLiteral(" Обзор ... "))->setFocus();
    } else if (focus == QLatin1String("answer field")) {
        button(QStringLiteral(" Написать "))->click();
        QCOMPARE(QApplication::focusWidget(), answerField());
    } else if (focus == QLatin1String("answer button")) {
        button(QStringLiteral(" Выбрать "))->click();
        answers().at(0)->setFocus();
    } else {
        // The last editable line edit on the folder page gets the focus.
        for (QLineEdit *edit : page(0)->findChildren<QLineEdit *>())
            if (!edit->isReadOnly())
                edit->setFocus();
    }
    // The focus must start inside the trainer, or the key presses below would go elsewhere.
    QVERIFY(trainer->isAncestorOf(QApplication::focusWidget()));
    for (int expected : tabs) {
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QCOMPARE(this->tabs->currentIndex(), expected);
        QVERIFY(trainer->isAncestorOf(QApplication::focusWidget()));
    }
    // Back on the typing tab of a running exercise, the answer field takes the keys again.
    if (focus == QLatin1String("answer field")) {
        // Four tabs make a cycle, so at most four Ctrl+Tab presses bring tab 3 back. After {0, 1},
        // two more reach 2 and then 3.
        for (int i = 0; i < 4 && this->tabs->currentIndex() != 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), answerField());
    }
}

void TestLearnerSession::restartShortcut()
{
    folder.add(QStringLiteral("d.txt"), threeWords);
    QVERIFY(start());
    load(folder.path());
    button(QStringLiteral(" Вспомнить "))->click();
    // The first Return reveals a and the second marks it known, which moves on to b.
    QTest::keyClick(trainer, Qt::Key_Return);
    QTest::keyClick(trainer, Qt::Key_Return);
    QCOMPARE(wordLine(2)->text(), QStringLiteral("b"));
    QPushButton *restart = nullptr;
    for (QPushButton *b : page(2)->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Начать сначала"))
            restart = b;
    QVERIFY(restart);
    QCOMPARE(restart->toolTip(), QStringLiteral("Начать упражнение сначала (Ctrl+R)"));
    QVERIFY(QApplication::focusWidget());
    // The shortcut is sent to whatever has the focus, not to the restart button, so it works
    // without pressing the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
    // QTRY allows the restart to be processed after the key event returns.
    QTRY_COMPARE(wordLine(2)->text(), QStringLiteral("a"));
    QVERIFY(status(2));
    QCOMPARE(status(2)->text(),
             QStringLiteral(
                 "Слово 1 из 3 · круг 1 · Enter или Пробел — посмотреть, Ctrl+P — произнести"));
}

void TestLearnerSession::lastFolderAtStart_data()
{
    QTest::addColumn<QString>("stored"); // "folder", "missing" or "none"
    // An invalid QVariant leaves the openLastFolder key unwritten so the default applies.
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<bool>("loaded");
    QTest::addRow("on by default") << "folder" << QVariant() << true;
    QTest::addRow("switched on") << "folder" << QVariant(true) << true;
    QTest::addRow("switched off") << "folder" << QVariant(false) << false;
    QTest::addRow("the folder has gone") << "missing" << QVariant() << false;
    QTest::addRow("no folder yet") << "none" << QVariant() << false;
}

void TestLearnerSession::lastFolderAtStart()
{
    QFETCH(QString, stored);
    QFETCH(QVariant, setting);
    QFETCH(bool, loaded);
    folder.add(QStringLiteral("1.txt"), threeWords);
    // The second file lies in a subfolder; the expected four words are three from 1.txt and one
    // from more/2.txt.
    folder.add(QStringLiteral("more/2.txt"), "d\tw\n");
    if (stored == QLatin1String("folder"))
        store->setValue("Words/dictDir", folder.path());
    else if (stored == QLatin1String("missing"))
        store->setValue("Words/dictDir", folder.path() + QStringLiteral("/gone"));
    if (setting.isValid())
        store->setValue("Words/openLastFolder", setting);
    // Created before the window so that any dialog raised while starting is recorded; none is
    // expected.
    ModalAnswerer answerer;
    store->sync();
    window = std::make_unique<Memorant>();
    window->show();
    trainer = window->lexDrillWindow;
    QVERIFY(trainer);
    // The folder is read after the window shows; a stall of the machine must not bring up the
    // progress box, which would take the focus.
    const QVariant delay = trainer->property("progressDelayMs");
    // setProperty returns true only for a declared property, so this also checks that the trainer
    // has progressDelayMs.
    QVERIFY(trainer->setProperty("progressDelayMs", INT_MAX));
    // The guard restores the old delay at scope exit; the QPointer skips that if the trainer is
    // already gone.
    const auto restore = qScopeGuard([delay, target = QPointer<QWidget>(trainer)] {
        if (target)
            target->setProperty("progressDelayMs", delay);
    });
    tabs = trainer->findChild<QTabWidget *>();
    QStringList fields;
    const auto readFields = [&] {
        fields.clear();
        for (QLineEdit *edit : page(0)->findChildren<QLineEdit *>())
            fields << edit->text();
    };
    // Not while the host starts: the main window comes first.
    readFields();
    // Read right after show(), before events run: five empty fields joined give "||||".
    QCOMPARE(fields.join(QLatin1Char('|')), QStringLiteral("||||"));
    QVERIFY(QTest::qWaitForWindowActive(window.get(), windowTimeoutMs));
    // Lets the deferred folder read run once the window is active.
    QTest::qWait(50);
    readFields();
    if (loaded)
        QCOMPARE(fields, (QStringList{folder.path(), "2", "4", "4", ""}));
    else
        QCOMPARE(fields, (QStringList{"", "", "", "", ""}));
    QVERIFY(answerer.seen.isEmpty());
    // The exercise starts as always: forward, mixed order, every word.
    for (QRadioButton *radio : page(0)->findChildren<QRadioButton *>()) {
        const bool on = radio->text() == QStringLiteral("&В прямом направлении") ||
                        radio->text() == QStringLiteral("Вразброс");
        QCOMPARE(radio->isChecked(), on);
    }
    // Still focused where the learner starts.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->property("text").toString(),
             QStringLiteral(" Обзор ... "));
    if (loaded) {
        button(QStringLiteral(" Выбрать "))->click();
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(status(1));
        // Four words from both files are counted, which shows the subfolder was read.
        QCOMPARE(
            status(1)->text(),
            QStringLiteral("Слово 1 из 4 · круг 1 · 1–5 — выбрать ответ, Ctrl+P — произнести"));
        QVERIFY(answerer.seen.isEmpty());
    }
}

void TestLearnerSession::everyControlReachable_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fontSize");
    // When true, no page may show a scroll bar.
    QTest::addColumn<bool>("fits"); // nothing needs to scroll
    QTest::addColumn<QString>("style");
    QTest::addRow("640×480, 24 pt") << 640 << 480 << 24 << false << "";
    QTest::addRow("800×600, 18 pt") << 800 << 600 << 18 << false << "";
    QTest::addRow("640×480, 11 pt") << 640 << 480 << 11 << false << "";
    QTest::addRow("640×480, 24 pt, wood") << 640 << 480 << 24 << false << "NorwegianWood";
    QTest::addRow("1280×800, 14 pt") << 1280 << 800 << 14 << true << "";
    QTest::addRow("1280×800, 14 pt, wood") << 1280 << 800 << 14 << true << "NorwegianWood";
    QTest::addRow("1280×800, 14 pt, serif") << 1280 << 800 << 14 << true << "serif";
    QTest::addRow("1280×800, 14 pt, ice") << 1280 << 800 << 14 << true << "Ice";
}

void TestLearnerSession::everyControlReachable()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, fontSize);
    QFETCH(bool, fits);
    QFETCH(QString, style);
    // Written before start so the window is built with this size and style.
    store->setValue("fontSize", fontSize);
    store->setValue("styleName", style.isEmpty() ? QStringLiteral("Fusion") : style);
    // The default family, whose lines are higher.
    if (style == QLatin1String("serif"))
        store->setValue("fontName", QStringLiteral("DejaVu Serif"));
    folder.add(QStringLiteral("d.txt"), threeWords);
    QVERIFY(start());
    // Leaving any maximized or full-screen state lets the resize take effect; QTRY waits until the
    // platform applies it.
    window->setWindowState(Qt::WindowNoState);
    window->resize(width, height);
    QTRY_COMPARE(window->size(), QSize(width, height));
    load(folder.path());

    // What of widget shows inside its window, after every scroll area above it has moved it
    // into view.
    const auto visiblePart = [](QWidget *widget) {
        // Walking up to the window, the rect is moved into each parent's coordinates and clipped
        // to the parent's rect, so a scroll area's viewport cuts off what lies outside it.
        QRect part = widget->rect();
        for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
            part.translate(w->pos());
            part &= w->parentWidget()->rect();
        }
        return part;
    };
    // Scrolls as a learner would until control shows, its left part when it is wider than the
    // view. (The scroll area's own ensureWidgetVisible() looks at the text cursor of a field.)
    const auto scrollTo = [](QScrollArea *area, QWidget *control) {
        const QRect rect(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
        const QSize view = area->viewport()->size();
        // The same rule runs for each axis: bar, first and last pixel of the control, and view
        // size.
        for (auto [bar, low, high, room] :
             {std::tuple{area->horizontalScrollBar(), rect.left(), rect.right(), view.width()},
              std::tuple{area->verticalScrollBar(), rect.top(), rect.bottom(), view.height()}}) {
            // right() and bottom() are inclusive, hence the -1 and +1. Example: left 100, right
            // 900, room 600, value 0: the first step sets 301, the second sets 100, so 100..699
            // shows, the left part of the control.
            if (high > bar->value() + room - 1)
                bar->setValue(high - room + 1);
            if (low < bar->value())
                bar->setValue(low);
        }
    };
    const auto whole = [](QWidget *widget) {
        // The control's whole rect in window coordinates, with no clipping, to compare with the
        // visible part.
        return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    };
    // Index matches the tab; tab 0 has no start button, so its entry is an empty placeholder.
    const QStringList starts{QString(), " Выбрать ", " Вспомнить ", " Написать "};
    for (int tab = 0; tab < 4; ++tab) {
        if (tab > 0)
            button(starts.at(tab))->click();
        tabs->setCurrentIndex(tab);
        QTest::qWait(20);
        // The tab bar is checked on every tab besides the page's own controls.
        QList<QWidget *> controls{tabs->tabBar()};
        for (QWidget *w : page(tab)->findChildren<QWidget *>()) {
            // Widgets hidden within the page are skipped, as a learner cannot reach them anyway.
            if (!w->isVisibleTo(page(tab)))
                continue;
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                qobject_cast<QProgressBar *>(w) || qobject_cast<QTextBrowser *>(w))
                controls << w;
        }
        // Guards against a page whose controls were not found, which would pass the loop
        // trivially.
        QVERIFY(controls.size() > 5);
        for (QWidget *control : std::as_const(controls)) {
            // With no scroll area above, INT_MAX means the expected rect is never narrowed.
            int room = INT_MAX; // the width of the scroll area's view
            // Only the nearest scroll area above the control is scrolled.
            for (QWidget *w = control; w; w = w->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(w)) {
                    scrollTo(area, control);
                    room = area->viewport()->width();
                    break;
                }
            const QString name =
                QStringLiteral("tab %1, %2 \"%3\"")
                    .arg(tab)
                    .arg(control->metaObject()->className(), control->property("text").toString());
            QVERIFY2(!control->rect().isEmpty(), qPrintable(name));
            // expandedTo leaves the size unchanged only when both dimensions are at least the
            // minimum size hint, so this fails for a squeezed control.
            QVERIFY2(control->size().expandedTo(control->minimumSizeHint()) == control->size(),
                     qPrintable(name));
            // The control must be part of the main window, not a separate top-level window.
            QCOMPARE(control->window(), static_cast<QWidget *>(window.get()));
            // A field wider than the view shows as much as the view holds; the rest of it is
            // scrolled to.
            QRect expected = whole(control);
            // A control wider than the view can show only its left part, which scrollTo has
            // brought into view.
            if (expected.width() > room)
                expected.setWidth(room);
            QVERIFY2(visiblePart(control) == expected,
                     qPrintable(name + QStringLiteral(" is cut off")));
        }
        // A page scrolls only when it must.
        if (fits) {
            // Each page is itself a scroll area.
            auto *area = qobject_cast<QScrollArea *>(page(tab));
            QVERIFY(area);
            QVERIFY(!area->verticalScrollBar()->isVisible());
            QVERIFY(!area->horizontalScrollBar()->isVisible());
        }
        // The message area keeps room for a message of a few lines.
        if (tab > 0)
            QVERIFY(messages(tab)->height() >= 3 * messages(tab)->fontMetrics().lineSpacing());
    }
}

void TestLearnerSession::wordStandsOut_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("tab");
    // Two styles by three exercise tabs give six rows.
    for (const char *style : {"NorwegianWood", "Ice"})
        for (int tab = 1; tab <= 3; ++tab)
            QTest::addRow("%s, tab %d", style, tab) << style << tab;
}

void TestLearnerSession::wordStandsOut()
{
    QFETCH(QString, style);
    QFETCH(int, tab);
    store->setValue("styleName", style);
    folder.add(QStringLiteral("d.txt"), threeWords);
    QVERIFY(start());
    load(folder.path());
    const QStringList starts{QString(), " Выбрать ", " Вспомнить ", " Написать "};
    button(starts.at(tab))->click();
    QLineEdit *word = wordLine(tab);
    QCOMPARE(word->text(), QStringLiteral("a"));
    // The asked word is drawn at one and a half times the application's point size.
    QCOMPARE(word->font().pointSizeF(), QApplication::font().pointSizeF() * 1.5);
    QPushButton *restart = button(QStringLiteral("Начать сначала"));
    // Compared with the restart button's font, so the word stays clearly larger whatever the style
    // does to fonts.
    QVERIFY(QFontMetrics(word->font()).height() > QFontMetrics(restart->font()).height() * 1.3);
    // The word's line is high enough for the larger letters.
    QVERIFY(word->height() >= QFontMetrics(word->font()).height());
}

void TestLearnerSession::trainerAfterTheSettings_data()
{
    QTest::addColumn<QString>("closedBy");
    // true keeps the frame maximized; false sets it to a normal frame at a fixed geometry first.
    QTest::addColumn<bool>("maximized"); // the trainer's frame before the dialog
    QTest::addRow("saved") << "Сохранить" << true;
    QTest::addRow("cancelled") << "Отмена" << true;
    // An empty closedBy means the dialog is closed with Escape instead of a button.
    QTest::addRow("Escape") << "" << true;
    QTest::addRow("a frame of its own size, saved") << "Сохранить" << false;
}

// The settings dialog opens over the trainer; once it is closed the trainer is back as it was,
// not shrunk to its own size with its buttons out of sight.
void TestLearnerSession::trainerAfterTheSettings()
{
    QFETCH(QString, closedBy);
    QFETCH(bool, maximized);
    QVERIFY(start());
    // The trainer lives in a workspace sub-window, which start leaves maximized.
    auto *frame = qobject_cast<QMdiSubWindow *>(trainer->parentWidget());
    QVERIFY(frame);
    QVERIFY(frame->isMaximized());
    if (!maximized) {
        frame->showNormal();
        frame->setGeometry(10, 20, 500, 400);
    }
    // Geometry before the dialog, which must be the same after it closes.
    const QRect before = frame->geometry();

    window->doSettings();
    QWidget *dialog = window->settingsWindow;
    QVERIFY(dialog && dialog->isVisible());
    // The dialog's own sub-window becomes the active one in the workspace.
    QCOMPARE(window->workspace->activeSubWindow(), dialog->parentWidget());
    // The box that says the settings were saved.
    ModalAnswerer answerer;
    // Set up before closing so the box shown after saving is pressed and recorded.
    answerer.pressButton(QStringLiteral("OK"));
    if (closedBy.isEmpty()) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else {
        QPushButton *close = nullptr;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == closedBy)
                close = b;
        QVERIFY(close);
        close->click();
    }
    QVERIFY(!dialog->isVisible());
    // Only saving brings up that box; cancelling and Escape show none.
    QCOMPARE(answerer.seen.size(), closedBy == "Сохранить" ? 1 : 0);
    QCOMPARE(window->workspace->activeSubWindow(), frame);
    QCOMPARE(frame->isMaximized(), maximized);
    QCOMPARE(frame->geometry(), before);
    // A start button still visible shows the trainer was not shrunk with its controls out of
    // sight.
    QVERIFY(button(QStringLiteral(" Выбрать "))->isVisible());
}

MEMORANT_TEST_MAIN(TestLearnerSession)
#include "tst_learnersession.moc"
