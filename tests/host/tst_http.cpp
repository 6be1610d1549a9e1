/*
 * Drives the Http client against LoopbackServer, a local server that queues canned answers and
 * records each raw request, and checks the exact bytes sent and what the client keeps from the
 * reply. Each data function builds rows that its test function runs on a fresh Http object. In
 * most rows a test points the client at the server with setHost, makes one or more requests, and
 * compares the returned body, status(), cookies and socket state. Some rows feed raw bytes
 * straight to readResponse without a socket. The last tests stop a blocked client from another
 * thread, and send a request through a real proxy process started from a written configuration.
 */
#include "http.h"
#include "loopbackserver.h"
#include "ports.h"
#include "testmain.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

// Each slot pair runs its data rows in order; the slots share no state, since every test builds
// its own server, client and temporary folders.
class TestHttp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requests_data();
    void requests();
    void responses_data();
    void responses();
    void responsesOverTheWire();
    void redirects_data();
    void redirects();
    void failures_data();
    void failures();
    void responseLimit_data();
    void responseLimit();
    void addressesInTurn_data();
    void addressesInTurn();
    void lookUp_data();
    void lookUp();
    void overIPv6_data();
    void overIPv6();
    void stopFromAnotherThread();
    void interruptingTheThread();
    void throughARealProxy();
};

namespace {
using Recipe = std::function<QByteArray(Http &)>;
// The shortest complete head: a status line and the empty line, 19 bytes in all, with no body.
const QByteArray ok = "HTTP/1.0 200 OK\r\n\r\n";

// Joins the client's cookies as name=value pairs with ';' in the container's iteration order; the
// expected strings of the tests list them sorted by name.
QString cookieText(const Http &http)
{
    QStringList items;
    for (auto it = http.cookies.cbegin(); it != http.cookies.cend(); ++it)
        items << it.key() + '=' + it.value();
    return items.join(';');
}
} // namespace

