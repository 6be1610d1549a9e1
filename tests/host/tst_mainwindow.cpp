/*
 * Tests the main window class with a fresh host tree and an empty settings store. It covers the
 * font and style taken from stored settings, the menus, tool bars and size limits, the window
 * icon, and the exit, help and about actions. It also covers a start without the trainer module
 * and a settings file that cannot be read. Every test creates a HostTree before the window, and
 * init() clears the "tester" store and resets the application style before each test. Modal boxes
 * are caught by a ModalAnswerer created before the step that raises them, and the test then checks
 * its seen list for title, text and icon.
 */
#include "environment.h"
#include "helpbrowser.h"
#include "hosttree.h"
#include "memorant.h"
#include "modalanswerer.h"
#include "moduletable.h"
#include "testmain.h"
#include "urlcatcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFontDatabase>
#include <QMdiArea>
#include <QMenuBar>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

#include <sys/stat.h>

// Each private slot is run by QtTest as a test; a slot ending in _data supplies the rows that the
// slot of the same name without the suffix reads with QFETCH.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void font_data();
    void font();
    void style_data();
    void style();
    void structure();
    void icon();
    void exitCloses();
    void help_data();
    void help();
    void helpLinks_data();
    void helpLinks();
    void about();
    void showWithoutTrainer();
    void brokenStore_data();
    void brokenStore();

private:
    void store(const QString &key, const QVariant &value);
};

namespace {
// Default-constructed and so invalid; rows use it for a setting that has never been saved.
const QVariant absent;

// Turns actions into their texts so menu contents compare as string lists; a separator becomes
// "-", which is how the separator of the help menu appears in the expected list.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList result;
    for (QAction *action : actions)
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}
} // namespace

void TestMainWindow::init()
{
    // Empties the store the window reads, so no test sees settings a previous one left; the
    // QSettings is a temporary, gone at the end of the statement.
    QSettings(QStringLiteral("Memorant"), QStringLiteral("tester")).clear();
    // A known style before each test, since the window may replace the application style and
    // style() checks the class that results.
    QApplication::setStyle(QStringLiteral("Windows"));
}

// Uses the same organization and application names as init() and the window's settings, so the
// window built afterwards reads what is written here.
void TestMainWindow::store(const QString &key, const QVariant &value)
{
    // An invalid value such as absent is skipped, so the key stays missing instead of holding an
    // invalid entry.
    if (value.isValid())
        QSettings(QStringLiteral("Memorant"), QStringLiteral("tester")).setValue(key, value);
}

void TestMainWindow::font_data()
{
    // storedSize and storedName are saved before the window starts; size and family are what the
    // application font must then be; sizeAfter and nameAfter are what the store must hold
    // afterwards.
    QTest::addColumn<QVariant>("storedSize");
    QTest::addColumn<QVariant>("storedName");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QVariant>("sizeAfter");
    QTest::addColumn<QVariant>("nameAfter");

    const QString sans = QStringLiteral("DejaVu Sans");
    QTest::addRow("nothing stored: 14 and the fallback family, both written")
        << absent << absent << 14 << "DejaVu Serif" << QVariant(14) << QVariant("DejaVu Serif");
    // A zero or non-numeric size is replaced by 14 both in the font and in the store.
    QTest::addRow("size 0 becomes 14")
        << QVariant(0) << QVariant(sans) << 14 << sans << QVariant(14) << QVariant(sans);
    QTest::addRow("size not a number becomes 14")
        << QVariant("large") << QVariant(sans) << 14 << sans << QVariant(14) << QVariant(sans);
    QTest::addRow("size 11 kept") << QVariant(11) << QVariant(sans) << 11 << sans << QVariant(11)
                                  << QVariant(sans);
    // Spaces around the name are dropped for the font, while the store keeps the padded string as
    // it was.
    QTest::addRow("family trimmed, stored value left alone")
        << QVariant(11) << QVariant("  DejaVu Sans  ") << 11 << sans << QVariant(11)
        << QVariant("  DejaVu Sans  ");
    QTest::addRow("blank family: the fallback is written")
        << QVariant(12) << QVariant("   ") << 12 << "DejaVu Serif" << QVariant(12)
        << QVariant("DejaVu Serif");
    // The stored family is expected to be taken as given, without a check against the installed
    // fonts.
    QTest::addRow("family not installed is still used")
        << QVariant(12) << QVariant("No Such Family") << 12 << "No Such Family" << QVariant(12)
        << QVariant("No Such Family");
}

