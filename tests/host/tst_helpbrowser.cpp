#include "accessiblefactory.h"
#include "helpbrowser.h"
#include "newsmarkup.h"
#include "testmain.h"

#include <QAccessible>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

// The help window as a reader uses it by keys and by ear, the markup a help page keeps, and the
// program's accessible reports of the frames and pages of the main window.
class TestHelpBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void closesByKeys_data();
    void closesByKeys();
    void readAsDocument();
    void linksByTab();
    void markup_data();
    void markup();
    void nestedTablesBounded_data();
    void nestedTablesBounded();
    void frameOnScreen_data();
    void frameOnScreen();
    void pageIsNoDialog();

private:
    // A help browser showing html as the page "help.html" of a fresh folder.
    std::unique_ptr<HelpBrowser> browserWith(const QByteArray &html);

    std::unique_ptr<QTemporaryDir> folder;
};

namespace {
const QByteArray page = "<html><head><title>Справка</title><style>h1 { color: #1f4a8c; }</style>"
                        "</head><body><h1>Справка</h1><p>Как учить слова.</p>"
                        "<h2>Упражнения</h2><p>См. <a href=\"more.html\">другую страницу</a> "
                        "и <a href=\"https://example.org/\">сайт</a>.</p></body></html>";

int tableDepth(QTextFrame *frame)
{
    int deepest = 0;
    for (QTextFrame *child : frame->childFrames())
        deepest = std::max(deepest, tableDepth(child));
    return deepest + (qobject_cast<QTextTable *>(frame) ? 1 : 0);
}

QStringList childrenOf(QAccessibleInterface *node)
{
    QStringList found;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        found << QStringLiteral("%1 %2").arg(
            child->role() == QAccessible::Heading ? QStringLiteral("heading")
            : child->role() == QAccessible::Link  ? QStringLiteral("link")
                                                  : QStringLiteral("other"),
            child->text(QAccessible::Name));
    }
    return found;
}
} // namespace

void TestHelpBrowser::initTestCase()
{
    AccessibleFactory::install();
}

std::unique_ptr<HelpBrowser> TestHelpBrowser::browserWith(const QByteArray &html)
{
    folder = std::make_unique<QTemporaryDir>();
    QFile file(folder->filePath(QStringLiteral("help.html")));
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
        return nullptr;
    file.close();
    QFile more(folder->filePath(QStringLiteral("more.html")));
    if (!more.open(QIODevice::WriteOnly))
        return nullptr;
    more.write("<h1>Ещё</h1>");
    more.close();
    auto browser = std::make_unique<HelpBrowser>(folder->path());
    browser->setWindowTitle(QStringLiteral("Помощь"));
    browser->resize(600, 400);
    if (!browser->open(file.fileName()))
        return nullptr;
    return browser;
}

void TestHelpBrowser::closesByKeys_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addRow("Escape") << QKeyCombination(Qt::Key_Escape);
    QTest::addRow("Ctrl+W") << QKeyCombination(Qt::CTRL | Qt::Key_W);
}

void TestHelpBrowser::closesByKeys()
{
    QFETCH(QKeyCombination, keys);
    const auto browser = browserWith(page);
    QVERIFY(browser);
    browser->show();
    QVERIFY(QTest::qWaitForWindowActive(browser.get(), windowTimeoutMs));
    QTest::keyClick(browser.get(), Qt::Key_Down);
    QVERIFY(browser->isVisible());
    QTest::keyClick(browser.get(), keys.key(), keys.keyboardModifiers());
    QVERIFY(!browser->isVisible());
}

// A screen reader finds a document named by the window, whose text it reads, with the headings
// and the links of the page as its children.
void TestHelpBrowser::readAsDocument()
{
    const auto browser = browserWith(page);
    QVERIFY(browser);
    browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(browser.get(), windowTimeoutMs));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(browser.get());
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::Document);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Помощь"));
    QVERIFY(node->state().readOnly);
    QAccessibleTextInterface *text = node->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), browser->toPlainText());
    QCOMPARE(childrenOf(node), (QStringList{"heading Справка", "heading Упражнения",
                                            "link другую страницу", "link сайт"}));
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        QCOMPARE(child->parent(), node);
        QCOMPARE(node->indexOfChild(child), i);
        QVERIFY(!child->state().invisible && !child->state().offscreen);
        QVERIFY(browser->rect().contains(browser->mapFromGlobal(child->rect().center())));
    }
    // The cursor that the arrows move is the one the text tells.
    QTest::keyClick(browser.get(), Qt::Key_Down);
    QCOMPARE(text->cursorPosition(), browser->textCursor().position());
    QVERIFY(text->cursorPosition() > 0);

    // Another page: the children follow it.
    browser->follow(QStringLiteral("more.html"));
    QCOMPARE(childrenOf(node), QStringList{"heading Ещё"});
}

// Tab goes to the next link, which a screen reader hears as focused; its action follows it.
void TestHelpBrowser::linksByTab()
{
    const auto browser = browserWith(page);
    QVERIFY(browser);
    browser->show();
    QVERIFY(QTest::qWaitForWindowActive(browser.get(), windowTimeoutMs));
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(browser.get());
    QAccessibleInterface *link = node->child(2);
    QCOMPARE(link->role(), QAccessible::Link);
    QVERIFY(link->state().focusable);
    QVERIFY(!link->state().focused);
    QTest::keyClick(browser.get(), Qt::Key_Tab);
    QVERIFY(browser->hasFocus());
    QCOMPARE(browser->textCursor().selectedText(), QStringLiteral("другую страницу"));
    QVERIFY(link->state().focused);
    QVERIFY(!node->child(3)->state().focused);
    QAccessibleActionInterface *action = link->actionInterface();
    QVERIFY(action);
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(browser->toPlainText(), QStringLiteral("Ещё"));
}

