/*
 * Checks the program as assistive technology sees it, once per interface language.
 * everyControlNamed opens the trainer, drives it through each exercise tab, the statistics, the
 * dictionary view and the dialogs, walks each accessible tree with AccessibilityAudit, and keeps
 * the nodes under a name. It then fails on any problem the audit reports, and afterwards looks up
 * a table of expected roles, names, descriptions and values among the kept nodes. verdictsSpoken
 * runs only with an accessibility bus and checks the events sent when a choice is answered wrong
 * and then right. init gives each row a fresh dictionary folder and host tree, prepareStore writes
 * the learner's settings, and loadedTrainer must succeed before either test acts.
 */
#include "accessibilityaudit.h"
#include "dictionaryfolder.h"
#include "helpbrowser.h"
#include "hosttree.h"
#include "interfacelanguage.h"
#include "memorant.h"
#include "messagebox.h"
#include "modalanswerer.h"
#include "testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest/qtestaccessible.h>
#include <QtTest>

#include <algorithm>

// The program as a screen reader finds it: every control of every window named, in both
// languages, and the exercises' verdicts in words.
class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gets a new six-word folder and a new host tree.
    void init();
    // Installs the Russian interface again after each row, so the next row does not start from
    // what the English row left behind.
    void cleanup();
    void everyControlNamed_data();
    void everyControlNamed();
    void verdictsSpoken_data();
    void verdictsSpoken();

private:
    // The settings store of a learner who reads the interface in language and drills the
    // test's folder.
    void prepareStore(const QString &language);
    // The trainer of window on screen once it has read the folder of the store; null when it
    // did not come up or did not read it in time.
    static QWidget *loadedTrainer(Memorant &window);

    std::unique_ptr<HostTree> tree;
    std::unique_ptr<DictionaryFolder> folder;
};