void TestMainWindow::font()
{
    QFETCH(QVariant, storedSize);
    QFETCH(QVariant, storedName);
    QFETCH(int, size);
    QFETCH(QString, family);
    QFETCH(QVariant, sizeAfter);
    QFETCH(QVariant, nameAfter);
    // Rows expecting the fallback family assume that a certain preferred family is absent; where
    // it is installed the fallback is not chosen, so the row is skipped rather than failed.
    if (family == QLatin1String("DejaVu Serif") &&
        QFontDatabase::families().contains(QStringLiteral("Comic Sans MS")))
        QSKIP("Comic Sans MS is installed here, so the fallback family is not used");

    store(QStringLiteral("fontSize"), storedSize);
    store(QStringLiteral("fontName"), storedName);
    HostTree tree;
    Memorant window;
    // Both the application font and the window's font object are checked, and italic must be off
    // whatever was stored.
    QCOMPARE(QApplication::font().pointSize(), size);
    QCOMPARE(QApplication::font().family(), family);
    QCOMPARE(window.font->family(), family);
    QVERIFY(!window.font->italic());
    // Compared as strings, so the int a row expects and a value the store gives back as text
    // compare equal.
    QCOMPARE(window.settings->value(QStringLiteral("fontSize")).toString(), sizeAfter.toString());
    QCOMPARE(window.settings->value(QStringLiteral("fontName")).toString(), nameAfter.toString());
}

void TestMainWindow::style_data()
{
    // storedName is the saved styleName or absent; style is the meta-object class name the
    // application style must have once the window exists.
    QTest::addColumn<QVariant>("storedName");
    QTest::addColumn<QString>("style");

    // Every row starts from the Windows style.
    QTest::addRow("nothing stored (Plastique) keeps the default") << absent << "QWindowsStyle";
    QTest::addRow("a factory style") << QVariant("Fusion") << "QFusionStyle";
    QTest::addRow("an unknown name keeps the default")
        << QVariant("NoSuchStyle") << "QWindowsStyle";
    QTest::addRow("the wood style") << QVariant("NorwegianWood") << "NorwegianWoodStyle";
    QTest::addRow("the ice style") << QVariant("Ice") << "iceStyle";
    // The two custom style names are matched with their exact case only; any other case leaves the
    // default.
    QTest::addRow("Ice in other case") << QVariant("ice") << "QWindowsStyle";
    QTest::addRow("NorwegianWood in other case") << QVariant("norwegianwood") << "QWindowsStyle";
}

void TestMainWindow::style()
{
    QFETCH(QVariant, storedName);
    QFETCH(QString, style);
    store(QStringLiteral("styleName"), storedName);
    HostTree tree;
    Memorant window;
    // The meta-object class name tells which style object the window installed, the program's own
    // style classes included.
    QCOMPARE(QString::fromLatin1(QApplication::style()->metaObject()->className()), style);
    // When no name was stored, the window must not write a styleName of its own.
    QVERIFY(!window.settings->contains(QStringLiteral("styleName")) || storedName.isValid());
}

