/*
 * Checks EnvironmentFile on its own, apart from the window. read takes any QIODevice and returns a
 * map of the known keys it found, and newsServer turns one newsHost value into a host and a port.
 * tokens feeds small byte arrays through a QBuffer, while largeFiles writes about 50 MB to a
 * temporary file and checks that the keys after it are still read. newsServer_data lists which
 * forms of host, port and address are accepted and where each one falls back.
 */
#include "environmentfile.h"
#include "testmain.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <QtTest>

using Values = QMap<QString, QString>;

namespace {
// The bytes of a literal, NUL bytes included.
template <int N> QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}
} // namespace

class TestEnvironmentFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokens_data();
    void tokens();
    void largeFiles_data();
    void largeFiles();
    void newsServer_data();
    void newsServer();
};

void TestEnvironmentFile::tokens_data()
{
    QTest::addColumn<QByteArray>("file");
    // Only the keys that read keeps appear in the expected map; a key left without a value maps to
    // an empty string.
    QTest::addColumn<Values>("values");

    QTest::addRow("one line") << QByteArray("mainDir /m/ userName anna calc c tempDirWine /w")
                              << Values{{"mainDir", "/m/"},
                                        {"userName", "anna"},
                                        {"calc", "c"},
                                        {"tempDirWine", "/w"}};
    QTest::addRow("any white space separates") << QByteArray("userName\r\n\n\t anna\tcalc\r\nc\r\n")
                                               << Values{{"userName", "anna"}, {"calc", "c"}};
    QTest::addRow("the last of a repeated key")
        << QByteArray("userName a userName b") << Values{{"userName", "b"}};
    // Tokens pair as key and value in order: (colour, userName) and (size, calc) are dropped,
    // which leaves newsHost h:1.
    QTest::addRow("unknown keys dropped with their values")
        << QByteArray("colour userName size calc newsHost h:1") << Values{{"newsHost", "h:1"}};
    QTest::addRow("keys are case-sensitive") << QByteArray("username anna Calc c") << Values{};
    QTest::addRow("a key left without a value")
        << QByteArray("calc c userName") << Values{{"calc", "c"}, {"userName", ""}};
    QTest::addRow("empty") << QByteArray() << Values{};
    QTest::addRow("UTF-8 with a byte order mark")
        << QByteArray("\xef\xbb\xbfuserName анна") << Values{{"userName", "анна"}};
    // The length 22 is given because the literal holds NUL bytes, which would otherwise end it
    // early.
    QTest::addRow("UTF-16 with a byte order mark")
        << QByteArray("\xff\xfeu\0s\0e\0r\0N\0a\0m\0e\0 \0"
                      "0\4",
                      22)
        << Values{{"userName", "а"}};
    QTest::addRow("binary before the keys")
        << bytes("\x80\x00\x01\xfe \xff\x81 userName anna") << Values{{"userName", "anna"}};
}

void TestEnvironmentFile::tokens()
{
    QFETCH(QByteArray, file);
    QFETCH(Values, values);
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(EnvironmentFile::read(&buffer), values);
}

void TestEnvironmentFile::largeFiles_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<int>("repeat");
    // Each chunk is 18 bytes, so 52428800 / 18 = 2912711 copies make just under 50 MB of pairs.
    QTest::addRow("50 MB of pairs") << QByteArray("someKey someValue\n") << 50 * 1024 * 1024 / 18;
    // Fifty runs of 1 MB of x with no separator form a single 50 MB token.
    QTest::addRow("50 MB in one token") << QByteArray(1024 * 1024, 'x') << 50;
}

void TestEnvironmentFile::largeFiles()
{
    QFETCH(QByteArray, chunk);
    QFETCH(int, repeat);

    QTemporaryFile file;
    QVERIFY(file.open());
    for (int i = 0; i < repeat; ++i)
        file.write(chunk);
    // After an even number of tokens, the known keys still count.
    file.write(chunk.endsWith('\n') ? "userName big calc c\n" : " pad userName big calc c\n");
    // Rewinds so that read starts at the first byte, since the writes left the position at the
    // end.
    QVERIFY(file.seek(0));
    QCOMPARE(EnvironmentFile::read(&file), (Values{{"userName", "big"}, {"calc", "c"}}));
}

void TestEnvironmentFile::newsServer_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // An empty or unusable value falls back to the reserved .invalid host on port 80, while a port
    // that is not a number or is out of range keeps the host with port 80.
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
    // Brackets set an IPv6 address apart from its port; without them the whole value is taken as
    // the host.
    QTest::addRow("IPv6 and port") << "[::1]:8080"
                                   << "::1" << 8080;
    QTest::addRow("IPv6 without a port") << "[::1]"
                                         << "::1" << 80;
    QTest::addRow("IPv6 without brackets") << "2001:db8::7"
                                           << "2001:db8::7" << 80;
    QTest::addRow("IPv6 with a port that is not one") << "[::1]:x"
                                                      << "::1" << 80;
    // A scheme and a trailing slash are dropped, as in a URL, and the port after the host is still
    // read.
    QTest::addRow("an address with a scheme") << "http://news.example:8080/"
                                              << "news.example" << 8080;
    QTest::addRow("host and port with a slash") << "news.example:8080/"
                                                << "news.example" << 8080;
    QTest::addRow("a name in capitals") << "News.Example"
                                        << "news.example" << 80;
    // Names are lower-cased, and a name in another script comes back in its ASCII form.
    QTest::addRow("a name in another script") << "новости.пример:8080"
                                              << "xn--b1amnebsh.xn--e1afmkfd" << 8080;
    QTest::addRow("a path: nowhere") << "/news"
                                     << "news.memorant.invalid" << 80;
    QTest::addRow("brackets without an address: nowhere") << "[news]:80"
                                                          << "news.memorant.invalid" << 80;
}

void TestEnvironmentFile::newsServer()
{
    QFETCH(QString, value);
    QFETCH(QString, host);
    QFETCH(int, port);
    const auto server = EnvironmentFile::newsServer(value);
    QCOMPARE(server.first, host);
    // The port is cast to int because the table's column holds an int.
    QCOMPARE(int(server.second), port);
}

MEMORANT_TEST_MAIN(TestEnvironmentFile)
#include "tst_environmentfile.moc"
