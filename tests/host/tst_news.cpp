/*
 * Tests the news dialog and the news thread of the main window. It covers the notice check boxes
 * and the settings they write, and the dialog's place over the main window. It also checks which
 * link schemes reach the desktop and that news markup loads no image or style sheet from anywhere.
 * Text and deep markup must come out as plain, shallow content. A full exchange with the news
 * server tool is run, and so is quitting while a reply is awaited. Most tests build a News dialog
 * directly on an Environment whose settings use the same names as the member store, which init()
 * empties.
 */
#include "environment.h"
#include "hosttree.h"
#include "loopbackserver.h"
#include "memorant.h"
#include "modalanswerer.h"
#include "news.h"
#include "newsbrowser.h"
#include "ports.h"
#include "testmain.h"
#include "threadnews.h"
#include "urlcatcher.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFrame>
#include <QtTest>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

class TestNews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void checkBoxesWriteOnChangeOnly();
    void shownOverTheMainWindow();
    void links_data();
    void links();
    void loadsNothing_data();
    void loadsNothing();
    void textAsWritten_data();
    void textAsWritten();
    void deepMarkup_data();
    void deepMarkup();
    void throughTheReferenceServer();
    void quitWhileWaiting();

private:
    // The same organization and application names as the settings of the dialogs and windows under
    // test, so the test can prepare and inspect what they read and write.
    QSettings store{QStringLiteral("Memorant"), QStringLiteral("tester")};
};

namespace {
News *newsDialog(QWidget *window)
{
    // The last News child, the most recently created one when there are several, or null when
    // there is none.
    const QList<News *> dialogs = window->findChildren<News *>();
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// Where a user would click the link to href: the middle of its text, in viewport coordinates.
QPoint linkPoint(QTextBrowser *browser, const QString &href)
{
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Only fragments whose character format carries this exact href are considered, and
            // the first one found is used.
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(browser->document());
            // The cursor goes to the middle of the fragment: for a fragment at position 7 of
            // length 8 that is position 11.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            const QRect before = browser->cursorRect(cursor);
            cursor.movePosition(QTextCursor::NextCharacter);
            const QRect after = browser->cursorRect(cursor);
            // Halfway between the cursor rectangles before and after one character is the middle
            // of that character, taken at the centre of its line.
            return QPoint((before.x() + after.x()) / 2, before.center().y());
        }
    }
    // A point outside any text, where anchorAt finds no link, so the caller's check fails.
    return QPoint(-1, -1);
}

// Whether a resource the document gives carries anything.
bool holdsData(const QVariant &resource)
{
    // An invalid variant means the document gave nothing, and an empty array, empty string or null
    // image counts as nothing too; any other type counts as data.
    switch (resource.typeId()) {
    case QMetaType::UnknownType:
        return false;
    case QMetaType::QByteArray:
        return !resource.toByteArray().isEmpty();
    case QMetaType::QString:
        return !resource.toString().isEmpty();
    case QMetaType::QImage:
        return !resource.value<QImage>().isNull();
    case QMetaType::QPixmap:
        return !resource.value<QPixmap>().isNull();
    default:
        return true;
    }
}

// Text inside depth elements opened by open and closed by close.
QString nested(const QString &open, const QString &close, int depth, const QString &text)
{
    // For example, nested("<b>", "</b>", 2, "x") gives "<b><b>x</b></b>".
    return open.repeated(depth) + text + close.repeated(depth);
}

// How many frames (tables among them) stand inside one another below frame.
int frameDepth(QTextFrame *frame)
{
    int deepest = 0;
    // The deepest chain of child frames: a root frame holding one table without inner frames gives
    // 1, and a table inside a table gives 2.
    for (QTextFrame *child : frame->childFrames())
        deepest = std::max(deepest, 1 + frameDepth(child));
    return deepest;
}

// The address space this process takes, in bytes.
rlim_t addressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // VmSize is given in kilobytes, as in "VmSize: 123456 kB", which gives 123456 * 1024
        // bytes; 0 is returned when the file or the line is missing.
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
    }
    return 0;
}

// The number of files opened in a watched folder since the last call.
int openings(int watch)
{
    int count = 0;
    // inotify events vary in length, so the buffer is aligned for the event header and walked by
    // header size plus name length.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking, so read returns -1 once no event is queued, and that
        // ends the count.
        const ssize_t size = read(watch, buffer, sizeof buffer);
        if (size <= 0)
            return count;
        for (ssize_t at = 0; at < size;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // Every event counts, since the watch asks for openings only.
            ++count;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}
} // namespace

