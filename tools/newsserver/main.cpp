// A small news server for trying Memorant's news: it answers "/run.php", "/run_proxy.php" and
// "/setup.php" with 200, and "/news_program.php?i_key=N" and "/news_site.php?i_key=N" with the
// items of the items file whose key is above N, as "i_key|key|dat|date|text|text|..." in
// Windows-1251. It listens on the loopback address unless told otherwise.
//
//   newsserver --items FILE [--port 8080] [--listen 127.0.0.1]
//
// The items file is UTF-8 text, one item per line, fields separated by TABs:
//   program|site <TAB> key <TAB> date <TAB> text (HTML allowed, no "|")
// Empty lines and lines starting with "#" are skipped.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCodec>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>

namespace {
struct Item
{
    QString kind;
    int key = 0;
    QString date;
    QString text;
};

QList<Item> readItems(const QString &path, QString *error)
{
    QList<Item> items;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return items;
    }
    int number = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++number;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = false;
        Item item{fields.value(0), fields.value(1).toInt(&ok), fields.value(2), fields.value(3)};
        if (fields.size() != 4 || !ok ||
            (item.kind != QLatin1String("program") && item.kind != QLatin1String("site"))) {
            std::fprintf(stderr, "newsserver: line %d skipped\n", number);
            continue;
        }
        // A "|" would end the field early on the client's side.
        item.date.replace(QLatin1Char('|'), QLatin1Char('/'));
        item.text.replace(QLatin1Char('|'), QLatin1Char('/'));
        items << item;
    }
    return items;
}

QByteArray answer(const QList<Item> &items, const QByteArray &requestLine)
{
    // "POST /path HTTP/1.0", or the absolute form a proxy would receive.
    const QList<QByteArray> parts = requestLine.split(' ');
    QUrl url(QString::fromLatin1(parts.value(1)));
    const QString path = url.path();
    QByteArray body;
    if (path == QLatin1String("/news_program.php") || path == QLatin1String("/news_site.php")) {
        const QString kind = path == QLatin1String("/news_program.php") ? QStringLiteral("program")
                                                                        : QStringLiteral("site");
        const int since = QUrlQuery(url).queryItemValue(QStringLiteral("i_key")).toInt();
        QStringList pieces;
        for (const Item &item : items) {
            if (item.kind == kind && item.key > since)
                pieces << QStringLiteral("i_key") << QString::number(item.key)
                       << QStringLiteral("dat") << item.date << QStringLiteral("text") << item.text;
        }
        QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
        body = codec->fromUnicode(pieces.join(QLatin1Char('|')));
    } else if (path != QLatin1String("/run.php") && path != QLatin1String("/run_proxy.php") &&
               path != QLatin1String("/setup.php")) {
        return "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    }
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain; charset=windows-1251\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Memorant's reference news server"));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("items"), QStringLiteral("The items file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port (default 8080)."),
                      QStringLiteral("port"), QStringLiteral("8080")});
    parser.addOption({QStringLiteral("listen"), QStringLiteral("Address (default 127.0.0.1)."),
                      QStringLiteral("address"), QStringLiteral("127.0.0.1")});
    parser.process(application);

    QString error;
    const QList<Item> items = readItems(parser.value(QStringLiteral("items")), &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "newsserver: %s\n", qPrintable(error));
        return 1;
    }
    QTcpServer server;
    if (!server.listen(QHostAddress(parser.value(QStringLiteral("listen"))),
                       quint16(parser.value(QStringLiteral("port")).toUInt()))) {
        std::fprintf(stderr, "newsserver: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    std::printf("newsserver: %lld items, listening on %s:%d\n",
                static_cast<long long>(items.size()), qPrintable(server.serverAddress().toString()),
                server.serverPort());
    std::fflush(stdout);

    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &items] {
                // Requests are small; anything past 64 KiB is not a request of ours.
                QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                socket->setProperty("request", request);
                if (request.size() > 65536) {
                    socket->abort();
                    return;
                }
                const qsizetype end = request.indexOf("\r\n\r\n");
                if (end < 0 || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                const QByteArray line = request.left(request.indexOf("\r\n"));
                std::printf("%s\n", line.constData());
                std::fflush(stdout);
                socket->write(answer(items, line));
                socket->disconnectFromHost();
            });
        }
    });
    return application.exec();
}