void TestHttp::requests_data()
{
    QTest::addColumn<Recipe>("recipe");
    // The port is only known once the server listens, so requests() replaces the placeholder
    // before comparing.
    QTest::addColumn<QByteArray>("expected"); // %PORT% stands for the test server's port

    // The multipart rows build their expected bodies from the client's own boundary, so they don't
    // depend on its value.
    const QByteArray boundary = Http::boundary.toLatin1();
    QTest::addRow("post without fields")
        << Recipe([](Http &h) { return h.post("/run.php"); })
        << QByteArray(
               "POST /run.php HTTP/1.0\r\nContent-Length: 0\r\nHost: 127.0.0.1:%PORT%\r\n\r\n");
    // setHeader entries are sent sorted by name, together with the Content-Length and Host the
    // client adds: Accept, Content-Length, Host, X-Zeta.
    QTest::addRow("headers in key order")
        << Recipe([](Http &h) {
               h.setHeader("Accept", "*/*");
               h.setHeader("X-Zeta", "z");
               return h.post("/a");
           })
        << QByteArray(
               "POST /a HTTP/1.0\r\nAccept: */*\r\nContent-Length: 0\r\nHost: 127.0.0.1:%PORT%\r\n"
               "X-Zeta: z\r\n\r\n");
    QTest::addRow("cookies in key order after the headers")
        << Recipe([](Http &h) {
               h.setCookie("b", "2");
               h.setCookie("a", "1");
               return h.post("/c");
           })
        << QByteArray("POST /c HTTP/1.0\r\nContent-Length: 0\r\nHost: 127.0.0.1:%PORT%\r\n"
                      "Cookie: a=1;b=2\r\n\r\n");
    // Reading a cookie that isn't set creates it with an empty value, so it goes out as "x=" on
    // the next request.
    QTest::addRow("asking for a cookie adds it empty")
        << Recipe([](Http &h) {
               if (!h.cookie("x").isEmpty())
                   return QByteArray("not empty");
               return h.post("/c");
           })
        << QByteArray("POST /c HTTP/1.0\r\nContent-Length: 0\r\nHost: 127.0.0.1:%PORT%\r\nCookie: "
                      "x=\r\n\r\n");
    // Fields go out sorted by name, joined by '&', and unescaped even when a value holds '&' or a
    // space. The length is 16: "a=1&2" (5) + "&" (1) + "b=x y" (5) + "&" (1) + "n=42" (4).
    QTest::addRow("plain fields, nothing encoded")
        << Recipe([](Http &h) {
               h.addField("b", "x y");
               h.addField("a", "1&2");
               h.addField("n", 42);
               h.setContentType(Http::formUrlEncoded);
               return h.post("/f");
           })
        << QByteArray("POST /f HTTP/1.0\r\nContent-Length: 16\r\nContent-Type: "
                      "application/x-www-form-urlencoded\r\nHost: "
                      "127.0.0.1:%PORT%\r\n\r\na=1&2&b=x y&n=42");
    // Content-Length counts UTF-8 bytes, not characters: five two-byte letters (10), "=" (1) and
    // three two-byte letters (6) make 17. The path is sent unencoded too.
    QTest::addRow("fields in UTF-8") << Recipe([](Http &h) {
        h.addField("слово", "дом");
        return h.post("/путь");
    })
                                     << QByteArray("POST /путь HTTP/1.0\r\nContent-Length: "
                                                   "17\r\nHost: 127.0.0.1:%PORT%\r\n\r\nслово=дом");
    // Builds the expected multipart request around a given body; every multipart request in these
    // rows is a POST.
    const auto multipart = [&boundary](const QByteArray &path, const QByteArray &body) {
        return "POST " + path + " HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nContent-Type: multipart/form-data; boundary=" + boundary +
               "\r\nHost: 127.0.0.1:%PORT%\r\n\r\n" + body;
    };
    QTest::addRow("multipart, one field")
        << Recipe([](Http &h) {
               h.setContentType(Http::multipartFormData);
               h.addField("n", "v");
               return h.post("/m");
           })
        << multipart("/m", "--" + boundary +
                               "\r\nContent-Disposition: form-data; name=\"n\"\r\n\r\nv\r\n--" +
                               boundary + "--\r\n\r\n");
    // The missing file is left out of the body and only the written one is sent. get() still sends
    // a POST here, because the request carries a file. The folder is static so the file stays on
    // disk for the whole run, whatever becomes of the lambda.
    QTest::addRow("multipart, a file and a missing one")
        << Recipe([](Http &h) {
               static QTemporaryDir dir;
               QFile file(dir.filePath("pic.bin"));
               if (file.open(QIODevice::WriteOnly))
                   file.write(QByteArray("\x89PNG\0\r\n", 7));
               file.close();
               h.addFile("a", dir.filePath("missing.png"));
               h.addFile("pic", file.fileName());
               return h.get("/u");
           })
        << multipart("/u", "--" + boundary +
                               "\r\nContent-Disposition: form-data; name=\"pic\"; "
                               "filename=\"pic.bin\"\r\nContent-Type: image/png\r\n\r\n" +
                               QByteArray("\x89PNG\0\r\n", 7) + "\r\n--" + boundary + "--\r\n\r\n");
    QTest::addRow("get") << Recipe([](Http &h) {
        return h.get("/news_site.php?i_key=5");
    }) << QByteArray("GET /news_site.php?i_key=5 HTTP/1.0\r\nHost: 127.0.0.1:%PORT%\r\n\r\n");
    // Once the method is set to "post" in lower case, a later setMethod("GET") and a call to get()
    // still send a POST with an empty body.
    QTest::addRow("setMethod post in lower case sticks") << Recipe([](Http &h) {
        h.setMethod("post");
        h.setMethod("GET");
        return h.get("/p");
    }) << QByteArray("POST /p HTTP/1.0\r\nContent-Length: 0\r\nHost: 127.0.0.1:%PORT%\r\n\r\n");
    // h.port still holds the loopback server's port set by requests(), so the server itself plays
    // the proxy and records what a proxy would receive. Through a proxy the request line carries
    // the absolute URL, and Host leaves out port 80.
    QTest::addRow("proxy: absolute form, Host names the server")
        << Recipe([](Http &h) {
               const quint16 proxy = h.port;
               h.setHost("news.example", 80);
               h.setProxy("127.0.0.1", proxy);
               return h.post("/run.php");
           })
        << QByteArray("POST http://news.example/run.php HTTP/1.0\r\nContent-Length: 0\r\n"
                      "Host: news.example\r\n\r\n");
    QTest::addRow("proxy: a server off port 80 keeps its port, in Host too") << Recipe([](Http &h) {
        const quint16 proxy = h.port;
        h.setHost("news.example", 8080);
        h.setProxy("127.0.0.1", proxy);
        return h.get("/n");
    }) << QByteArray("GET http://news.example:8080/n HTTP/1.0\r\nHost: news.example:8080\r\n\r\n");
    QTest::addRow("proxy switched off again") << Recipe([](Http &h) {
        h.setProxy("127.0.0.2", 1);
        h.setProxy(QString(), 0);
        return h.get("/d");
    }) << QByteArray("GET /d HTTP/1.0\r\nHost: 127.0.0.1:%PORT%\r\n\r\n");
    // An IPv6 server name is put in brackets both in the absolute URL and in Host, so its colons
    // stay apart from the port.
    QTest::addRow("proxy: an IPv6 server in brackets")
        << Recipe([](Http &h) {
               const quint16 proxy = h.port;
               h.setHost("::1", 8080);
               h.setProxy("127.0.0.1", proxy);
               return h.post("/run.php");
           })
        << QByteArray("POST http://[::1]:8080/run.php HTTP/1.0\r\nContent-Length: 0\r\n"
                      "Host: [::1]:8080\r\n\r\n");
    QTest::addRow("proxy: an IPv6 server on port 80") << Recipe([](Http &h) {
        const quint16 proxy = h.port;
        h.setHost("2001:db8::7", 80);
        h.setProxy("127.0.0.1", proxy);
        return h.get("/n");
    }) << QByteArray("GET http://[2001:db8::7]/n HTTP/1.0\r\nHost: [2001:db8::7]\r\n\r\n");
    // With a user and password the proxy request carries a Proxy-Authorization header of type
    // Basic, built from both values. The next row shows that this works for UTF-8 names and for a
    // password that holds a colon.
    QTest::addRow("proxy: user and password as basic authorization")
        << Recipe([](Http &h) {
               const quint16 proxy = h.port;
               h.setHost("news.example", 80);
               h.setProxy("127.0.0.1", proxy, "user", "pw");
               return h.post("/run.php");
           })
        << QByteArray("POST http://news.example/run.php HTTP/1.0\r\nContent-Length: 0\r\n"
                      "Host: news.example\r\nProxy-Authorization: Basic dXNlcjpwdw==\r\n\r\n");
    QTest::addRow("proxy: user and password in UTF-8")
        << Recipe([](Http &h) {
               const quint16 proxy = h.port;
               h.setHost("news.example", 80);
               h.setProxy("127.0.0.1", proxy, "анна", "p:w");
               return h.get("/n");
           })
        << QByteArray("GET http://news.example/n HTTP/1.0\r\nHost: news.example\r\n"
                      "Proxy-Authorization: Basic 0LDQvdC90LA6cDp3\r\n\r\n");
    // Turning the proxy off with an empty host also forgets its credentials, so the direct request
    // has no Proxy-Authorization.
    QTest::addRow("the proxy's password not sent once it is off") << Recipe([](Http &h) {
        h.setProxy("127.0.0.2", 1, "user", "pw");
        h.setProxy(QString(), 0);
        return h.get("/d");
    }) << QByteArray("GET /d HTTP/1.0\r\nHost: 127.0.0.1:%PORT%\r\n\r\n");
}