void TestMainWindow::structure()
{
    HostTree tree;
    Memorant window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Memorant"));
    // The window starts maximized, with a minimum of 640 by 480.
    QCOMPARE(window.minimumSize(), QSize(640, 480));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(window.workspace);
    QCOMPARE(window.centralWidget(), window.workspace);
    // A fresh window has no loaded modules and no module windows, yet both module tables already
    // exist as distinct objects, the lexDrill one empty.
    QVERIFY(window.modules.isEmpty());
    QVERIFY(!window.lexDrillWindow);
    QVERIFY(!window.settingsWindow);
    QVERIFY(window.lexDrillModuleTable && window.lexDrillModuleTable->isEmpty());
    QVERIFY(window.settingsModuleTable && window.settingsModuleTable != window.lexDrillModuleTable);

    // Exactly four menus; each of the first three holds exactly one action, and it must be the
    // window's own QAction pointer, not just an action with the same text.
    const QList<QAction *> menus = window.menuBar()->actions();
    QCOMPARE(texts(menus), (QStringList{"&Файл", "&Упражнения", "&Сервис", "&Помощь"}));
    QCOMPARE(menus[0]->menu()->actions(), QList<QAction *>{window.actionExit});
    QCOMPARE(menus[1]->menu()->actions(), QList<QAction *>{window.actionLexDrill});
    QCOMPARE(menus[2]->menu()->actions(), QList<QAction *>{window.actionSettings});
    QCOMPARE(texts(menus[3]->menu()->actions()), (QStringList{"Помощь", "-", "О программе"}));
    QCOMPARE(texts(menus[0]->menu()->actions()), QStringList{"&Выход"});
    QCOMPARE(texts(menus[1]->menu()->actions()), QStringList{"&Учить слова"});
    QCOMPARE(texts(menus[2]->menu()->actions()), QStringList{"&Настройки"});

    // Only the first two menus get tool bars, each holding the same single action as its menu.
    const QList<QToolBar *> bars = window.findChildren<QToolBar *>();
    QCOMPARE(bars.size(), 2);
    // Named as the menus, without their accelerator marks, which a screen reader would read.
    QCOMPARE(bars[0]->windowTitle(), QStringLiteral("Файл"));
    QCOMPARE(bars[0]->actions(), QList<QAction *>{window.actionExit});
    QCOMPARE(bars[1]->windowTitle(), QStringLiteral("Упражнения"));
    QCOMPARE(bars[1]->actions(), QList<QAction *>{window.actionLexDrill});

    // QWidget::show is called directly, skipping the window's own show(), which, as
    // showWithoutTrainer checks, tries to open the trainer module and raises an error box.
    window.QWidget::show();
    // Leaving the maximized state lets the resize take effect, so the check proves that the
    // minimum size overrides a request for 100 by 100.
    window.setWindowState(Qt::WindowNoState);
    window.resize(100, 100);
    QVERIFY(window.width() >= 640 && window.height() >= 480);
}

void TestMainWindow::icon()
{
    HostTree tree;
    // The icon file is put under the tree root before the window is built, at the relative path
    // where the window is expected to find it.
    tree.copyFile(QStringLiteral(MEMORANT_SOURCE_DIR "/resources/ico/myico_small.ico"),
                  QStringLiteral("resources/ico/myico_small.ico"));
    Memorant window;
    QVERIFY(!QApplication::windowIcon().isNull());
    // The icon must offer a 32 by 32 image, not just any size.
    QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
}

void TestMainWindow::exitCloses()
{
    HostTree tree;
    Memorant window;
    window.QWidget::show();
    // Waiting for exposure makes the window really visible, so the check after the exit action
    // shows that the action hid it.
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    window.actionExit->trigger();
    QVERIFY(!window.isVisible());
}

void TestMainWindow::help_data()
{
    QTest::addColumn<QString>("kind"); // what stands at doc/help.html
    QTest::addColumn<QString>("problem");
    // problem is the reason expected after the path in the error box; an empty one means the page
    // must open.
    QTest::addRow("the page") << "page"
                              << "";
    QTest::addRow("no page") << "none"
                             << "файл не найден";
    QTest::addRow("a FIFO") << "fifo"
                            << "не обычный файл";
    QTest::addRow("a folder") << "folder"
                              << "не обычный файл";
    // A symbolic link in the page's place whose target lies outside the doc folder.
    QTest::addRow("a link out of the folder") << "link"
                                              << "файл лежит вне папки справки";
    QTest::addRow("a page too large") << "large"
                                      << "файл слишком велик";
}

