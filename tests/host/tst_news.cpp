#include "environment.h"
#include "environmentfile.h"
#include "hosttree.h"
#include "loopbackserver.h"
#include "memorant.h"
#include "modalanswerer.h"
#include "news.h"
#include "testmain.h"
#include "threadnews.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTextBrowser>
#include <QtTest>

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

class TestNews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void checkBoxesWriteOnChangeOnly();
    void shownOverTheMainWindow();
    void links_data();
    void links();
    void newsServerSetting_data();
    void newsServerSetting();
    void throughTheReferenceServer();
    void quitWhileWaiting();

private:
    QSettings store{QStringLiteral("Memorant"), QStringLiteral("tester")};
};

namespace {
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

News *newsDialog(QWidget *window)
{
    const QList<News *> dialogs = window->findChildren<News *>();
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}
} // namespace

void TestNews::init()
{
    store.clear();
    store.sync();
}

void TestNews::checkBoxesWriteOnChangeOnly()
{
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
    window.setWindowState(Qt::WindowNoState);
    window.QWidget::show();
    window.resize(800, 601);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.height(), 601);
    window.newsShow(QStringLiteral("<table border><tr><td>x</td></tr></table>"));
    News *news = newsDialog(&window);
    QVERIFY(news);
    QCOMPARE(news->minimumHeight(), 510);
    QCOMPARE(news->windowModality(), Qt::WindowModal);
    QVERIFY(news->isVisible());
    QCOMPARE(news->parentWidget(), &window);
    QVERIFY(news->browser->toPlainText().contains('x'));
    QCOMPARE(news->closeButton->text(), QStringLiteral("Закрыть"));
    news->closeButton->click();
    QVERIFY(!news->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestNews::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::addRow("https") << "https://memorant.example.org/dicts" << true;
    QTest::addRow("http") << "http://example.org/" << true;
    QTest::addRow("mail") << "mailto:support@memorant.example.org" << true;
    QTest::addRow("a local file") << "file:///etc/passwd" << false;
    QTest::addRow("script") << "javascript:alert(1)" << false;
    QTest::addRow("another program") << "smb://host/share" << false;
    QTest::addRow("relative") << "page.html" << false;
}

void TestNews::links()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    UrlCatcher catcher;
    const QStringList schemes{"http", "https", "mailto", "file", "javascript", "smb", ""};
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    Environment environment;
    environment.settings = new QSettings(QStringLiteral("Memorant"), QStringLiteral("tester"));
    News news(QStringLiteral("<a href=\"%1\">link</a>").arg(link), &environment);
    const QUrl before = news.browser->source();
    emit news.browser->anchorClicked(QUrl(link));
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(catcher.urls.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(catcher.urls.first(), QUrl(link));
    // The dialog never follows a link itself.
    QCOMPARE(news.browser->source(), before);
}

void TestNews::newsServerSetting_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addRow("absent: nowhere") << ""
                                     << "news.memorant.invalid" << 80;
    QTest::addRow("host") << "news.example"
                          << "news.example" << 80;
    QTest::addRow("host and port") << "127.0.0.1:8080"
                                   << "127.0.0.1" << 8080;
    QTest::addRow("port not a number") << "h:x"
                                       << "h" << 80;
    QTest::addRow("port out of range") << "h:70000"
                                       << "h" << 80;
}

void TestNews::newsServerSetting()
{
    QFETCH(QString, value);
    QFETCH(QString, host);
    QFETCH(int, port);
    const auto server = EnvironmentFile::newsServer(value);
    QCOMPARE(server.first, host);
    QCOMPARE(int(server.second), port);
}

void TestNews::throughTheReferenceServer()
{
    QTemporaryDir dir;
    QFile items(dir.filePath("items.txt"));
    QVERIFY(items.open(QIODevice::WriteOnly));
    items.write("program\t1\t01.12.2026\tВерсия 1.0\n"
                "program\t2\t15.12.2026\tВерсия <b>1.1</b>\n"
                "site\t4\t10.12.2026\tНовые словари\n");
    items.close();
    const quint16 port = freePort();
    QProcess server;
    server.start(QStringLiteral(MEMORANT_TOOLS_DIR "/newsserver/newsserver"),
                 {"--items", items.fileName(), "--port", QString::number(port)});
    QVERIFY(server.waitForReadyRead(5000));

    HostTree tree;
    tree.writeSettings("userName tester calc c newsHost 127.0.0.1:" + QByteArray::number(port));
    {
        ModalAnswerer answerer; // the trainer is not in this tree
        Memorant window;
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(newsDialog(&window), 10000);
        const QString text = newsDialog(&window)->browser->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("Выход новых версий")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("15.12.2026 Версия 1.1")));
        QVERIFY(text.contains(QStringLiteral("01.12.2026 Версия 1.0")));
        QVERIFY(text.contains(QStringLiteral("Новые словари")));
    }
    store.sync();
    QCOMPARE(store.value("setupNS").toInt(), 0);
    QCOMPARE(store.value("newsProgramKey").toInt(), 2);
    QCOMPARE(store.value("newsSiteKey").toInt(), 4);

    // The second start has nothing new to show.
    ModalAnswerer answerer;
    Memorant window;
    window.show();
    QVERIFY(window.threadNews->wait(10000));
    QTest::qWait(100);
    QVERIFY(!newsDialog(&window));
    server.kill();
    server.waitForFinished();
    const QByteArray log = server.readAll();
    QVERIFY2(log.contains("POST /news_program.php?i_key=2 HTTP/1.0"), log.constData());
}

void TestNews::quitWhileWaiting()
{
    LoopbackServer server;
    for (int i = 0; i < 5; ++i)
        server.addReply({QByteArray(), LoopbackServer::Reply::Silent, 0});
    HostTree tree;
    tree.writeSettings("userName tester calc c newsHost 127.0.0.1:" +
                       QByteArray::number(server.port()));
    QElapsedTimer clock;
    {
        ModalAnswerer answerer;
        Memorant window;
        window.show();
        QVERIFY(server.waitForRequests(1));
        clock.start();
    }
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // What the run had stored is on disk.
    store.sync();
    QCOMPARE(store.value("setupNS").toInt(), 1);
}

MEMORANT_TEST_MAIN(TestNews)
#include "tst_news.moc"