// The single queued answer is "fine" with status 200, so every recipe must return "fine", and
// exactly one request must reach the server.
void TestHttp::requests()
{
    QFETCH(Recipe, recipe);
    QFETCH(QByteArray, expected);
    LoopbackServer server;
    server.addAnswer(ok + "fine");
    Http http;
    http.setHost("127.0.0.1", server.port());
    QCOMPARE(recipe(http), QByteArray("fine"));
    QVERIFY(server.waitForRequests(1));
    QCOMPARE(server.requests().first(),
             QByteArray(expected).replace("%PORT%", QByteArray::number(server.port())));
    QCOMPARE(http.status(), 200);
}

void TestHttp::responses_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<QByteArray>("body");
    // The test sets 555 first, so a row that expects 555 proves the parse left the status
    // untouched.
    QTest::addColumn<int>("status"); // the object starts with 555
    QTest::addColumn<QString>("cookies");

    // Each piece of a Set-Cookie line becomes a cookie, the path attribute included, which is why
    // "path=/" sits beside "sid=7".
    QTest::addRow("cookies from every piece")
        << QByteArray("HTTP/1.1 200 OK\r\nSet-Cookie: sid=7; path=/\r\n\r\nhello") << false
        << QByteArray("hello") << 200 << "path=/;sid=7";
    QTest::addRow("no body") << QByteArray("HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\n") << false
                             << QByteArray() << 404 << "";
    QTest::addRow("empty response keeps the status")
        << QByteArray() << false << QByteArray() << 555 << "";
    // Without the empty line that ends the head, nothing is taken: the body is empty, the status
    // stays 555 and the Set-Cookie is not kept.
    QTest::addRow("no empty line keeps the status")
        << QByteArray("HTTP/1.0 200 OK\r\nSet-Cookie: a=1\r\n") << false << QByteArray() << 555
        << "";
    // 31 bytes: a NUL byte in a header makes the whole response rejected, while the next row shows
    // that a NUL in the body (24 bytes) is kept.
    QTest::addRow("NUL in the head") << QByteArray("HTTP/1.0 200 OK\r\nX: a\0b\r\n\r\nbody", 31)
                                     << false << QByteArray() << 555 << "";
    QTest::addRow("NUL in the body stays") << QByteArray("HTTP/1.0 200 OK\r\n\r\nab\0cd", 24)
                                           << false << QByteArray("ab\0cd", 5) << 200 << "";
    QTest::addRow("an empty line inside the body")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\nfirst\r\n\r\nsecond") << false
        << QByteArray("first\r\n\r\nsecond") << 200 << "";
    // Through a proxy, interim 100 heads are skipped together with their cookies, and the final
    // head gives the status, the cookies and the body.
    QTest::addRow("100 through a proxy")
        << QByteArray("HTTP/1.1 100 Continue\r\nSet-Cookie: early=1\r\n\r\nHTTP/1.1 200 OK\r\n"
                      "Set-Cookie: late=2\r\n\r\nbody")
        << true << QByteArray("body") << 200 << "late=2";
    // Without a proxy the 100 head is taken as the final one, so the status is 100 and the
    // following head is returned as part of the body.
    QTest::addRow("100 without a proxy")
        << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\nbody") << false
        << QByteArray("HTTP/1.1 200 OK\r\n\r\nbody") << 100 << "";
    // One hundred thousand interim heads before the final one must still end with the body "end"
    // and status 200.
    QTest::addRow("a hundred thousand 100s through a proxy")
        << (QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(100000) + ok + "end") << true
        << QByteArray("end") << 200 << "";
    QTest::addRow("302 not followed") << QByteArray("HTTP/1.0 302 Found\r\nLocation: /x\r\n"
                                                    "Set-Cookie: r=1\r\n\r\nmoved")
                                      << false << QByteArray("moved") << 302 << "r=1";
    // A status that isn't a number, or a status line too short to hold one, sets the status to 0
    // but still returns the body.
    QTest::addRow("status not a number")
        << QByteArray("HTTP/1.0 abc OK\r\n\r\nstill") << false << QByteArray("still") << 0 << "";
    QTest::addRow("status line too short")
        << QByteArray("HTTP/1.0 2\r\n\r\nx") << false << QByteArray("x") << 0 << "";
    QTest::addRow("set-cookie in lower case is not a cookie")
        << QByteArray("HTTP/1.0 200 OK\r\nset-cookie: a=1\r\nSet-Cookie:b=2\r\n\r\n") << false
        << QByteArray() << 200 << "b=2";
    // The pieces are trimmed and their inner spaces collapsed; text after a second '=' is dropped,
    // so " a = 1=2 " gives a=1 and "  d   e " gives "d e"; "flag" has no '=' and is skipped.
    QTest::addRow("cookie pieces simplified, extra = dropped, bare names skipped")
        << QByteArray("HTTP/1.0 200 OK\r\nSet-Cookie:  a = 1=2 ; flag ; c=  d   e \r\n\r\n")
        << false << QByteArray() << 200 << "a=1;c=d e";
}