// Help opens in a window of the program's own, on a machine without a web browser too; what it
// cannot show it says, and it never waits on a pipe.
void TestMainWindow::help()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    HostTree tree;
    // The absolute path the window is expected to open and to name in its error text.
    const QString page = tree.root() + QStringLiteral("doc/help.html");
    QDir().mkpath(tree.root() + QStringLiteral("doc"));
    if (kind == "page") {
        tree.addFile(QStringLiteral("doc/help.html"), "<h1>Справка</h1><p>Как учить слова</p>");
    } else if (kind == "fifo") {
        // With no writer, opening this FIFO for reading would block, so this row hangs instead of
        // passing if the window opens the file before checking its type.
        QCOMPARE(::mkfifo(QFile::encodeName(page).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(page));
    } else if (kind == "link") {
        tree.addFile(QStringLiteral("outside.html"), "<p>Чужой файл</p>");
        QVERIFY(QFile::link(tree.root() + QStringLiteral("outside.html"), page));
    } else if (kind == "large") {
        // One byte over the limit the help browser class declares.
        tree.addFile(QStringLiteral("doc/help.html"),
                     QByteArray(int(HelpBrowser::maxFileSize) + 1, 'x'));
    }
    // The desktop is never asked.
    UrlCatcher catcher;
    // Any openUrl call for a file address goes to the open slot of catcher instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    Memorant window;
    // Created after the window but before the action, since only the action is expected to raise a
    // box here.
    ModalAnswerer answerer;
    window.actionHelp->trigger();
    // Unset before the checks, so a failing check below cannot leave the handler pointing at
    // catcher for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY(catcher.urls.isEmpty());
    if (problem.isEmpty()) {
        QVERIFY(answerer.seen.isEmpty());
        QVERIFY(window.helpWindow && window.helpWindow->isVisible());
        QCOMPARE(window.helpWindow->windowTitle(), QStringLiteral("Помощь"));
        // The heading and the paragraph become two text blocks, hence the newline in the plain
        // text.
        QCOMPARE(window.helpWindow->toPlainText(), QStringLiteral("Справка\nКак учить слова"));
        QCOMPARE(window.helpWindow->source(), QUrl::fromLocalFile(page));
        // A second request shows the same window.
        HelpBrowser *first = window.helpWindow;
        window.actionHelp->trigger();
        QCOMPARE(window.helpWindow, first);
    } else {
        QCOMPARE(answerer.seen.size(), 1);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Ошибка"));
        // The text is a fixed prefix, the absolute page path, a colon and space, and the reason
        // from the row.
        QCOMPARE(answerer.seen[0].text, QStringLiteral("Не удалось открыть справку ") + page +
                                            QStringLiteral(": ") + problem);
        // The help window may exist, but it must not be shown.
        QVERIFY(!window.helpWindow || !window.helpWindow->isVisible());
    }
}

void TestMainWindow::helpLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("shown"); // the page shown after following it
    QTest::addRow("a page of the help") << "second.html"
                                        << "Вторая страница";
    QTest::addRow("a place in the page") << "#end"
                                         << "Справка\nДалее";
    // Resolved against doc/help.html, this leads to bin/release/settings under the tree root,
    // outside the doc folder.
    QTest::addRow("a file outside the help") << "../bin/release/settings"
                                             << "Справка\nДалее";
    // link.html is a symbolic link inside doc whose target is outside it.
    QTest::addRow("a link out of the help") << "link.html"
                                            << "Справка\nДалее";
    // In each refused row the page must stay as it was, so the expected text is that of help.html.
    QTest::addRow("a FIFO") << "pipe.html"
                            << "Справка\nДалее";
}