void TestNews::init()
{
    // Cleared and synced, so each test begins with an empty store on disk.
    store.clear();
    store.sync();
}

void TestNews::checkBoxesWriteOnChangeOnly()
{
    // The site notice is stored as 0 and the program notice not at all; the dialog must show the
    // first unchecked and the second checked by default.
    store.setValue("newsSiteNotice", 0);
    store.sync();
    Environment environment;
    environment.settings = new QSettings(QStringLiteral("Memorant"), QStringLiteral("tester"));
    News news(QStringLiteral("<p>n</p>"), &environment);
    QCOMPARE(news.windowTitle(), QStringLiteral("Новости программы"));
    QCOMPARE(news.programNoticeBox->text(),
             QStringLiteral("Уведомлять о выходах новых версий программы"));
    QCOMPARE(news.siteNoticeBox->text(), QStringLiteral("Уведомлять о новостях сайта"));
    QVERIFY(news.programNoticeBox->isChecked());
    QVERIFY(!news.siteNoticeBox->isChecked());
    // Opening wrote nothing.
    QVERIFY(!environment.settings->contains("newsProgramNotice"));
    QCOMPARE(environment.settings->value("newsSiteNotice").toInt(), 0);

    // Each click writes the new state at once, as 1 or 0.
    news.siteNoticeBox->click();
    QCOMPARE(environment.settings->value("newsSiteNotice").toInt(), 1);
    news.siteNoticeBox->click();
    QCOMPARE(environment.settings->value("newsSiteNotice").toInt(), 0);
    news.programNoticeBox->click();
    QCOMPARE(environment.settings->value("newsProgramNotice").toInt(), 0);
}

void TestNews::shownOverTheMainWindow()
{
    HostTree tree;
    Memorant window;
    // Leaving the maximized state lets the resize to 800 by 601 apply, and QTRY_COMPARE waits
    // until the window system reports it.
    window.setWindowState(Qt::WindowNoState);
    window.QWidget::show();
    window.resize(800, 601);
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    QTRY_COMPARE(window.height(), 601);
    window.newsShow(QStringLiteral("<table border><tr><td>x</td></tr></table>"));
    News *news = newsDialog(&window);
    QVERIFY(news);
    // The dialog is a child of the main window, modal to that window only, with a minimum height
    // of 510.
    QCOMPARE(news->minimumHeight(), 510);
    QCOMPARE(news->windowModality(), Qt::WindowModal);
    QVERIFY(news->isVisible());
    QCOMPARE(news->parentWidget(), &window);
    QVERIFY(news->browser->toPlainText().contains('x'));
    QCOMPARE(news->closeButton->text(), QStringLiteral("Закрыть"));
    news->closeButton->click();
    // Once closed, no modal widget remains to block the main window.
    QVERIFY(!news->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestNews::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    // Only http, https and mailto may reach the desktop; every other scheme, and a relative
    // address, must do nothing.
    QTest::addRow("https") << "https://memorant.example.org/dicts" << true;
    QTest::addRow("http") << "http://example.org/" << true;
    QTest::addRow("mail") << "mailto:support@memorant.example.org" << true;
    QTest::addRow("a local file") << "file:///etc/passwd" << false;
    QTest::addRow("script") << "javascript:alert(1)" << false;
    QTest::addRow("another program") << "smb://host/share" << false;
    QTest::addRow("a scheme of its own") << "memorant-news:open?item=5" << false;
    QTest::addRow("relative") << "page.html" << false;
}

void TestNews::links()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    // Every address that reaches the desktop ends up here.
    UrlCatcher catcher;
    // Handlers are set for every scheme in the rows, refused ones included, so a refused link that
    // reached the desktop would show up in catcher.
    const QStringList schemes{"http",       "https", "mailto",       "file",
                              "javascript", "smb",   "memorant-news"};
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    // The guard unsets the handlers however the test ends; being declared after catcher, it runs
    // before catcher is destroyed.
    const auto unset = qScopeGuard([&schemes] {
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    });
    Environment environment;
    environment.settings = new QSettings(QStringLiteral("Memorant"), QStringLiteral("tester"));
    News news(QStringLiteral("<p>Before <a href=\"%1\">the link</a> after</p>").arg(link),
              &environment);
    news.show();
    QVERIFY(QTest::qWaitForWindowExposed(&news, windowTimeoutMs));
    // Taken before the click, to check afterwards that the browser navigated nowhere.
    const QUrl source = news.browser->source();
    const QString text = news.browser->toPlainText();

    // Clicked as a user would, so that the browser's own handling of a link runs.
    const QPoint point = linkPoint(news.browser, link);
    // Confirms that the point really lies on the link before clicking it.
    QCOMPARE(news.browser->anchorAt(point), link);
    QTest::mouseClick(news.browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);

    // The expected list holds the link once when it is to be opened, otherwise nothing.
    QCOMPARE(catcher.urls, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>{});
    // The dialog never follows a link itself.
    QCOMPARE(news.browser->source(), source);
    QCOMPARE(news.browser->toPlainText(), text);
    QVERIFY(news.isVisible());
}