void TestHttp::responses()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, proxy);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, cookies);
    Http http;
    http.statusCode = 555;
    if (proxy)
        http.setProxy("proxy.example", 3128);
    QCOMPARE(http.readResponse(raw), body);
    QCOMPARE(http.status(), status);
    QCOMPARE(cookieText(http), cookies);
}

// The first answer sets cookies, and the test checks that the second request carries them. The
// second answer is a 500 and its body is still returned.
void TestHttp::responsesOverTheWire()
{
    // Cookies of one answer go back with the next request of the same object.
    LoopbackServer server;
    server.addAnswer("HTTP/1.1 200 OK\r\nSet-Cookie: sid=7; path=/\r\n\r\nhello");
    server.addAnswer("HTTP/1.0 500 Oops\r\n\r\nerror page");
    Http http;
    // A new client reports status 0 before any request.
    QCOMPARE(http.status(), 0);
    http.setHost("127.0.0.1", server.port());
    QCOMPARE(http.post("/one"), QByteArray("hello"));
    QCOMPARE(http.status(), 200);
    QCOMPARE(http.get("/two"), QByteArray("error page"));
    QCOMPARE(http.status(), 500);
    QVERIFY(server.waitForRequests(2));
    // get() on this client also sends "Content-Length: 0", unlike the get row of requests_data.
    // The Cookie line holds both pieces of the earlier Set-Cookie.
    QCOMPARE(server.requests().at(1), "GET /two HTTP/1.0\r\nContent-Length: 0\r\nHost: 127.0.0.1:" +
                                          QByteArray::number(server.port()) +
                                          "\r\nCookie: path=/;sid=7\r\n\r\n");
}