namespace {
const QString stage = QStringLiteral(MEMORANT_STAGE_DIR);

// Compares the whole text, spaces included (as in " Выбрать "), and skips hidden buttons. Gives
// null when nothing matches.
QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

// The events recorded so far are dropped; the recorder keeps copies that it never deletes.
void forgetEvents()
{
    // The copies are deleted before the list is cleared, because clearing first would lose the
    // only pointers to them.
    qDeleteAll(QTestAccessibility::events());
    QTestAccessibility::clearEvents();
}

// Writes one line per node for failure messages, as "F " for a focusable node, then the path,
// <label>, {description} and the first 40 characters of the value.
QString dump(const QList<AccessibilityAudit::Node> &nodes)
{
    QStringList lines;
    for (const AccessibilityAudit::Node &node : nodes)
        lines << (node.focusable ? QStringLiteral("F ") : QStringLiteral("  ")) + node.path +
                     QStringLiteral(" <") + node.label + QStringLiteral("> {") + node.description +
                     QStringLiteral("} =") + node.value.left(40);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

void TestAccessibility::init()
{
    // Six words, with "cat" carrying two translations, give 6 words forward and 7 in reverse (дом,
    // кошка, кот, собака, дерево, вода, солнце). These counts appear in the expected values below.
    folder = std::make_unique<DictionaryFolder>();
    folder->add(QStringLiteral("words.txt"),
                "house\tдом\ncat\tкошка;кот\ndog\tсобака\ntree\tдерево\nwater\tвода\n"
                "sun\tсолнце\n");
    // The previous row's tree is destroyed before the new one is built, not after it.
    tree.reset();
    tree = std::make_unique<HostTree>();
    // The news host points at port 1 on the local machine, and the main folder is the stage
    // folder.
    tree->writeSettings("userName tester calc c newsHost 127.0.0.1:1 mainDir " MEMORANT_STAGE_DIR
                        "/\n");
}

void TestAccessibility::cleanup()
{
    InterfaceLanguage::install(QStringLiteral("ru"), stage + QStringLiteral("/translations"));
}

void TestAccessibility::prepareStore(const QString &language)
{
    // The store is cleared first, so nothing from an earlier row is left. The dictionary folder is
    // the test folder, and sync writes everything before the program starts.
    QSettings store(QStringLiteral("Memorant"), QStringLiteral("tester"));
    store.clear();
    store.setValue(QStringLiteral("language"), language);
    store.setValue(QStringLiteral("newsProgramNotice"), 0);
    store.setValue(QStringLiteral("newsSiteNotice"), 0);
    store.setValue(QStringLiteral("Words/dictDir"), folder->path());
    store.sync();
}

QWidget *TestAccessibility::loadedTrainer(Memorant &window)
{
    window.QWidget::show();
    // Opens the trainer. When lexDrillWindow stays null, there is no trainer to give back.
    window.doLexDrill();
    QWidget *trainer = window.lexDrillWindow;
    if (!trainer)
        return nullptr;
    // The trainer is shown through its parent widget, which is maximized.
    trainer->parentWidget()->showMaximized();
    auto *forwardCount = trainer->findChild<QLineEdit *>(QStringLiteral("lineEditForwardCount"));
    // The forward word count is filled in once the folder has been read. The wait gives up after
    // windowTimeoutMs.
    if (!forwardCount ||
        !QTest::qWaitFor([forwardCount] { return !forwardCount->text().isEmpty(); },
                         windowTimeoutMs))
        return nullptr;
    return trainer;
}

void TestAccessibility::everyControlNamed_data()
{
    QTest::addColumn<QString>("language");
    QTest::addRow("Russian") << "ru";
    QTest::addRow("English") << "en";
}

void TestAccessibility::everyControlNamed()
{
    QFETCH(QString, language);
    const bool english = language == QStringLiteral("en");
    // Picks the Russian or the English literal to match the row's interface language.
    const auto text = [english](const char *russian, const char *inEnglish) {
        return QString::fromUtf8(english ? inEnglish : russian);
    };
    prepareStore(language);
    // Help pages in both languages, with headings and a link, so that the help window has Heading
    // and Link nodes to check.
    tree->addFile(
        QStringLiteral("doc/help.html"),
        "<h1>Справка</h1><p>Текст</p><h2>Слова</h2><p>См. <a href=\"more.html\">ещё</a></p>");
    tree->addFile(
        QStringLiteral("doc/help_en.html"),
        "<h1>Help</h1><p>Text</p><h2>Words</h2><p>See <a href=\"more.html\">more</a></p>");

    QStringList problems;
    QHash<QString, QList<AccessibilityAudit::Node>> seen;
    // Keeps the nodes under what, for the table of expectations, and prefixes every problem with
    // what. A window that never appeared is recorded as a problem instead of crashing the walk.
    const auto audit = [&problems, &seen](const QString &what, QWidget *widget) {
        if (!widget) {
            problems << what + QStringLiteral(": not shown");
            return;
        }
        const QList<AccessibilityAudit::Node> nodes = AccessibilityAudit::walk(widget);
        seen.insert(what, nodes);
        for (const QString &problem : AccessibilityAudit::problems(nodes))
            problems << what + QStringLiteral(": ") + problem;
    };
    // Finds the first visible top-level window whose title matches exactly.
    const auto visibleWindow = [](const QString &title) -> QWidget * {
        for (QWidget *widget : QApplication::allWidgets())
            if (widget->isWindow() && widget->isVisible() && widget->windowTitle() == title)
                return widget;
        return nullptr;
    };

    Memorant window;
    ModalAnswerer answerer;
    QWidget *trainer = loadedTrainer(window);
    QVERIFY(trainer);
    auto *tabs = trainer->findChild<QTabWidget *>();
    audit(QStringLiteral("main window"), &window);
    audit(QStringLiteral("settings tab"), trainer);
    // Tab goes through the settings tab in reading order, line by line and group by group. The
    // order does not depend on the language.
    if (!english) {
        // Only the Russian row compares the chain, since the order does not depend on language.
        // The walk stops on returning to the trainer, or after 100 steps if the chain never gets
        // back to it. Only visible widgets that take Tab focus inside the settings page are
        // counted.
        QStringList chain;
        for (QWidget *next = tabs->nextInFocusChain(); next != trainer && chain.size() < 100;
             next = next->nextInFocusChain()) {
            if (next->isVisible() && (next->focusPolicy() & Qt::TabFocus) &&
                tabs->widget(0)->isAncestorOf(next))
                chain << QAccessible::queryAccessibleInterface(next)->text(QAccessible::Name);
        }
        // The names must come in reading order, from the folder line down to the four exercise
        // buttons.
        QCOMPARE(chain, (QStringList{"Настройки",
                                     "Текущая папка",
                                     " Обзор ... ",
                                     "Количество словарей",
                                     "Количество слов в прямом направлении",
                                     "Посмотреть словарь в прямом направлении",
                                     "Количество слов в обратном направлении",
                                     "Посмотреть словарь в обратном направлении",
                                     "Максимальное количество слов в упражнении",
                                     "Посмотреть слова упражнения",
                                     "Обновить",
                                     "Повторить ошибки",
                                     "Экспорт…",
                                     "В прямом направлении",
                                     "В обратном направлении",
                                     "В обоих направлениях",
                                     "Вразброс",
                                     "Сортировка в прямом направлении",
                                     "Сортировка в обратном направлении",
                                     "Сначала к повторению",
                                     " Выбрать ",
                                     " Вспомнить ",
                                     " Написать ",
                                     " Статистика "}));
    }

    // Choosing starts the choice exercise on tab 1.
    buttonWithText(trainer, text(" Выбрать ", " Choose "))->click();
    QCOMPARE(tabs->currentIndex(), 1);
    audit(QStringLiteral("choice"), trainer);
    QWidget *choice = tabs->widget(1);
    const QString wrong = text("Неверно", "Wrong");
    // Clicks focusable buttons in order until the message area starts with the wrong verdict. The
    // check after the loop fails if no click produced it.
    for (QPushButton *button : choice->findChildren<QPushButton *>()) {
        if (choice->findChild<QTextBrowser *>()->toPlainText().startsWith(wrong))
            break;
        if (button->focusPolicy() != Qt::NoFocus)
            button->click();
    }
    QVERIFY(choice->findChild<QTextBrowser *>()->toPlainText().startsWith(wrong));
    audit(QStringLiteral("choice, wrong answer"), trainer);

    tabs->setCurrentIndex(0);
    buttonWithText(trainer, text(" Вспомнить ", " Recall "))->click();
    QCOMPARE(tabs->currentIndex(), 2);
    audit(QStringLiteral("recall"), trainer);
    // Return reveals the translation, so "recall, revealed" can find the translation line and the
    // "Again" button.
    QTest::keyClick(trainer, Qt::Key_Return);
    audit(QStringLiteral("recall, revealed"), trainer);
    // Every word known, to the end: the status line still says something.
    auto *recallMessages = tabs->widget(2)->findChild<QTextBrowser *>();
    const QString over = text("Упражнение закончено", "Exercise complete");
    // Return is pressed up to 100 times to reach the end message. Six words end well within that.
    for (int i = 0; i < 100 && !recallMessages->toPlainText().startsWith(over); ++i)
        QTest::keyClick(trainer, Qt::Key_Return);
    QVERIFY(recallMessages->toPlainText().startsWith(over));
    audit(QStringLiteral("recall, ended"), trainer);

    tabs->setCurrentIndex(0);
    buttonWithText(trainer, text(" Написать ", " Type "))->click();
    QCOMPARE(tabs->currentIndex(), 3);
    audit(QStringLiteral("typing"), trainer);

    tabs->setCurrentIndex(0);
    buttonWithText(trainer, text(" Статистика ", " Statistics "))->click();
    // The statistics come up in a window of their own, which is found by its title.
    QWidget *statistics = visibleWindow(text("Статистика", "Statistics"));
    QVERIFY(statistics);
    // A fixed pause of 200 ms before the statistics are audited.
    QTest::qWait(200);
    audit(QStringLiteral("statistics"), statistics);
    statistics->close();

    QPushButton *forwardShow = nullptr;
    // The first "..." button is the forward dictionary's, since the focus chain above puts it
    // before the reverse one.
    for (QPushButton *button : trainer->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("...") && !forwardShow)
            forwardShow = button;
    // The view is modal.
    answerer.act([&](QWidget *view) {
        // The view is audited while open and then closed, so that the click below returns.
        audit(QStringLiteral("dictionary view"), view);
        view->close();
    });
    forwardShow->click();
    // One modal window has been handled: the dictionary view.
    QVERIFY(answerer.waitForCount(1));

    window.actionSettings->trigger();
    // Audits the settings dialog itself. The line below then checks that the same controls appear
    // in the main window's tree.
    audit(QStringLiteral("settings dialog"), window.settingsWindow);
    // The dialog's frame is on screen, so a screen reader finds the dialog in the main window.
    audit(QStringLiteral("main window, settings"), &window);

    answerer.act([&](QWidget *box) {
        audit(QStringLiteral("warning"), box);
        // Accepting closes the warning, so showWarning returns.
        qobject_cast<QDialog *>(box)->accept();
    });
    MessageBox(&window).showWarning(
        text("Словари прочитаны не полностью", "Dictionaries partly read"),
        QStringLiteral("words.txt"));

    // Shows a piece of news, so that its window can be audited by title.
    window.newsShow(QStringLiteral("<p>Вышла новая версия</p>"));
    audit(QStringLiteral("news"), visibleWindow(text("Новости программы", "News")));

    window.actionHelp->trigger();
    audit(QStringLiteral("help"), window.helpWindow);

    answerer.act([&](QWidget *box) {
        audit(QStringLiteral("about box"), box);
        qobject_cast<QDialog *>(box)->accept();
    });
    window.actionAbout->trigger();
    // Three modal windows so far: the view, the warning and the about box.
    QVERIFY(answerer.waitForCount(3));

    // The delay is set to 0 so that the loading dialog can be caught by onProgress.
    trainer->setProperty("progressDelayMs", 0);
    answerer.onProgress([&](QWidget *box) { audit(QStringLiteral("progress"), box); });
    // The folder dialog is answered with the same folder. Browsing then reads it again, and
    // together with the progress dialog the count reaches five.
    answerer.chooseFolder(folder->path());
    buttonWithText(trainer, text(" Обзор ... ", " Browse... "))->click();
    QVERIFY(answerer.waitForCount(5));

    // Every audit has been run by now, so all problems are reported together.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    // What a listener hears of the controls whose captions say little or nothing by themselves,
    // and of the exercises' verdicts.
    struct Expected
    {
        // The name under which audit kept the window's nodes.
        const char *window;
        QAccessible::Role role;
        // Compared whole when not null.
        const char *name[2];        // Russian, English
        const char *description[2]; // what the description holds; null for anything
        const char *value[2];       // the same for the value
    };
    // Every row has to match at least one node of its window. For example, the forward count field
    // has the value 6 and the reverse one the value 7.
    const Expected expected[] = {
        {"settings tab", QAccessible::EditableText, {"Текущая папка", "Current folder"}, {}, {}},
        {"settings tab",
         QAccessible::EditableText,
         {"Количество словарей", "Number of dictionaries"},
         {},
         {"1", "1"}},
        {"settings tab",
         QAccessible::EditableText,
         {"Количество слов в прямом направлении", "Words in the forward direction"},
         {},
         {"6", "6"}},
        {"settings tab",
         QAccessible::EditableText,
         {"Количество слов в обратном направлении", "Words in the reverse direction"},
         {},
         {"7", "7"}},
        {"settings tab",
         QAccessible::EditableText,
         {"Максимальное количество слов в упражнении", "Maximum words per exercise"},
         {},
         {}},
        {"settings tab",
         QAccessible::Button,
         {"Посмотреть словарь в прямом направлении", "View the forward dictionary"},
         {},
         {}},
        {"settings tab",
         QAccessible::Button,
         {"Посмотреть словарь в обратном направлении", "View the reverse dictionary"},
         {},
         {}},
        {"settings tab",
         QAccessible::Button,
         {"Посмотреть слова упражнения", "View the exercise's words"},
         {},
         {}},
        {"choice", QAccessible::EditableText, {"Слово", "Word"}, {}, {}},
        {"choice", QAccessible::Button, {}, {"клавиша 1", "key 1"}, {}},
        {"choice", QAccessible::Button, {}, {"клавиша 5", "key 5"}, {}},
        {"choice",
         QAccessible::StaticText,
         {"Сообщение", "Message"},
         {},
         {"Выберите перевод слова", "Choose the translation"}},
        {"choice",
         QAccessible::ProgressBar,
         {"Пройдено в упражнении", "Exercise progress"},
         {},
         {}},
        {"choice, wrong answer",
         QAccessible::Button,
         {},
         {", правильный ответ", ", right answer"},
         {}},
        {"choice, wrong answer",
         QAccessible::Button,
         {},
         {", неверный ответ", ", wrong answer"},
         {}},
        {"choice, wrong answer",
         QAccessible::StaticText,
         {"Сообщение", "Message"},
         {},
         {"Неверно", "Wrong"}},
        {"recall",
         QAccessible::Button,
         {"Посмотреть (Enter)", "Show (Enter)"},
         {"клавиша Enter", "Enter key"},
         {}},
        {"recall",
         QAccessible::Button,
         {"Посмотреть (Пробел)", "Show (Space)"},
         {"клавиша Пробел", "Space key"},
         {}},
        {"recall, revealed", QAccessible::EditableText, {"Перевод", "Translation"}, {}, {}},
        {"recall, revealed",
         QAccessible::Button,
         {"Надо повторить", "Again"},
         {"клавиша Пробел", "Space key"},
         {}},
        {"typing", QAccessible::EditableText, {"Перевод", "Translation"}, {}, {}},
        {"statistics", QAccessible::Table, {"Чаще всего ошибки", "Most often missed"}, {}, {}},
        {"statistics", QAccessible::ColumnHeader, {"Слово", "Word"}, {}, {}},
        {"dictionary view", QAccessible::ColumnHeader, {"Слово", "Word"}, {}, {}},
        {"dictionary view", QAccessible::ColumnHeader, {"Перевод", "Translation"}, {}, {}},
        {"main window, settings",
         QAccessible::CheckBox,
         {"Произносить слова, для которых нет записи", "Speak words that have no recording"},
         {},
         {}},
        {"warning", QAccessible::Graphic, {"Предупреждение", "Warning"}, {}, {}},
        {"recall, ended",
         QAccessible::StaticText,
         {"Упражнение закончено", "Exercise complete"},
         {},
         {}},
        {"help", QAccessible::Document, {"Помощь", "Help"}, {}, {}},
        {"help", QAccessible::Heading, {"Справка", "Help"}, {}, {}},
        {"help", QAccessible::Heading, {"Слова", "Words"}, {}, {}},
        {"help", QAccessible::Link, {"ещё", "more"}, {}, {}},
        {"news",
         QAccessible::StaticText,
         {"Новости программы", "News"},
         {},
         {"Вышла новая версия", "Вышла новая версия"}},
        {"progress",
         QAccessible::ProgressBar,
         {"Загрузка словарей", "Loading dictionaries"},
         {},
         {}},
    };
    // Index into the Russian and English pairs of each row.
    const int which = english ? 1 : 0;
    for (const Expected &want : expected) {
        const QString window = QString::fromLatin1(want.window);
        const auto matches = [&](const AccessibilityAudit::Node &node) {
            const auto holds = [which](const QString &text, const char *const wanted[2]) {
                // A null entry accepts any text. Otherwise the wanted text only has to occur
                // somewhere in the node's text.
                return !wanted[which] || text.contains(QString::fromUtf8(wanted[which]));
            };
            return node.role == want.role &&
                   (!want.name[which] || node.name == QString::fromUtf8(want.name[which])) &&
                   holds(node.description, want.description) && holds(node.value, want.value);
        };
        const QList<AccessibilityAudit::Node> nodes = seen.value(window);
        // On failure, the message lists every node of the window, so the missing control can be
        // seen next to what was actually found.
        QVERIFY2(
            std::any_of(nodes.cbegin(), nodes.cend(), matches),
            qPrintable(window + QStringLiteral(": no ") + AccessibilityAudit::roleName(want.role) +
                       QLatin1Char(' ') +
                       QString::fromUtf8(want.name[which] ? want.name[which] : "") + " {" +
                       QString::fromUtf8(want.description[which] ? want.description[which] : "") +
                       "} in\n" + dump(nodes)));
    }
}

void TestAccessibility::verdictsSpoken_data()
{
    // Same two rows, Russian and English, as everyControlNamed.
    everyControlNamed_data();
}

// The verdicts of the choice reach a screen reader as they change, with the focus left where it
// is: the message area says "Неверно", the two marked buttons say which answer was right and
// which was pressed, and the status line says "Верно" after a right answer.
void TestAccessibility::verdictsSpoken()
{
    // The toolkit sends its events only while a screen reader could listen: on a desktop with the
    // accessibility bus (tests/support/accessibilitybus.sh makes one for this test), once its
    // bridge has connected.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        QSKIP("no accessibility bus: run through accessibilitybus.sh");
    // The recorder gets events only once the toolkit's accessibility is active.
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), windowTimeoutMs);
    QFETCH(QString, language);
    const bool english = language == QStringLiteral("en");
    prepareStore(language);
    // The translations of words.txt, used to tell right answers from wrong ones.
    const QHash<QString, QStringList> translations{{"house", {"дом"}},  {"cat", {"кошка", "кот"}},
                                                   {"dog", {"собака"}}, {"tree", {"дерево"}},
                                                   {"water", {"вода"}}, {"sun", {"солнце"}}};
    Memorant window;
    QWidget *trainer = loadedTrainer(window);
    QVERIFY(trainer);
    buttonWithText(trainer, english ? QStringLiteral(" Choose ") : QStringLiteral(" Выбрать "))
        ->click();
    auto *tabs = trainer->findChild<QTabWidget *>();
    QWidget *choice = tabs->widget(1);
    QLineEdit *word = nullptr;
    // The last line edit that is not empty is the one showing the word being asked.
    for (QLineEdit *line : choice->findChildren<QLineEdit *>())
        if (!line->text().isEmpty())
            word = line;
    QVERIFY(word);
    QList<QPushButton *> answers;
    for (QPushButton *button : choice->findChildren<QPushButton *>())
        if (button->focusPolicy() != Qt::NoFocus)
            answers << button;
    // Five answer buttons, each reached by the keys 1 to 5.
    QCOMPARE(answers.size(), 5);
    const QStringList right = translations.value(word->text());
    int rightKey = -1;
    int wrongKey = -1;
    for (int i = 0; i < answers.size(); ++i)
        (right.contains(answers[i]->text()) ? rightKey : wrongKey) = i;
    QVERIFY(rightKey >= 0 && wrongKey >= 0);
    auto *messages = choice->findChild<QTextBrowser *>();
    QLabel *status = choice->findChild<QLabel *>(QStringLiteral("labelStatus"));
    QVERIFY(messages && status);
    // Remembered so that both answers can be checked to leave the focus where it was.
    QWidget *focused = QApplication::focusWidget();