void TestNews::loadsNothing_data()
{
    QTest::addColumn<QString>("html"); // %FOLDER% stands for a watched folder, also the current one
    QTest::addColumn<QString>("address");
    // type is the document resource kind under which the address would be kept.
    QTest::addColumn<int>("type");

    const int image = QTextDocument::ImageResource;
    const int styleSheet = QTextDocument::StyleSheetResource;
    QTest::addRow("image from a device") << "<img src=\"/dev/zero\">"
                                         << "/dev/zero" << image;
    QTest::addRow("image by file address") << "<img src=\"file:///etc/passwd\">"
                                           << "file:///etc/passwd" << image;
    QTest::addRow("image by path") << "<p><img src=\"%FOLDER%/picture.png\"> x</p>"
                                   << "%FOLDER%/picture.png" << image;
    QTest::addRow("image by relative path") << "<img src=\"picture.png\">"
                                            << "picture.png" << image;
    // Even resources built into the application must not be loaded.
    QTest::addRow("image of the program's resources")
        << "<img src=\"qrc:/qt-project.org/styles/commonstyle/images/file-16.png\">"
        << "qrc:/qt-project.org/styles/commonstyle/images/file-16.png" << image;
    QTest::addRow("style sheet link")
        << "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%FOLDER%/style.css\">"
           "</head><body><p>x</p></body></html>"
        << "%FOLDER%/style.css" << styleSheet;
    QTest::addRow("style sheet import") << "<style>@import url(%FOLDER%/style.css);</style><p>x</p>"
                                        << "%FOLDER%/style.css" << styleSheet;
    QTest::addRow("background attribute")
        << "<table border background=\"%FOLDER%/picture.png\"><tr><td>x</td></tr></table>"
        << "%FOLDER%/picture.png" << image;
    QTest::addRow("background in a style")
        << "<p style=\"background-image: url(%FOLDER%/picture.png)\">x</p>"
        << "%FOLDER%/picture.png" << image;
}

void TestNews::loadsNothing()
{
    QFETCH(QString, html);
    QFETCH(QString, address);
    QFETCH(int, type);
    // The folder holds a real picture and a real style sheet, so any load that happened would find
    // something.
    QTemporaryDir folder;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(folder.filePath("picture.png")));
    QFile style(folder.filePath("style.css"));
    QVERIFY(style.open(QIODevice::WriteOnly));
    style.write("p { color: red; }\n");
    style.close();
    const QString previous = QDir::currentPath();
    // The folder becomes the current one too, so relative addresses such as picture.png resolve
    // into it.
    QVERIFY(QDir::setCurrent(folder.path()));
    // The system reports every opening of a file in the folder, whoever opens it and how.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    // The guard restores the current folder and closes the descriptor however the test ends.
    const auto restore = qScopeGuard([&previous, watch] {
        QDir::setCurrent(previous);
        close(watch);
    });
    // The watch is added only after the files are written, so those openings are not counted.
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_OPEN) >= 0);
#if !defined(__SANITIZE_ADDRESS__)
    // Should a device be read after all, the test ends at once instead of taking the machine's
    // memory. (AddressSanitizer reserves address space of its own, so not there.)
    const rlim_t used = addressSpace();
    QVERIFY(used > 0);
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_AS, &limit), 0);
    // The guard puts the original limit back however the test ends.
    const auto unlimit = qScopeGuard([limit] { setrlimit(RLIMIT_AS, &limit); });
    rlimit capped = limit;
    // The cap is the current size plus 1 GiB, or the existing limit if that is lower: with 2 GiB
    // in use, the cap becomes 3 GiB.
    capped.rlim_cur = std::min<rlim_t>(limit.rlim_cur, used + (rlim_t(1) << 30));
    QCOMPARE(setrlimit(RLIMIT_AS, &capped), 0);