void TestHttp::redirects_data()
{
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArrayList>("requestLines");

    // A relative Location that points to /next.
    const QByteArray moved = "HTTP/1.0 302 Found\r\nLocation: /next\r\n\r\nmoved";
    QTest::addRow("followed") << QByteArrayList{moved, ok + "done"} << QByteArray("done") << 200
                              << QByteArrayList{"POST /start HTTP/1.0", "GET /next HTTP/1.0"};
    // A 302 without Location is not followed: its own body and status are the result.
    QTest::addRow("without Location: its own body")
        << QByteArrayList{"HTTP/1.0 302 Found\r\nServer: x\r\n\r\nstay"} << QByteArray("stay")
        << 302 << QByteArrayList{"POST /start HTTP/1.0"};
    QTest::addRow("an absolute Location is the next target")
        << QByteArrayList{"HTTP/1.0 302 Found\r\nLocation: http://other.example/x\r\n\r\n",
                          ok + "far"}
        << QByteArray("far") << 200
        << QByteArrayList{"POST /start HTTP/1.0", "GET http://other.example/x HTTP/1.0"};
    // Twelve identical redirects are queued. The expected requests are the first POST followed by
    // Http::maxRedirects GETs, after which the last 302 and its body "moved" are returned as they
    // are.
    QByteArrayList loop(12, moved);
    QByteArrayList lines{"POST /start HTTP/1.0"};
    for (int i = 0; i < Http::maxRedirects; ++i)
        lines << "GET /next HTTP/1.0";
    QTest::addRow("at most ten in a row") << loop << QByteArray("moved") << 302 << lines;
}

void TestHttp::redirects()
{
    QFETCH(QByteArrayList, answers);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QByteArrayList, requestLines);
    LoopbackServer server;
    for (const QByteArray &answer : answers)
        server.addAnswer(answer);
    Http http;
    http.setHost("127.0.0.1", server.port());
    http.setFollowRedirects(true);
    QCOMPARE(http.post("/start"), body);
    QCOMPARE(http.status(), status);
    QByteArrayList sent;
    for (const QByteArray &request : server.requests())
        sent << request.left(request.indexOf("\r\n"));
    QCOMPARE(sent, requestLines);
    // The redirect drops the body headers of the first request.
    if (server.requests().size() > 1)
        QVERIFY(!server.requests().at(1).contains("Content-Length"));
}

