#include "environment.h"
#include "environmentfile.h"
#include "http.h"
#include "loopbackserver.h"
#include "ports.h"
#include "testmain.h"
#include "threadnews.h"

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

class TestThreadNews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void firstRun();
    void setupRepeatsUntilAnswered();
    void newsTable_data();
    void newsTable();
    void noticesOff_data();
    void noticesOff();
    void serverNeverAnswers();
    void proxyFallback_data();
    void proxyFallback();
    void newsServerOverIPv6();
    void userProxy_data();
    void userProxy();
    void decodesUpToTheFirstNul();
    void answerOverTheBound();

private:
    QSettings *store() { return environment.settings; }
    QByteArrayList runAgainst(LoopbackServer &server, QList<QString> *emitted);

    Environment environment;
    int storeNumber = 0;
};

namespace {
const QByteArray ok = "HTTP/1.0 200 OK\r\n\r\n";
const QString programHead =
    QStringLiteral("<table border><tr><td ALIGN=\"center\">Выход новых версий</td>");
const QString siteHead =
    QStringLiteral("<table border><tr><td ALIGN=\"center\">Новости сайта</td>");

QByteArray requestLine(const QByteArray &request)
{
    return request.left(request.indexOf("\r\n"));
}
} // namespace

void TestThreadNews::init()
{
    // A fresh store for every test.
    delete environment.settings;
    environment.settings =
        new QSettings(QStringLiteral("Memorant"), QStringLiteral("news%1").arg(++storeNumber));
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
}

QByteArrayList TestThreadNews::runAgainst(LoopbackServer &server, QList<QString> *emitted)
{
    ThreadNews thread(&environment, QStringLiteral("127.0.0.1"), server.port());
    // Every server here answers or closes: the waits only guard against a hang.
    thread.setTimeouts(windowTimeoutMs, windowTimeoutMs, windowTimeoutMs);
    QSignalSpy spy(&thread, &ThreadNews::newsTested);
    thread.start();
    thread.wait();
    for (const QList<QVariant> &arguments : std::as_const(spy))
        emitted->append(arguments.first().toString());
    QByteArrayList lines;
    for (const QByteArray &request : server.requests())
        lines << requestLine(request);
    // The thread wrote through a settings object of its own; the window's sees it after a sync.
    store()->sync();
    return lines;
}

void TestThreadNews::firstRun()
{
    LoopbackServer server;
    server.addAnswer(ok);                          // run
    server.addAnswer(ok);                          // setup
    server.addAnswer(ok + "i_key|5|dat|D|text|T"); // program news
    server.addAnswer(ok);                          // site news: nothing
    QList<QString> emitted;
    const QByteArrayList lines = runAgainst(server, &emitted);
    QCOMPARE(lines, (QByteArrayList{"POST /run.php HTTP/1.0", "POST /setup.php HTTP/1.0",
                                    "POST /news_program.php?i_key=-1 HTTP/1.0",
                                    "POST /news_site.php?i_key=-1 HTTP/1.0"}));
    QCOMPARE(store()->value("setupNS").toInt(), 0);
    QCOMPARE(store()->value("newsProgramKey").toInt(), 5);
    QVERIFY(!store()->contains("newsSiteKey"));
    QCOMPARE(emitted, QList<QString>{programHead + "</tr><tr><td>D T</td></tr></table>"});

    // The next start asks only for newer items and makes no first-contact report.
    LoopbackServer again;
    for (int i = 0; i < 3; ++i)
        again.addAnswer(ok);
    emitted.clear();
    QCOMPARE(runAgainst(again, &emitted),
             (QByteArrayList{"POST /run.php HTTP/1.0", "POST /news_program.php?i_key=5 HTTP/1.0",
                             "POST /news_site.php?i_key=-1 HTTP/1.0"}));
    QVERIFY(emitted.isEmpty());
}