#endif

    Environment environment;
    environment.settings = new QSettings(QStringLiteral("Memorant"), QStringLiteral("tester"));
    // Each %FOLDER% in the markup is replaced by the folder's absolute path.
    News news(QString(html).replace(QStringLiteral("%FOLDER%"), folder.path()), &environment);
    news.show();
    QVERIFY(QTest::qWaitForWindowExposed(&news, windowTimeoutMs));
    // Painting draws every image there is.
    news.grab();
    QCoreApplication::processEvents();
    // No file in the folder may have been opened by showing and painting the dialog.
    QCOMPARE(openings(watch), 0);
    // Nothing was kept for the address, nor would anything be loaded for it now.
    QVERIFY(!holdsData(news.browser->document()->resource(
        type, QUrl(address.replace(QStringLiteral("%FOLDER%"), folder.path())))));
    // Checked again after the resource query, since asking the document for a resource may itself
    // load it.
    QCOMPARE(openings(watch), 0);
}

void TestNews::textAsWritten_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    // Escaped markup must come out as the characters written, a lone < must stay text, and other
    // elements give only their text.
    QTest::addRow("entities") << "&lt;table&gt;&lt;tr&gt; &amp;amp; &quot;x&quot;"
                              << "<table><tr> &amp; \"x\"";
    QTest::addRow("a lone <") << "1 < 2 <3 </ x>"
                              << "1 < 2 <3 </ x>";
    QTest::addRow("other elements: their text") << "<div>a<font color=red>b</font></div>"
                                                << "ab";
    QTest::addRow("a nested table: its text")
        << "<table border><tr><td>a<table><tr><td>b</td></tr></table>c</td></tr></table>"
        << "abc";
}

void TestNews::textAsWritten()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    Environment environment;
    environment.settings = new QSettings(QStringLiteral("Memorant"), QStringLiteral("tester"));
    News news(html, &environment);
    // Trimmed, so whitespace around the content does not count.
    QCOMPARE(news.browser->toPlainText().trimmed(), text);
}

void TestNews::deepMarkup_data()
{
    QTest::addColumn<QString>("html");
    // Nested tables take the toolkit's layout a time that doubles with every few levels: these
    // would keep the window's thread busy for ever.
    for (const int depth : {10, 100, 5000}) {
        // Each kind of nesting is built at depths 10, 100 and 5000, closed and, for tables, also
        // never closed.
        QTest::addRow("tables %d", depth)
            << nested("<table border><tr><td>", "</td></tr></table>", depth, "x");
        QTest::addRow("tables never closed %d", depth) << nested("<table><tr><td>", "", depth, "x");
        QTest::addRow("tables in a news item %d", depth)
            << "<table border><tr><td>1.12 " +
                   nested("<table><tr><td>", "</td></tr></table>", depth, "x") +
                   "</td></tr></table>";
        QTest::addRow("lists %d", depth) << nested("<ul><li>", "</li></ul>", depth, "x");
        QTest::addRow("numbered lists %d", depth) << nested("<ol><li>", "</li></ol>", depth, "x");
        QTest::addRow("divs %d", depth) << nested("<div>", "</div>", depth, "x");
        QTest::addRow("quotes %d", depth) << nested("<blockquote>", "</blockquote>", depth, "x");
        QTest::addRow("spans %d", depth) << nested("<span>", "</span>", depth, "x");
        QTest::addRow("bold and italic %d", depth) << nested("<b><i>", "</i></b>", depth, "x");
        QTest::addRow("links %d", depth)
            << nested("<a href=\"https://x.example/\">", "</a>", depth, "x");
        QTest::addRow("paragraphs in bold %d", depth) << nested("<p><b>", "</b></p>", depth, "x");
    }
}

void TestNews::deepMarkup()
{
    QFETCH(QString, html);
    Environment environment;
    environment.settings = new QSettings(QStringLiteral("Memorant"), QStringLiteral("tester"));
    News news(html, &environment);
    // A fixed size, so that the layout has a real width.
    news.resize(800, 600);
    news.show();
    QVERIFY(QTest::qWaitForWindowExposed(&news, windowTimeoutMs));
    // Laid out and painted whole, as the user would see it.
    news.browser->document()->setTextWidth(news.browser->viewport()->width());
    // After the text width is set to the viewport's width the whole document is laid out; a
    // positive height, a painted image and the innermost x in the text show that the content
    // survived.
    QVERIFY(news.browser->document()->size().height() > 0);
    QVERIFY(!news.grab().isNull());
    QVERIFY(news.browser->toPlainText().contains('x'));
    // At most one table, and nothing inside its cells that stands in a frame of its own.
    QVERIFY(frameDepth(news.browser->document()->rootFrame()) <= 1);
}