void TestHelpBrowser::markup_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("kept");
    QTest::addRow("headings, lists and code")
        << "<h2>Keys</h2><ul><li><kbd>Enter</kbd> <code>x</code></li></ul><pre>a</pre>"
        << "<h2>Keys</h2><ul><li><kbd>Enter</kbd> <code>x</code></li></ul><pre>a</pre>";
    QTest::addRow("a table with a header row")
        << "<table><tr><th>Key</th><th>Does</th></tr><tr><td>1</td><td>x</td></tr></table>"
        << "<table><tr><th>Key</th><th>Does</th></tr><tr><td>1</td><td>x</td></tr></table>";
    QTest::addRow("a header cell ends a data cell")
        << "<table><tr><td>1<th>2</table>"
        << "<table><tr><td>1</td><th>2</th></tr></table>";
    QTest::addRow("the style sheet stays") << "<style>h1 { color: red; }</style><h1>x</h1>"
                                           << "<style>h1 { color: red; }</style><h1>x</h1>";
    QTest::addRow("a style sheet with markup goes") << "<style>h1 { } <b>x</b></style><h1>x</h1>"
                                                    << "<h1>x</h1>";
    QTest::addRow("scripts and images go") << "<script>alert(1)</script><img src=\"x.png\">t"
                                           << "t";
    QTest::addRow("the body, for its style")
        << "<html><head><title>t</title></head><body><p>x</p></body></html>"
        << "<body><p>x</p></body>";
    QTest::addRow("a place to link to") << "<a name=\"keys\">Keys</a>"
                                        << "<a name=\"keys\">Keys</a>";
}

void TestHelpBrowser::markup()
{
    QFETCH(QString, html);
    QFETCH(QString, kept);
    QCOMPARE(NewsMarkup::filterHelp(html), kept);
    // The news keep none of these.
    QVERIFY(!NewsMarkup::filter(html).contains(QStringLiteral("<h2>")));
}

void TestHelpBrowser::nestedTablesBounded_data()
{
    QTest::addColumn<int>("depth");
    QTest::addRow("2 levels") << 2;
    QTest::addRow("25 levels") << 25;
    QTest::addRow("200 levels") << 200;
}

// Tables inside tables, which the toolkit lays out in time that grows exponentially with their
// depth, are shown one table deep; their text stays.
void TestHelpBrowser::nestedTablesBounded()
{
    QFETCH(int, depth);
    QByteArray html = "<h1>Справка</h1>";
    for (int i = 0; i < depth; ++i)
        html += "<table border><tr><td>" + QByteArray::number(i);
    html += "конец";
    for (int i = 0; i < depth; ++i)
        html += "</td></tr></table>";
    const auto browser = browserWith(html);
    QVERIFY(browser);
    QCOMPARE(tableDepth(browser->document()->rootFrame()), 1);
    QVERIFY(browser->toPlainText().contains(QStringLiteral("конец")));
    QVERIFY(browser->toPlainText().contains(QString::number(depth - 1)));
}

void TestHelpBrowser::frameOnScreen_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("showing");
    QTest::addRow("inside") << QRect(10, 10, 200, 150) << false << true;
    QTest::addRow("taller than the area") << QRect(0, 0, 200, 900) << false << true;
    QTest::addRow("partly out on the left") << QRect(-100, 10, 200, 150) << false << true;
    QTest::addRow("wholly out") << QRect(1000, 1000, 200, 150) << false << false;
    QTest::addRow("hidden") << QRect(10, 10, 200, 150) << true << false;
}

// A frame of the workspace is showing as soon as any of it is in the workspace, so a screen reader
// does not leave out a dialog taller than the window.
void TestHelpBrowser::frameOnScreen()
{
    QFETCH(QRect, place);
    QFETCH(bool, hidden);
    QFETCH(bool, showing);
    QMdiArea area;
    area.resize(600, 400);
    auto *dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("Настройки"));
    QMdiSubWindow *frame = area.addSubWindow(dialog);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area, windowTimeoutMs));
    frame->show();
    frame->setGeometry(place);
    if (hidden)
        frame->hide();
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(frame);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::Window);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Настройки"));
    const QAccessible::State state = node->state();
    // As the desktop's bridge reads it: visible and showing unless invisible or off screen.
    QCOMPARE(!state.invisible && !state.offscreen, showing);
    QCOMPARE(bool(state.invisible), hidden);
}

// A dialog placed inside a window is a pane of it; a dialog of its own stays a dialog.
void TestHelpBrowser::pageIsNoDialog()
{
    QDialog window;
    auto *page = new QDialog;
    page->setParent(&window, Qt::Widget);
    QAccessibleInterface *pageNode = QAccessible::queryAccessibleInterface(page);
    QAccessibleInterface *windowNode = QAccessible::queryAccessibleInterface(&window);
    QCOMPARE(pageNode->role(), QAccessible::Pane);
    QCOMPARE(windowNode->role(), QAccessible::Dialog);
    // Made first as a window and placed in a frame afterwards, as a plug-in's window is.
    QDialog later;
    QAccessibleInterface *laterNode = QAccessible::queryAccessibleInterface(&later);
    QCOMPARE(laterNode->role(), QAccessible::Dialog);
    QMdiArea area;
    QMdiSubWindow *frame = area.addSubWindow(new QWidget);
    later.setParent(frame, Qt::Widget);
    QCOMPARE(laterNode->role(), QAccessible::Pane);
    later.setParent(nullptr);
}

MEMORANT_TEST_MAIN(TestHelpBrowser)
#include "tst_helpbrowser.moc"