void TestHttp::failures_data()
{
    // Any other value is a LoopbackServer::Reply::Mode, which the server applies to the single
    // reply.
    QTest::addColumn<int>("mode"); // -1: nobody listens
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("warning");
    QTest::addRow("connection refused") << -1 << QByteArray() << QByteArray("not connected");
    QTest::addRow("accepts and never answers")
        << int(LoopbackServer::Reply::Silent) << QByteArray() << QByteArray();
    QTest::addRow("closes at once")
        << int(LoopbackServer::Reply::CloseAtOnce) << QByteArray() << QByteArray();
    QTest::addRow("garbage") << int(LoopbackServer::Reply::Answer)
                             << QByteArray("\x01\x02garbage with no end of head", 29)
                             << QByteArray();
    // A body larger than Http::maxResponseSize by 1024 bytes, with a full head in front, still
    // fails as a whole.
    QTest::addRow("more than 16 MiB")
        << int(LoopbackServer::Reply::Answer)
        << (ok + QByteArray(Http::maxResponseSize + 1024, 'x')) << QByteArray();
}

void TestHttp::failures()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, warning);
    LoopbackServer server;
    Http http;
    // Short waits keep the silent and refused cases within the test's time.
    http.setTimeouts(1000, 1000, 500);
    http.statusCode = 555;
    if (mode < 0) {
        // Ports::freePort gives a port with nobody listening, so the connection is refused and the
        // client logs "not connected".
        http.setHost("127.0.0.1", Ports::freePort());
    } else {
        server.addReply({bytes, LoopbackServer::Reply::Mode(mode), 0});
        http.setHost("127.0.0.1", server.port());
    }
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, warning.constData());
    // Every failure gives an empty body, leaves the preset status 555, and leaves the socket
    // unconnected.
    QCOMPARE(http.post("/run.php"), QByteArray());
    QCOMPARE(http.status(), 555);
    QCOMPARE(http.state(), QAbstractSocket::UnconnectedState);
}

void TestHttp::responseLimit_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("cut");
    // The limit counts the head too. With a 19-byte head and a limit of 23, four body bytes fit:
    // "abcd" is whole, and "abcde" is cut back to "abcd" with responseCut() set.
    const int head = int(ok.size());
    QTest::addRow("shorter") << ok + "abc" << head + 4 << QByteArray("abc") << false;
    QTest::addRow("exactly the limit") << ok + "abcd" << head + 4 << QByteArray("abcd") << false;
    QTest::addRow("one byte over") << ok + "abcde" << head + 4 << QByteArray("abcd") << true;
    const int mebibyte = 1024 * 1024;
    // With a limit of one mebibyte, the body returned is one mebibyte minus the 19 head bytes.
    // This holds although the answer is larger than Http::maxResponseSize, which made the same
    // kind of answer fail in failures_data.
    QTest::addRow("beyond the largest response a client takes")
        << ok + QByteArray(Http::maxResponseSize + mebibyte, 'x') << mebibyte
        << QByteArray(mebibyte - head, 'x') << true;
}

void TestHttp::responseLimit()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, limit);
    QFETCH(QByteArray, body);
    QFETCH(bool, cut);
    LoopbackServer server;
    server.addAnswer(answer);
    // A second answer is queued to show that the cut flag and the connection from the first
    // request don't carry over.
    server.addAnswer(ok + "next");
    Http http;
    http.setHost("127.0.0.1", server.port());
    http.setResponseLimit(limit);
    QCOMPARE(http.post("/news"), body);
    QCOMPARE(http.responseCut(), cut);
    // A cut response still reports its status, and the connection is closed afterwards.
    QCOMPARE(http.status(), 200);
    QCOMPARE(http.state(), QAbstractSocket::UnconnectedState);
    // The next response is judged on its own.
    QCOMPARE(http.post("/news"), QByteArray("next"));
    QVERIFY(!http.responseCut());
}

void TestHttp::addressesInTurn_data()
{
    QTest::addColumn<QStringList>("addresses"); // "server" stands for the test server's
    QTest::addColumn<bool>("connected");
    QTest::addRow("the first") << QStringList{"server"} << true;
    QTest::addRow("IPv6 first, the server on IPv4") << QStringList{"::1", "server"} << true;
    QTest::addRow("after two closed ones") << QStringList{"127.0.0.2", "::1", "server"} << true;
    QTest::addRow("every one closed") << QStringList{"::1", "127.0.0.2"} << false;
    QTest::addRow("none") << QStringList{} << false;
}