// The help window follows links within the help folder only.
void TestMainWindow::helpLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, shown);
    HostTree tree;
    // The anchor named end also links to second.html, so "#end" must keep this page while
    // "second.html" must load the second one.
    tree.addFile(QStringLiteral("doc/help.html"),
                 "<p>Справка</p><p><a name=\"end\" href=\"second.html\">Далее</a></p>");
    tree.addFile(QStringLiteral("doc/second.html"), "<p>Вторая страница</p>");
    // A link inside doc that points out of it, and a FIFO inside doc; neither may be shown.
    QVERIFY(QFile::link(tree.root() + QStringLiteral("bin/release/settings"),
                        tree.root() + QStringLiteral("doc/link.html")));
    QCOMPARE(::mkfifo(QFile::encodeName(tree.root() + QStringLiteral("doc/pipe.html")).constData(),
                      0600),
             0);
    Memorant window;
    window.actionHelp->trigger();
    QVERIFY(window.helpWindow);
    // The file URL of help.html; resolving a link against it gives the address a click would
    // request.
    const QUrl page = window.helpWindow->source();
    // What a click on the link does.
    window.helpWindow->setSource(page.resolved(QUrl(link)));
    QCOMPARE(window.helpWindow->toPlainText(), shown);
}

void TestMainWindow::about()
{
    HostTree tree;
    Memorant window;
    ModalAnswerer answerer;
    window.actionAbout->trigger();
    // Exactly one box, and it carries no icon.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("О программе"));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::NoIcon);
    // The version the build declares.
    QVERIFY(
        answerer.seen[0].text.contains(QStringLiteral("<h3>Memorant " MEMORANT_VERSION "</h3>")));
    // mightBeRichText lets QMessageBox render the text as markup, so the version heading shows as
    // a heading.
    QVERIFY(Qt::mightBeRichText(answerer.seen[0].text));
}

void TestMainWindow::showWithoutTrainer()
{
    HostTree tree;
    Memorant window;
    ModalAnswerer answerer;
    // Unlike QWidget::show, the window's own show() tries to open the trainer module, which this
    // tree lacks.
    window.show();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Ошибка"));
    // The path is the tree root followed by the trainer's relative path, and the advice stands on
    // a second line.
    QCOMPARE(answerer.seen[0].text, QStringLiteral("Не удалось загрузить файл ") + tree.root() +
                                        QStringLiteral("Forms/lexDrill/lexDrill.so\n"
                                                       "Обратитесь к программисту"));
    // The failure does not stop the start: the window is still shown maximized, with no trainer
    // window and no sub-window in the workspace.
    QVERIFY(window.isVisible());
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(!window.lexDrillWindow);
    QVERIFY(window.workspace->subWindowList().isEmpty());
}

void TestMainWindow::brokenStore_data()
{
    // folder puts a directory where the settings file belongs; otherwise the file is filled with
    // binary bytes.
    QTest::addColumn<bool>("folder");
    QTest::addRow("a folder in place of the store") << true;
    QTest::addRow("a binary store") << false;
}

void TestMainWindow::brokenStore()
{
    QFETCH(bool, folder);
    // With XDG_CONFIG_HOME set, QSettings in its native format on Linux keeps this organization
    // and application in this file.
    const QString path =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Memorant/tester.conf");
    // Anything left at the path is removed first, so the broken entry takes its place.
    QFile::remove(path);
    if (folder) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray junk;
        // 4096 bytes from a fixed arithmetic pattern, the same on every run.
        for (int i = 0; i < 4096; ++i)
            junk.append(char((i * 7919) % 256));
        file.write(junk);
    }

    HostTree tree;
    {
        // Created before the window, in case the broken store already raises a box while the
        // window is built or shown.
        ModalAnswerer answerer;
        Memorant window;
        window.show();
        QVERIFY(window.isVisible());
        // Whatever the store holds, the window starts, and the font falls back to 14 points.
        QCOMPARE(QApplication::font().pointSize(), 14);
    }
    // The scope above has destroyed the window, so the broken entry is removed only once the
    // window is gone, keeping it out of later tests.
    if (folder)
        QVERIFY(QDir(path).removeRecursively());
    else
        QVERIFY(QFile::remove(path));
}

MEMORANT_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