void TestThreadNews::setupRepeatsUntilAnswered()
{
    LoopbackServer server;
    server.addAnswer(ok);
    server.addAnswer("HTTP/1.0 500 Error\r\n\r\n");
    server.addAnswer(ok);
    server.addAnswer(ok);
    QList<QString> emitted;
    runAgainst(server, &emitted);
    QCOMPARE(store()->value("setupNS").toInt(), 1);
    LoopbackServer again;
    for (int i = 0; i < 4; ++i)
        again.addAnswer(ok);
    QCOMPARE(runAgainst(again, &emitted).at(1), QByteArray("POST /setup.php HTTP/1.0"));
    QCOMPARE(store()->value("setupNS").toInt(), 0);
}

void TestThreadNews::newsTable_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("startKey");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariant>("stored"); // invalid: nothing written

    const QString end = QStringLiteral("</tr></table>");
    QTest::addRow("one item") << 1 << "i_key|5|dat|D|text|T" << -1
                              << programHead + "</tr><tr><td>D T</td>" + end << QVariant(5);
    QTest::addRow("the highest key, not the last")
        << 2 << "i_key|7|dat|a|text|A|i_key|3|dat|b|text|B" << -1
        << siteHead + "</tr><tr><td>a A</td></tr><tr><td>b B</td>" + end << QVariant(7);
    QTest::addRow("keys below the stored one")
        << 1 << "i_key|2|dat|a|text|A" << 4 << programHead + "</tr><tr><td>a A</td>" + end
        << QVariant(4);
    QTest::addRow("odd piece count")
        << 1 << "i_key|1|dat|d|text" << -1 << programHead + "</tr><tr><td>d " + end << QVariant(1);
    QTest::addRow("prefixed i_key, names in other case")
        << 1 << "\uFEFFi_key|2|Dat|x|TEXT|y|dat|ok|text|fine" << -1
        << programHead + "</tr><tr><td>ok fine</td>" + end << QVariant(2);
    QTest::addRow("spaces trimmed, markup kept")
        << 2 << " i_key | 3 | dat | 1.1 | text | <a href=\"https://x\">x</a> " << -1
        << siteHead + "</tr><tr><td>1.1 <a href=\"https://x\">x</a></td>" + end << QVariant(3);
    QTest::addRow("a key that is not a number counts as 0")
        << 1 << "i_key|abc|text|t" << -1 << programHead + "</tr><tr>t</td>" + end << QVariant(0);
    QTest::addRow("no i_key: heading only")
        << 1 << "dat|d|text|t" << 9 << programHead + "<td>d t</td>" + end << QVariant(9);
    QString many;
    QString shown;
    for (int i = 1; i <= 250; ++i) {
        // The highest key comes after the items shown.
        const int key = i == 230 ? 1000 : i;
        many += QStringLiteral("i_key|%1|dat|d%2|text|t%2|").arg(key).arg(i);
        if (i <= ThreadNews::maxItemsShown)
            shown += QStringLiteral("</tr><tr><td>d%1 t%1</td>").arg(i);
    }
    QTest::addRow("the first 200 items shown, every key counted")
        << 2 << many << -1 << siteHead + shown + end << QVariant(1000);
    // Three long items fit in a table, a fourth does not; the short one after it is not shown
    // either, so that what is shown stays in order.
    const QString text(ThreadNews::maxTableSize / 3 - 100, QLatin1Char('x'));
    QString longItems;
    for (int key : {1, 2, 3, 9})
        longItems += QStringLiteral("i_key|%1|dat|d|text|%2|").arg(key).arg(text);
    longItems += QStringLiteral("i_key|4|dat|d|text|short");
    const QString longRow = "</tr><tr><td>d " + text + "</td>";
    QTest::addRow("items shown while the table stays within its size")
        << 1 << longItems << -1 << programHead + longRow.repeated(3) + end << QVariant(9);
    QTest::addRow("an item longer than a whole table: the heading only")
        << 2 << "i_key|6|dat|d|text|" + QString(ThreadNews::maxTableSize, QLatin1Char('x')) << -1
        << siteHead + end << QVariant(6);
    QTest::addRow("one piece: nothing") << 1 << "no pipes here" << -1 << QString() << QVariant();
    QTest::addRow("empty answer: nothing") << 2 << "" << -1 << QString() << QVariant();
    QTest::addRow("another kind") << 3 << "i_key|5" << -1 << QString() << QVariant();
}