    // The recorder is set up and emptied just before the key press, so only its events are
    // examined.
    QTestAccessibility::initialize();
    forgetEvents();
    // Key '1' chooses the first button. For example, a wrongKey of 2 presses '3'.
    QTest::keyClick(trainer, char('1' + wrongKey));
    const QString wrong = english ? QStringLiteral("Wrong") : QStringLiteral("Неверно");
    // The verdict, then every translation of the word.
    QCOMPARE(messages->toPlainText(),
             wrong + (english ? QStringLiteral("\nRight: ") : QStringLiteral("\nПравильно - ")) +
                 right.join(QStringLiteral("; ")));
    QCOMPARE(QApplication::focusWidget(), focused);
    // Looks for a recorded event of the given type on the given object that also passes the extra
    // check.
    const auto eventOf = [](QAccessible::Event type, QObject *object,
                            const std::function<bool(QAccessibleEvent *)> &also) {
        const EventList events = QTestAccessibility::events();
        return std::any_of(events.cbegin(), events.cend(), [&](QAccessibleEvent *event) {
            return event->type() == type && event->object() == object && also(event);
        });
    };
    const auto any = [](QAccessibleEvent *) { return true; };
    // The cast is reached only for TextInserted events, because eventOf compares the type first.
    const auto inserts = [](const QString &text) {
        return [text](QAccessibleEvent *event) {
            return static_cast<QAccessibleTextInsertEvent *>(event)->textInserted().startsWith(
                text);
        };
    };
    QVERIFY2(eventOf(QAccessible::TextInserted, messages, inserts(wrong)),
             "the message area tells of its new text");
    QVERIFY(eventOf(QAccessible::DescriptionChanged, answers[rightKey], any));
    QVERIFY(eventOf(QAccessible::DescriptionChanged, answers[wrongKey], any));
    const auto description = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    // Each marked button's description ends with its verdict, as the events above announced.
    QVERIFY2(description(answers[rightKey])
                 .endsWith(english ? QStringLiteral(", right answer")
                                   : QStringLiteral(", правильный ответ")),
             qPrintable(description(answers[rightKey])));
    QVERIFY2(description(answers[wrongKey])
                 .endsWith(english ? QStringLiteral(", wrong answer")
                                   : QStringLiteral(", неверный ответ")),
             qPrintable(description(answers[wrongKey])));

    // The right answer now: the status line says so, and the next word comes.
    forgetEvents();
    // Answering right clears the events first, so only this answer's events count.
    QTest::keyClick(trainer, char('1' + rightKey));
    const QString rightWord = english ? QStringLiteral("Correct") : QStringLiteral("Верно");
    QVERIFY2(status->text().startsWith(rightWord), qPrintable(status->text()));
    QVERIFY2(eventOf(QAccessible::NameChanged, status, any), "the status line tells of its change");
    // The next word may arrive as either an insertion or an update of text.
    QVERIFY2(eventOf(QAccessible::TextInserted, word, any) ||
                 eventOf(QAccessible::TextUpdated, word, any),
             "the word line tells of the next word");
    QCOMPARE(QApplication::focusWidget(), focused);
    // The recorded copies are deleted before the recorder is shut down.
    forgetEvents();
    QTestAccessibility::cleanup();
}

// Builds the test's entry point around TestAccessibility.
MEMORANT_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
