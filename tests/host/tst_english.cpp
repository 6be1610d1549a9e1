#include "acceleratorclashes.h"
#include "dictionaryfolder.h"
#include "helpbrowser.h"
#include "hosttree.h"
#include "interfacelanguage.h"
#include "memorant.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "virtualscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

// The main paths of the program in English: the real program on a desktop of another language,
// then a user who chose English in the settings.
class TestEnglish : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void desktopLanguage_data();
    void desktopLanguage();
    void menus();
    void trainerAndExercises();
    void settingsDialog();
    void acceleratorsTakenOnce_data();
    void acceleratorsTakenOnce();
    void help_data();
    void help();
    void partialReadCounts_data();
    void partialReadCounts();

private:
    std::unique_ptr<HostTree> tree;
};

namespace {
const QString stage = QStringLiteral(MEMORANT_STAGE_DIR);

QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (QAction *action : actions)
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

QString message(QWidget *page)
{
    return page->findChild<QTextBrowser *>()->toPlainText();
}
} // namespace

void TestEnglish::init()
{
    QSettings store(QStringLiteral("Memorant"), QStringLiteral("tester"));
    store.clear();
    store.setValue(QStringLiteral("language"), QStringLiteral("en"));
    store.setValue(QStringLiteral("newsProgramNotice"), 0);
    store.setValue(QStringLiteral("newsSiteNotice"), 0);
    store.sync();
    tree.reset(); // leaves the previous working directory before the new tree enters its own
    tree = std::make_unique<HostTree>();
    tree->writeSettings("userName tester calc c newsHost 127.0.0.1:1 mainDir " MEMORANT_STAGE_DIR
                        "/\n");
}

void TestEnglish::cleanup()
{
    InterfaceLanguage::install(QStringLiteral("ru"), stage + QStringLiteral("/translations"));
}

void TestEnglish::desktopLanguage_data()
{
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("window");

    const QByteArray complete = "userName tester\ncalc c\nnewsHost 127.0.0.1:1\n";
    const QByteArray noUser = "calc c\nnewsHost 127.0.0.1:1\n";
    // German is none of the program's languages, so English stands in for it. A user who chose
    // nothing sees the main window in the desktop's language, titled after the trainer in it.
    QTest::addRow("German desktop: the trainer in English")
        << QByteArray("de_DE.UTF-8") << complete
        << QStringLiteral("normal\tMemorant - [Learn words]");
    QTest::addRow("Russian desktop: the trainer in Russian")
        << QByteArray("ru_RU.UTF-8") << complete
        << QStringLiteral("normal\tMemorant - [Учить слова]");
    // The box for a missing user comes before the settings store is read: in the language that
    // main() installed.
    QTest::addRow("German desktop, no user: the box in English")
        << QByteArray("de_DE.UTF-8") << noUser << QStringLiteral("dialog\tError");
    QTest::addRow("Russian desktop, no user: the box in Russian")
        << QByteArray("ru_RU.UTF-8") << noUser << QStringLiteral("dialog\tОшибка");
}

void TestEnglish::desktopLanguage()
{
    QFETCH(QByteArray, desktop);
    QFETCH(QByteArray, settings);
    QFETCH(QString, window);
    // The staged program itself, started from the working folder of a tree of the test's own: it
    // finds its plug-ins and catalogues beside itself, since the settings name no mainDir.
    tree->writeSettings(settings);
    VirtualScreen screen;
    QVERIFY2(!screen.display().isEmpty(), qPrintable(screen.error()));
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char *folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(folder), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    environment.insert(QStringLiteral("DISPLAY"), screen.display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The desktop's language, and nothing else that says one (LANGUAGE, LC_ALL, LC_MESSAGES).
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(desktop));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(tree->bin());
    program.start(stage + QStringLiteral("/bin/release/Memorant"), QStringList());
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

    const QStringList windows = screen.waitForWindow(window, program, windowTimeoutMs);
    program.kill();
    program.waitForFinished();
    QVERIFY2(windows.contains(window),
             qPrintable(windows.join(QStringLiteral(" | ")) + QLatin1Char('\n') +
                        QString::fromLocal8Bit(program.readAllStandardError())));
    // The trainer comes up with no box in front of it, and a start-up box by itself.
    const QStringList dialogs = windows.filter(QRegularExpression(QStringLiteral("^dialog\t")));
    QCOMPARE(dialogs,
             window.startsWith(QStringLiteral("dialog")) ? QStringList{window} : QStringList());
}