void TestThreadNews::newsTable()
{
    QFETCH(int, kind);
    QFETCH(QString, source);
    QFETCH(int, startKey);
    QFETCH(QString, table);
    QFETCH(QVariant, stored);
    ThreadNews thread(&environment, QStringLiteral("127.0.0.1"), 1);
    thread.programKey = thread.siteKey = startKey;
    thread.programNews = thread.siteNews = source;
    QCOMPARE(thread.newsTable(kind), table);
    const QString key =
        kind == 2 ? QStringLiteral("newsSiteKey") : QStringLiteral("newsProgramKey");
    QCOMPARE(store()->value(key), stored.isValid() ? QVariant(stored.toInt()) : QVariant());
}

void TestThreadNews::noticesOff_data()
{
    QTest::addColumn<int>("programNotice");
    QTest::addColumn<int>("siteNotice");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QString>("html");
    const QByteArray run = "POST /run.php HTTP/1.0";
    QTest::addRow("both off") << 0 << 0 << QByteArrayList{run} << QString();
    QTest::addRow("program off, site on")
        << 0 << 1 << QByteArrayList{run, "POST /news_site.php?i_key=-1 HTTP/1.0"}
        << siteHead + "</tr><tr><td>d s</td></tr></table>";
    QTest::addRow("a value other than 1 is off")
        << 2 << 1 << QByteArrayList{run, "POST /news_site.php?i_key=-1 HTTP/1.0"}
        << siteHead + "</tr><tr><td>d s</td></tr></table>";
}

void TestThreadNews::noticesOff()
{
    QFETCH(int, programNotice);
    QFETCH(int, siteNotice);
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, html);
    store()->setValue("setupNS", 0);
    store()->setValue("newsProgramNotice", programNotice);
    store()->setValue("newsSiteNotice", siteNotice);
    store()->sync();
    LoopbackServer server;
    server.addAnswer(ok);
    server.addAnswer(ok + "i_key|1|dat|d|text|s");
    QList<QString> emitted;
    QCOMPARE(runAgainst(server, &emitted), lines);
    QCOMPARE(emitted, html.isEmpty() ? QList<QString>{} : QList<QString>{html});
}

void TestThreadNews::serverNeverAnswers()
{
    LoopbackServer server;
    for (int i = 0; i < 5; ++i)
        server.addReply({QByteArray(), LoopbackServer::Reply::Silent, 0});
    ThreadNews thread(&environment, QStringLiteral("127.0.0.1"), server.port());
    thread.setTimeouts(1000, 500, 300);
    QSignalSpy spy(&thread, &ThreadNews::newsTested);
    QElapsedTimer clock;
    clock.start();
    thread.start();
    QVERIFY(thread.wait(20000));
    QVERIFY(spy.isEmpty());
    // A silent answer to /run.php is no status: the proxy fallback runs, without a proxy.
    QCOMPARE(server.requests().size(), 5);
    store()->sync();
    QCOMPARE(store()->value("setupNS").toInt(), 1);
}

void TestThreadNews::proxyFallback_data()
{
    QTest::addColumn<QByteArray>("proxyVariable"); // %PORT% stands for the proxy's port
    QTest::addColumn<bool>("ipv6");
    QTest::addColumn<QByteArray>("authorization"); // empty: none sent
    QTest::addRow("address") << QByteArray("http://127.0.0.1:%PORT%/") << false << QByteArray();
    QTest::addRow("user and password")
        << QByteArray("http://user:pw@127.0.0.1:%PORT%/") << false
        << QByteArray("\r\nProxy-Authorization: Basic dXNlcjpwdw==\r\n");
    QTest::addRow("IPv6 address") << QByteArray("[::1]:%PORT%") << true << QByteArray();
}