void TestNews::throughTheReferenceServer()
{
    QTemporaryDir dir;
    QFile items(dir.filePath("items.txt"));
    QVERIFY(items.open(QIODevice::WriteOnly));
    // Each line holds a kind, a key, a date and the text, separated by tabs: program keys 1 and 2,
    // and site key 4.
    items.write("program\t1\t01.12.2026\tВерсия 1.0\n"
                "program\t2\t15.12.2026\tВерсия <b>1.1</b>\n"
                "site\t4\t10.12.2026\tНовые словари\n");
    items.close();
    const quint16 port = Ports::freePort();
    QProcess server;
    server.start(QStringLiteral(MEMORANT_TOOLS_DIR "/newsserver/newsserver"),
                 {"--items", items.fileName(), "--port", QString::number(port)});
    // The server's first output is taken as the sign that it is ready.
    QVERIFY(server.waitForReadyRead(windowTimeoutMs));

    HostTree tree;
    // Points the host at the server on the loopback address and the chosen port.
    tree.writeSettings("userName tester calc c newsHost 127.0.0.1:" + QByteArray::number(port));
    {
        ModalAnswerer answerer; // the trainer is not in this tree
        Memorant window;
        window.show();
        // The dialog appears only after the news thread has fetched the items, so the test polls
        // for it.
        QTRY_VERIFY_WITH_TIMEOUT(newsDialog(&window), windowTimeoutMs);
        const QString text = newsDialog(&window)->browser->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("Выход новых версий")), qPrintable(text));
        // Markup in an item shows as its text, so <b>1.1</b> appears as a plain 1.1 after the
        // date.
        QVERIFY(text.contains(QStringLiteral("15.12.2026 Версия 1.1")));
        QVERIFY(text.contains(QStringLiteral("01.12.2026 Версия 1.0")));
        QVERIFY(text.contains(QStringLiteral("Новые словари")));
    }
    // The first window is gone at the end of its scope, and syncing reads what it stored.
    store.sync();
    // The highest key of each kind is stored, 2 for program news and 4 for site news, with setupNS
    // at 0.
    QCOMPARE(store.value("setupNS").toInt(), 0);
    QCOMPARE(store.value("newsProgramKey").toInt(), 2);
    QCOMPARE(store.value("newsSiteKey").toInt(), 4);

    // The second start has nothing new to show.
    ModalAnswerer answerer;
    Memorant window;
    window.show();
    // Waiting for the thread to finish, and a little longer, gives a queued dialog time to appear,
    // so its absence means nothing was new.
    QVERIFY(window.threadNews->wait(windowTimeoutMs));
    QTest::qWait(100);
    QVERIFY(!newsDialog(&window));
    server.kill();
    server.waitForFinished();
    const QByteArray log = server.readAll();
    // The server log must show that the second start sent the stored program key, 2.
    QVERIFY2(log.contains("POST /news_program.php?i_key=2 HTTP/1.0"), log.constData());
}

void TestNews::quitWhileWaiting()
{
    LoopbackServer server;
    // Five replies that never answer, so each request the thread makes stays waiting.
    for (int i = 0; i < 5; ++i)
        server.addReply({QByteArray(), LoopbackServer::Reply::Silent, 0});
    HostTree tree;
    tree.writeSettings("userName tester calc c newsHost 127.0.0.1:" +
                       QByteArray::number(server.port()));
    {
        ModalAnswerer answerer;
        Memorant window;
        // Hours of silence would end the run: only the stop at the end can, in the test's time.
        window.threadNews->setTimeouts(3600000, 3600000, 3600000);
        window.show();
        // Once the first request arrives, the window is destroyed with the thread still waiting;
        // the test ends in time only if that wait is cut short.
        QVERIFY(server.waitForRequests(1));
    }
    // What the run had stored is on disk.
    store.sync();
    // setupNS is 1 here, while a completed exchange leaves it at 0, and it is already on disk once
    // the window is gone.
    QCOMPARE(store.value("setupNS").toInt(), 1);
}

MEMORANT_TEST_MAIN(TestNews)
#include "tst_news.moc"