void TestHttp::addressesInTurn()
{
    QFETCH(QStringList, addresses);
    QFETCH(bool, connected);
    LoopbackServer server;
    QList<QHostAddress> list;
    for (const QString &address : addresses)
        list << (address == "server" ? QHostAddress(QHostAddress::LocalHost)
                                     : QHostAddress(address));
    Http http;
    // The deadline covers the whole list, not each address. An empty list is never connected.
    QCOMPARE(http.connectToAny(list, server.port(), QDeadlineTimer(windowTimeoutMs)), connected);
    if (connected) {
        QCOMPARE(http.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(http.peerAddress(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(http.peerPort(), server.port());
    } else {
        QCOMPARE(http.state(), QAbstractSocket::UnconnectedState);
    }
}

void TestHttp::lookUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("among"); // an address the answer must hold; empty: no answer
    QTest::addRow("an address as it is") << "127.0.0.1"
                                         << "127.0.0.1";
    QTest::addRow("a name looked up") << "localhost"
                                      << "127.0.0.1";
    QTest::addRow("a name that is no name") << "no-such-host.invalid"
                                            << "";
    QTest::addRow("nothing") << ""
                             << "";
}

void TestHttp::lookUp()
{
    QFETCH(QString, name);
    QFETCH(QString, among);
    Http http;
    // The list starts with an address that the lookup must replace rather than add to.
    QList<QHostAddress> addresses{QHostAddress(QStringLiteral("192.0.2.1"))};
    // A literal address is returned as it is, and a name is resolved. A name that cannot be
    // resolved, or an empty name, gives false.
    QCOMPARE(http.lookUp(name, &addresses, QDeadlineTimer(windowTimeoutMs)), !among.isEmpty());
    if (!among.isEmpty()) {
        QVERIFY2(addresses.contains(QHostAddress(among)), qPrintable(name));
        QVERIFY(!addresses.contains(QHostAddress(QStringLiteral("192.0.2.1"))));
        // One stream address each, not one per kind of socket.
        QCOMPARE(QSet<QHostAddress>(addresses.cbegin(), addresses.cend()).size(), addresses.size());
    }
}

void TestHttp::overIPv6_data()
{
    QTest::addColumn<QString>("host");
    QTest::addRow("the address") << "::1";
    QTest::addRow("the address in brackets") << "[::1]";
}

void TestHttp::overIPv6()
{
    QFETCH(QString, host);
    // The server listens on ::1 only, so the request can only arrive over IPv6.
    LoopbackServer server{QHostAddress(QHostAddress::LocalHostIPv6)};
    if (!server.isListening())
        QSKIP("::1 cannot be bound: this machine has no IPv6 on its loopback interface");
    server.addAnswer(ok + "over IPv6");
    Http http;
    http.setTimeouts(5000, 1000, 5000);
    // A bare address and one in brackets both connect, and both give the bracketed form
    // "[::1]:port" in Host.
    http.setHost(host, server.port());
    QCOMPARE(http.post("/run.php"), QByteArray("over IPv6"));
    QCOMPARE(http.status(), 200);
    QVERIFY(server.waitForRequests(1));
    QCOMPARE(server.requests().first(),
             "POST /run.php HTTP/1.0\r\nContent-Length: 0\r\nHost: [::1]:" +
                 QByteArray::number(server.port()) + "\r\n\r\n");
}

void TestHttp::stopFromAnotherThread()
{
    // A server that keeps sending never lets the read wait run out; only a stop ends it.
    LoopbackServer server;
    // The Drip reply keeps sending bytes, so the client never sits idle long enough for its read
    // wait to expire.
    server.addReply({"HTTP/1.0 200 OK\r\n\r\ndrip", LoopbackServer::Reply::Drip, 20});
    Http http;
    http.setHost("127.0.0.1", server.port());
    // Written only by the stopper thread and read after join(), which orders the two.
    bool requested = false;
    std::thread stopper([&] {
        // Once the client is in its read; a stop that never came would leave it there for ever.
        requested = server.waitForRequests(1);
        // requestStop is called from a thread other than the one running post().
        http.requestStop();
    });
    const QByteArray result = http.post("/run.php");
    stopper.join();
    QVERIFY(requested);
    QCOMPARE(result, QByteArray());
    // A stopped request returns nothing and reports status 0, not the status of an answer.
    QCOMPARE(http.status(), 0);
    // A stopped client stays stopped.
    QCOMPARE(http.get("/again"), QByteArray());
}

void TestHttp::interruptingTheThread()
{
    LoopbackServer server;
    // The silent reply accepts the connection and never sends a byte.
    server.addReply({QByteArray(), LoopbackServer::Reply::Silent, 0});
    QByteArray result = "unset";
    // The client lives and runs entirely in the worker thread; result is captured by reference and
    // read only after wait() returns.
    QThread *worker = QThread::create([&] {
        Http http;
        // Ten minutes of silence would end it: only the interruption can, in the test's time.
        http.setTimeouts(600000, 600000, 600000);
        http.setHost("127.0.0.1", server.port());
        result = http.post("/run.php");
    });
    worker->start();
    QVERIFY(server.waitForRequests(1));
    // The test expects post() to end within windowTimeoutMs once interruption is requested on the
    // thread that runs it.
    worker->requestInterruption();
    QVERIFY(worker->wait(windowTimeoutMs));
    QCOMPARE(result, QByteArray());
    // Deleted only after wait() has seen the thread finish.
    delete worker;
}

void TestHttp::throughARealProxy()
{
    // The test fails rather than skips when the proxy program is missing.
    const QString tinyproxy = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    QVERIFY2(!tinyproxy.isEmpty(), "tinyproxy is not installed: run tools/bootstrap.sh");
    QTemporaryDir dir;
    const quint16 proxyPort = Ports::freePort();
    QFile config(dir.filePath("tinyproxy.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("Port " + QByteArray::number(proxyPort) +
                 "\nListen 127.0.0.1\nBind 127.0.0.1\nTimeout 30\nMaxClients 4\n"
                 "Allow 127.0.0.1\nLogLevel Warning\nPidFile \"" +
                 dir.filePath("tinyproxy.pid").toUtf8() + "\"\n");
    config.close();
    QProcess proxy;
    // Output and errors are merged, so the failure message at the readiness check can show all of
    // it.
    proxy.setProcessChannelMode(QProcess::MergedChannels);
    proxy.start(tinyproxy, {QStringLiteral("-d"), QStringLiteral("-c"), config.fileName()});
    QVERIFY(proxy.waitForStarted());
    // Ready once it accepts connections.
    bool ready = false;
    // Started is not ready: the loop probes the port every 50 ms until it accepts a connection or
    // windowTimeoutMs runs out.
    for (QDeadlineTimer deadline(windowTimeoutMs); !ready && !deadline.hasExpired();) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, proxyPort);
        ready = probe.waitForConnected(50);
        if (!ready)
            QThread::msleep(50);
    }
    QVERIFY2(ready, proxy.readAll().constData());

    LoopbackServer origin;
    // The origin answers with a body whose Content-Length is 11: ten characters and a newline.
    origin.addAnswer("HTTP/1.1 200 OK\r\nContent-Length: 11\r\nSet-Cookie: sid=9; path=/\r\n"
                     "Connection: close\r\n\r\nnews items\n");
    Http http;
    http.setHost("127.0.0.1", origin.port());
    http.setProxy("127.0.0.1", proxyPort);
    http.setTimeouts(5000, 2000, 5000);
    const QByteArray body = http.post("/run_proxy.php");
    QVERIFY(origin.waitForRequests(1));
    const QByteArray received = origin.requests().first();
    // The request must come through the proxy as a POST for the same path, with a Host naming the
    // origin.
    QVERIFY2(received.startsWith("POST /run_proxy.php HTTP/1."), received.constData());
    QVERIFY2(received.contains("\r\nHost: 127.0.0.1"), received.constData());
    QCOMPARE(body, QByteArray("news items\n"));
    QCOMPARE(http.status(), 200);
    // Both pieces of the Set-Cookie header reach the client's cookies after passing through the
    // proxy.
    QCOMPARE(http.cookies.value("sid"), QStringLiteral("9"));
    QCOMPARE(http.cookies.value("path"), QStringLiteral("/"));

    // A polite stop first, and a forced kill if the proxy hasn't exited within three seconds.
    proxy.terminate();
    if (!proxy.waitForFinished(3000))
        proxy.kill();
}

MEMORANT_TEST_MAIN(TestHttp)
#include "tst_http.moc"