void TestThreadNews::proxyFallback()
{
    QFETCH(QByteArray, proxyVariable);
    QFETCH(bool, ipv6);
    QFETCH(QByteArray, authorization);
    LoopbackServer proxy{
        QHostAddress(ipv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost)};
    if (!proxy.isListening())
        QSKIP("::1 cannot be bound: this machine has no IPv6 on its loopback interface");
    for (int i = 0; i < 4; ++i)
        proxy.addAnswer(ok + (i == 2 ? "i_key|3|dat|d|text|via proxy" : ""));
    qputenv("http_proxy", proxyVariable.replace("%PORT%", QByteArray::number(proxy.port())));
    const quint16 closed = Ports::closedPort();
    ThreadNews thread(&environment, QStringLiteral("127.0.0.1"), closed);
    // Every server here answers or closes: the waits only guard against a hang.
    thread.setTimeouts(windowTimeoutMs, windowTimeoutMs, windowTimeoutMs);
    QSignalSpy spy(&thread, &ThreadNews::newsTested);
    QTest::ignoreMessage(QtWarningMsg, "not connected");
    thread.start();
    thread.wait();
    const QByteArray server = "http://127.0.0.1:" + QByteArray::number(closed);
    QByteArrayList lines;
    for (const QByteArray &request : proxy.requests()) {
        lines << requestLine(request);
        QCOMPARE(request.contains("Proxy-Authorization"), !authorization.isEmpty());
        if (!authorization.isEmpty())
            QVERIFY2(request.contains(authorization), request.constData());
    }
    QCOMPARE(lines, (QByteArrayList{"POST " + server + "/run_proxy.php HTTP/1.0",
                                    "POST " + server + "/setup.php HTTP/1.0",
                                    "POST " + server + "/news_program.php?i_key=-1 HTTP/1.0",
                                    "POST " + server + "/news_site.php?i_key=-1 HTTP/1.0"}));
    QCOMPARE(spy.size(), 1);
    QVERIFY(spy.first().first().toString().contains("via proxy"));
}

void TestThreadNews::newsServerOverIPv6()
{
    LoopbackServer server{QHostAddress(QHostAddress::LocalHostIPv6)};
    if (!server.isListening())
        QSKIP("::1 cannot be bound: this machine has no IPv6 on its loopback interface");
    server.addAnswer(ok);
    server.addAnswer(ok);
    server.addAnswer(ok + "i_key|2|dat|d|text|over IPv6");
    server.addAnswer(ok);
    // As the environment file names it.
    const QString authority = "[::1]:" + QString::number(server.port());
    const auto [host, port] = EnvironmentFile::newsServer(authority);
    ThreadNews thread(&environment, host, port);
    thread.setTimeouts(2000, 1000, 1000);
    QSignalSpy spy(&thread, &ThreadNews::newsTested);
    thread.start();
    thread.wait();
    QCOMPARE(server.requests().size(), 4);
    for (const QByteArray &request : server.requests())
        QVERIFY2(request.contains("\r\nHost: " + authority.toLatin1() + "\r\n"),
                 request.constData());
    QCOMPARE(spy.size(), 1);
    QVERIFY(spy.first().first().toString().contains("over IPv6"));
    store()->sync();
    QCOMPARE(store()->value("newsProgramKey").toInt(), 2);
}

void TestThreadNews::userProxy_data()
{
    QTest::addColumn<QByteArray>("lower");
    QTest::addColumn<QByteArray>("upper");
    QTest::addColumn<QString>("host"); // empty: no proxy
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addRow("address with scheme and slash")
        << QByteArray("http://proxy.example:3128/") << QByteArray() << "proxy.example" << 3128 << ""
        << "";
    QTest::addRow("host without a port: port 80")
        << QByteArray("proxy.example") << QByteArray() << "proxy.example" << 80 << ""
        << "";
    QTest::addRow("address without a port: port 80")
        << QByteArray("http://proxy.example/") << QByteArray() << "proxy.example" << 80 << ""
        << "";
    QTest::addRow("user and password") << QByteArray("http://user:pw@proxy.example:3128/")
                                       << QByteArray() << "proxy.example" << 3128 << "user"
                                       << "pw";
    QTest::addRow("user and password without a scheme")
        << QByteArray("user:pw@proxy.example:3128") << QByteArray() << "proxy.example" << 3128
        << "user"
        << "pw";
    QTest::addRow("user and password without a port")
        << QByteArray("http://user:pw@proxy.example") << QByteArray() << "proxy.example" << 80
        << "user"
        << "pw";
    QTest::addRow("user and password written with escapes")
        << QByteArray("http://us%40er:p%3Aw%20d@proxy.example:3128/") << QByteArray()
        << "proxy.example" << 3128 << "us@er"
        << "p:w d";
    QTest::addRow("IPv6 address") << QByteArray("http://[::1]:3128/") << QByteArray() << "::1"
                                  << 3128 << ""
                                  << "";
    QTest::addRow("IPv6 address without a scheme")
        << QByteArray("[::1]:3128") << QByteArray() << "::1" << 3128 << ""
        << "";
    QTest::addRow("port not a number: no proxy")
        << QByteArray("proxy.example:abc") << QByteArray() << "" << 0 << ""
        << "";
    QTest::addRow("the upper-case variable")
        << QByteArray() << QByteArray("HTTP://p:8080") << "p" << 8080 << ""
        << "";
    QTest::addRow("the lower-case one first")
        << QByteArray("a:1") << QByteArray("b:2") << "a" << 1 << ""
        << "";
    QTest::addRow("none") << QByteArray() << QByteArray() << "" << 0 << ""
                          << "";
}