void TestEnglish::menus()
{
    Memorant window;
    QCOMPARE(InterfaceLanguage::current(), QStringLiteral("en"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Memorant"));
    const QList<QAction *> menus = window.menuBar()->actions();
    QCOMPARE(texts(menus), (QStringList{"&File", "&Exercises", "&Tools", "&Help"}));
    QCOMPARE(texts(menus[0]->menu()->actions()), QStringList{"&Quit"});
    QCOMPARE(texts(menus[1]->menu()->actions()), QStringList{"&Learn words"});
    QCOMPARE(texts(menus[2]->menu()->actions()), QStringList{"&Settings"});
    QCOMPARE(texts(menus[3]->menu()->actions()), (QStringList{"Help", "-", "About Memorant"}));

    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    window.actionAbout->trigger();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("About Memorant"));
    QVERIFY2(answerer.seen[0].text.contains(QStringLiteral("memorising foreign words")),
             qPrintable(answerer.seen[0].text));
}

void TestEnglish::trainerAndExercises()
{
    Memorant window;
    ModalAnswerer answerer;
    window.show();
    QWidget *trainer = window.lexDrillWindow;
    QVERIFY(trainer);
    QCOMPARE(trainer->windowTitle(), QStringLiteral("Learn words"));
    auto *tabs = trainer->findChild<QTabWidget *>();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    QCOMPARE(titles, (QStringList{"Settings", "Choose", "Recall", "Type"}));

    // The first exercise asks for the folder of dictionaries.
    answerer.pressButton(QStringLiteral("OK"));
    answerer.chooseFolder(stage + QStringLiteral("/dictionaries"));
    QPushButton *choose = buttonWithText(trainer, QStringLiteral(" Choose "));
    QVERIFY(choose);
    choose->click();
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Information"));
    QCOMPARE(answerer.seen[0].text, QStringLiteral("Choose the dictionary folder"));
    QCOMPARE(answerer.seen[1].title, QStringLiteral("Choose the dictionary folder"));
    QCOMPARE(tabs->currentIndex(), 1);

    // The choice: one of the five buttons is wrong at the latest at the second press.
    QWidget *choice = tabs->widget(1);
    QCOMPARE(message(choice), QStringLiteral("Choose the translation"));
    QList<QPushButton *> answers;
    for (QPushButton *button : choice->findChildren<QPushButton *>())
        if (button->text() != QStringLiteral("Start over") &&
            button->text() != QStringLiteral("Next words") &&
            button->text() != QStringLiteral("Undo answer"))
            answers << button;
    QCOMPARE(answers.size(), 5);
    QVERIFY(buttonWithText(choice, QStringLiteral("Undo answer")));
    for (int i = 0; i < 5 && !message(choice).startsWith(QStringLiteral("Wrong")); ++i)
        answers[i]->click();
    // The verdict and the right translations.
    QVERIFY2(message(choice).startsWith(QStringLiteral("Wrong\nRight: ")),
             qPrintable(message(choice)));

    // The recall exercise to its end: Enter reveals, Enter again says the word was known.
    buttonWithText(trainer, QStringLiteral(" Recall "))->click();
    QCOMPARE(tabs->currentIndex(), 2);
    QWidget *recall = tabs->widget(2);
    QVERIFY(buttonWithText(recall, QStringLiteral("Show")));
    QTest::keyClick(trainer, Qt::Key_Return);
    QVERIFY(buttonWithText(recall, QStringLiteral("Next")));
    QVERIFY(buttonWithText(recall, QStringLiteral("Again")));
    for (int presses = 0;
         presses < 10000 && !message(recall).startsWith(QStringLiteral("Exercise complete"));
         ++presses)
        QTest::keyClick(trainer, Qt::Key_Return);
    const QRegularExpression statistics(
        QStringLiteral("^Exercise complete\nWords practised: (\\d+)\n"
                       "Words right at their first answer of the day: (\\d+) \\(100 %\\)$"));
    const QRegularExpressionMatch end = statistics.match(message(recall));
    QVERIFY2(end.hasMatch(), qPrintable(message(recall)));
    // Every word known in the recall, but the one missed in the choice just before was not
    // right at its first answer of the day.
    QCOMPARE(end.captured(2).toInt(), end.captured(1).toInt() - 1);

    // Typing: a wrong entry shows a right one.
    buttonWithText(trainer, QStringLiteral(" Type "))->click();
    QWidget *typing = tabs->widget(3);
    QCOMPARE(message(typing), QStringLiteral("Type the translation"));
    QLineEdit *entry = typing->findChildren<QLineEdit *>().at(1);
    entry->setText(QStringLiteral("no such word"));
    QTest::keyClick(entry, Qt::Key_Return);
    QVERIFY2(message(typing).startsWith(QStringLiteral("Wrong\nRight: ")),
             qPrintable(message(typing)));
}

void TestEnglish::acceleratorsTakenOnce_data()
{
    QTest::addColumn<QString>("language");
    QTest::addRow("English") << "en";
    QTest::addRow("Russian") << "ru";
}

// No Alt+letter is taken twice in the trainer or the settings dialog, by two of their controls or
// by a control and a menu of the main window, in either language.
void TestEnglish::acceleratorsTakenOnce()
{
    QFETCH(QString, language);
    QSettings store(QStringLiteral("Memorant"), QStringLiteral("tester"));
    store.setValue(QStringLiteral("language"), language);
    store.sync();
    Memorant window;
    window.QWidget::show();
    window.actionLexDrill->trigger();
    window.actionSettings->trigger();
    QVERIFY(window.lexDrillWindow && window.settingsWindow);
    QStringList clashes;
    for (QWidget *module : {window.lexDrillWindow, window.settingsWindow})
        clashes << AcceleratorClashes::find(window.menuBar(), module);
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
}

void TestEnglish::settingsDialog()
{
    Memorant window;
    window.QWidget::show();
    window.actionSettings->trigger();
    QWidget *dialog = window.settingsWindow;
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Settings"));
    auto *languages = dialog->findChild<QComboBox *>(QStringLiteral("comboLanguage"));
    QVERIFY(languages);
    QStringList items;
    for (int i = 0; i < languages->count(); ++i)
        items << languages->itemText(i);
    // Each language is named in itself, so that it is found whatever is shown now.
    QCOMPARE(items, (QStringList{"System default", "Русский", "English"}));
    QCOMPARE(languages->currentText(), QStringLiteral("English"));
    QVERIFY(buttonWithText(dialog, QStringLiteral("Save")));
    QVERIFY(buttonWithText(dialog, QStringLiteral("Cancel")));

    // The news settings as the news dialog words them, and when each setting counts.
    QCOMPARE(dialog->findChild<QCheckBox *>(QStringLiteral("checkProgramNotice"))->text(),
             QStringLiteral("Notify me of new versions"));
    QCOMPARE(dialog->findChild<QCheckBox *>(QStringLiteral("checkSiteNotice"))->text(),
             QStringLiteral("Notify me of website news"));
    QStringList notes;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->wordWrap())
            notes << label->text();
    QCOMPARE(notes,
             (QStringList{"The font, its size, the style, the language, the news and "
                          "opening the last folder change the next time Memorant starts.",
                          "Pronunciation changes as soon as the settings are saved, from "
                          "the next word on.",
                          "A word comes back for review when the chance of recalling it "
                          "falls to this share. The higher it is, the more reviews, but the "
                          "fewer words forgotten; the lower, the fewer reviews, but the more "
                          "words forgotten. Takes effect the next time words are chosen."}));
    ModalAnswerer answerer;
    answerer.pressButton(QStringLiteral("OK"));
    buttonWithText(dialog, QStringLiteral("Save"))->click();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(
        answerer.seen[0].text,
        QStringLiteral("Settings saved. Pronunciation and typing change from the next word on, "
                       "the share of words recalled the next time words are chosen, everything "
                       "else the next time Memorant starts."));
}