void TestThreadNews::userProxy()
{
    QFETCH(QByteArray, lower);
    QFETCH(QByteArray, upper);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    if (!lower.isEmpty())
        qputenv("http_proxy", lower);
    if (!upper.isEmpty())
        qputenv("HTTP_PROXY", upper);
    const QUrl proxy = ThreadNews::userProxy();
    QCOMPARE(proxy.host(), host);
    QCOMPARE(proxy.port(0), port);
    QCOMPARE(proxy.userName(), user);
    QCOMPARE(proxy.password(), password);
}

void TestThreadNews::decodesUpToTheFirstNul()
{
    store()->setValue("setupNS", 0);
    store()->sync();
    LoopbackServer server;
    server.addAnswer(ok);
    server.addAnswer(
        ok + QByteArray("i_key|1|dat|\xe4\xe0\xf2\xe0|text|\xf2\xe5\xea\xf1\xf2\0|i_key|9", 36));
    server.addAnswer(ok);
    QList<QString> emitted;
    runAgainst(server, &emitted);
    QCOMPARE(emitted, QList<QString>{programHead + "</tr><tr><td>дата текст</td></tr></table>"});
    QCOMPARE(store()->value("newsProgramKey").toInt(), 1);
}

void TestThreadNews::answerOverTheBound()
{
    // Items of the answer as the client reads them: the bound counts the response's bytes.
    const qsizetype bound = ThreadNews::maxAnswerSize - ok.size();
    QByteArray answer;
    for (int key = 1; key <= 300; ++key)
        answer += "i_key|" + QByteArray::number(key) + "|dat|d|text|t|";
    answer += "i_key|999999|dat|d|text|the highest read|";
    // The bound falls inside the next key: cut there it would read 9999999.
    const QByteArray split = "i_key|99999999|dat|d|text|t|";
    const QByteArray beforeTheBound = "i_key|9999999";
    const QByteArray filler = "i_key|5|dat|d|text|";
    answer += filler +
              QByteArray(bound - answer.size() - filler.size() - 1 - beforeTheBound.size(), 'x') +
              '|';
    answer += split;
    QCOMPARE(answer.indexOf(split) + beforeTheBound.size(), bound);
    // Past the bound: a higher key, and far more than any response a client takes.
    answer += "i_key|5000000|dat|d|text|t|";
    answer += QByteArray(Http::maxResponseSize, 'x');

    store()->setValue("setupNS", 0);
    store()->setValue("newsSiteNotice", 0);
    store()->sync();
    LoopbackServer server;
    server.addAnswer(ok);
    server.addAnswer(ok + answer);
    QList<QString> emitted;
    runAgainst(server, &emitted);
    QCOMPARE(emitted.size(), 1);
    QCOMPARE(emitted.first().count(QStringLiteral("</tr><tr>")), ThreadNews::maxItemsShown);
    QVERIFY(emitted.first().startsWith(programHead + "</tr><tr><td>d t</td>"));
    QVERIFY(emitted.first().endsWith("</tr></table>"));
    // The highest key of what was read, beyond the items shown; nothing of the cut piece or
    // of what lay past the bound.
    QCOMPARE(store()->value("newsProgramKey").toInt(), 999999);
}

MEMORANT_TEST_MAIN(TestThreadNews)
#include "tst_threadnews.moc"