void TestEnglish::help_data()
{
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("page");
    QTest::addRow("the English page") << true << "doc/help_en.html";
    QTest::addRow("no English page: the Russian one") << false << "doc/help.html";
}

void TestEnglish::help()
{
    QFETCH(bool, translated);
    QFETCH(QString, page);
    tree->addFile(QStringLiteral("doc/help.html"), "<p>Справка</p>");
    if (translated)
        tree->addFile(QStringLiteral("doc/help_en.html"), "<p>Help</p>");
    Memorant window;
    window.actionHelp->trigger();
    QVERIFY(window.helpWindow && window.helpWindow->isVisible());
    QCOMPARE(window.helpWindow->windowTitle(), QStringLiteral("Help"));
    QCOMPARE(window.helpWindow->source(), QUrl::fromLocalFile(tree->root() + page));
}

void TestEnglish::partialReadCounts_data()
{
    QTest::addColumn<int>("broken");
    QTest::addColumn<QString>("last");
    // The box lists ten files and counts the others.
    QTest::addRow("ten: no count") << 10 << "f10.txt, line 1: Column 1 is empty";
    QTest::addRow("eleven: one more") << 11 << "and one more";
    QTest::addRow("thirteen: three more") << 13 << "and 3 more";
}

void TestEnglish::partialReadCounts()
{
    QFETCH(int, broken);
    QFETCH(QString, last);
    DictionaryFolder folder;
    folder.add(QStringLiteral("ok.txt"), "w\tx\n");
    for (int i = 1; i <= broken; ++i)
        folder.add(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "\tx\n");
    Memorant window;
    window.show();
    ModalAnswerer answerer;
    answerer.chooseFolder(folder.path());
    answerer.pressButton(QStringLiteral("OK"));
    buttonWithText(window.lexDrillWindow, QStringLiteral(" Browse... "))->click();
    QVERIFY(answerer.waitForCount(2));
    const ModalAnswerer::Seen &box = answerer.seen[1];
    QCOMPARE(box.title, QStringLiteral("Dictionaries read only in part"));
    const QStringList lines = box.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("These dictionaries were read up to a faulty line:"));
    QCOMPARE(lines.at(1), QStringLiteral("f01.txt, line 1: Column 1 is empty"));
    QCOMPARE(lines.last(), last);
}

MEMORANT_TEST_MAIN(TestEnglish)
#include "tst_english.moc"
