#include "http.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <netdb.h>
#include <sys/socket.h>

const QString Http::multipartFormData = QStringLiteral("multipart/form-data");
const QString Http::formUrlEncoded = QStringLiteral("application/x-www-form-urlencoded");
const QString Http::boundary =
    QStringLiteral("---------------------------56413718916406600241351563310");

namespace {
constexpr int sliceMs = 100;
const QByteArray headEnd = QByteArrayLiteral("\r\n\r\n");
} // namespace

Http::Http() = default;

Http::~Http()
{
    abort();
}

namespace {
// An IPv6 address without the brackets that set it apart in an address.
QString withoutBrackets(const QString &host)
{
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        return host.mid(1, host.size() - 2);
    return host;
}
} // namespace

void Http::setHost(const QString &host, quint16 port)
{
    this->host = withoutBrackets(host);
    this->port = port;
}

void Http::setProxy(const QString &host, quint16 port, const QString &user, const QString &password)
{
    proxyHost = withoutBrackets(host);
    proxyPort = port;
    proxyUser = user;
    proxyPassword = password;
}

void Http::setMethod(const QString &method)
{
    if (method.toUpper() == QLatin1String("POST"))
        isPost = true;
}

void Http::setContentType(const QString &type)
{
    contentType = type;
}

void Http::setFollowRedirects(bool on)
{
    followRedirects = on;
}

void Http::addField(const QString &name, const QString &value)
{
    fields.insert(name, value);
}

void Http::addField(const QString &name, qint32 value)
{
    fields.insert(name, QString::number(value));
}

void Http::addFile(const QString &name, const QString &path)
{
    contentType = multipartFormData;
    setMethod(QStringLiteral("POST"));
    files.insert(name, path);
}

void Http::setHeader(const QString &name, const QString &value)
{
    headers.insert(name, value);
}

void Http::setCookie(const QString &name, const QString &value)
{
    cookies.insert(name, value);
}

QString Http::cookie(const QString &name)
{
    // A name asked for is held from then on, with an empty value if it had none.
    return cookies[name];
}

qint32 Http::status() const
{
    return statusCode;
}

void Http::requestStop()
{
    stopRequested = true;
}

void Http::setTimeouts(int connectMs, int writeMs, int readMs)
{
    connectTimeoutMs = connectMs;
    writeTimeoutMs = writeMs;
    readTimeoutMs = readMs;
}

void Http::setResponseLimit(qsizetype bytes)
{
    responseLimit = bytes;
}

bool Http::responseCut() const
{
    return cut;
}

bool Http::stopping() const
{
    return stopRequested || QThread::currentThread()->isInterruptionRequested();
}

QString Http::authority() const
{
    const QString name = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return port == 80 ? name : name + QLatin1Char(':') + QString::number(port);
}

QByteArray Http::composeHead(const QString &path, const QString &method)
{
    const bool viaProxy = !proxyHost.isEmpty();
    const QString target = viaProxy ? QStringLiteral("http://%1%2").arg(authority(), path) : path;
    QString head = QStringLiteral("%1 %2 HTTP/1.0\r\n").arg(method, target);
    headers.insert(QStringLiteral("Host"), authority());
    if (contentType == multipartFormData)
        headers.insert(QStringLiteral("Content-Type"),
                       contentType + QStringLiteral("; boundary=") + boundary);
    else if (!contentType.isEmpty())
        headers.insert(QStringLiteral("Content-Type"), contentType);
    // The proxy's credentials go to the proxy only, so they are not kept among the headers.
    QMap<QString, QString> lines = headers;
    if (viaProxy && !proxyUser.isEmpty())
        lines.insert(QStringLiteral("Proxy-Authorization"),
                     QStringLiteral("Basic ") +
                         QString::fromLatin1(
                             (proxyUser + QLatin1Char(':') + proxyPassword).toUtf8().toBase64()));
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        head += QStringLiteral("%1: %2\r\n").arg(it.key(), it.value());
    if (!cookies.isEmpty()) {
        QStringList items;
        for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
            items << it.key() + QLatin1Char('=') + it.value();
        head += QStringLiteral("Cookie: %1\r\n").arg(items.join(QLatin1Char(';')));
    }
    head += QStringLiteral("\r\n");
    return head.toUtf8();
}

QByteArray Http::composeBody()
{
    QByteArray body;
    if (contentType == multipartFormData) {
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            body +=
                QStringLiteral("--%1\r\nContent-Disposition: form-data; name=\"%2\"\r\n\r\n%3\r\n")
                    .arg(boundary, it.key(), it.value())
                    .toUtf8();
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile file(it.value());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            body += QStringLiteral("--%1\r\nContent-Disposition: form-data; name=\"%2\"; "
                                   "filename=\"%3\"\r\nContent-Type: %4\r\n\r\n")
                        .arg(boundary, it.key(), QFileInfo(it.value()).fileName(),
                             QStringLiteral("image/png"))
                        .toUtf8();
            body += file.readAll();
            body += "\r\n";
        }
        body += "--" + boundary.toLatin1() + "--\r\n\r\n";
    } else {
        QStringList items;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            items << it.key() + QLatin1Char('=') + it.value();
        body = items.join(QLatin1Char('&')).toUtf8();
    }
    return body;
}

QByteArray Http::post(const QString &path)
{
    const QByteArray body = composeBody();
    headers.insert(QStringLiteral("Content-Length"), QString::number(body.size()));
    bool complete = false;
    const QByteArray raw = exchange(composeHead(path, QStringLiteral("POST")) + body, &complete);
    return complete ? readResponse(raw) : QByteArray();
}

QByteArray Http::get(const QString &path)
{
    if (isPost)
        return post(path);
    bool complete = false;
    const QByteArray raw = exchange(composeHead(path, QStringLiteral("GET")), &complete);
    return complete ? readResponse(raw) : QByteArray();
}

bool Http::waitSliced(int timeoutMs, bool (QTcpSocket::*wait)(int))
{
    // Short waits, so that a stop request is seen in time.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (stopping())
            return false;
        const int slice = int(qMin<qint64>(sliceMs, deadline.remainingTime()));
        if ((this->*wait)(qMax(slice, 0)))
            return true;
        if (state() == QAbstractSocket::UnconnectedState || deadline.hasExpired())
            return false;
    }
}

bool Http::lookUp(const QString &name, QList<QHostAddress> *addresses,
                  const QDeadlineTimer &deadline)
{
    QHostAddress literal;
    if (literal.setAddress(name)) {
        *addresses = {literal};
        return true;
    }
    // A name lookup cannot be interrupted, so it runs on a thread of its own and is abandoned
    // when a stop is requested; it ends by itself later. Such a thread may still run when the
    // program ends, so it touches nothing but the C library and the block it shares with this
    // call: no Qt object, no Qt global (QHostInfo::fromName fills the toolkit's host cache).
    struct Lookup
    {
        std::atomic<bool> done{false};
        std::vector<sockaddr_storage> found;
    };
    const std::string ace = QUrl::toAce(name).toStdString();
    if (ace.empty())
        return false;
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, ace] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *list = nullptr;
        if (getaddrinfo(ace.c_str(), nullptr, &hints, &list) == 0) {
            for (const addrinfo *at = list; at; at = at->ai_next) {
                sockaddr_storage address{};
                if (at->ai_addrlen <= sizeof address) {
                    std::memcpy(&address, at->ai_addr, at->ai_addrlen);
                    lookup->found.push_back(address);
                }
            }
            freeaddrinfo(list);
        }
        lookup->done.store(true, std::memory_order_release);
    }).detach();
    while (!lookup->done.load(std::memory_order_acquire)) {
        if (stopping() || deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    addresses->clear();
    for (const sockaddr_storage &address : lookup->found) {
        const QHostAddress found(reinterpret_cast<const sockaddr *>(&address));
        if (!found.isNull() && !addresses->contains(found))
            addresses->append(found);
    }
    return !addresses->isEmpty();
}

bool Http::connectToAny(const QList<QHostAddress> &addresses, quint16 port,
                        const QDeadlineTimer &deadline)
{
    // A name often stands for an IPv6 and an IPv4 address of which only one has the server.
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        if (stopping() || deadline.hasExpired())
            return false;
        // An address that neither takes nor refuses the connection keeps only its share of the
        // time left, so that the addresses after it get theirs.
        const qint64 share = qMax<qint64>(deadline.remainingTime(), 0) / (addresses.size() - i);
        connectToHost(addresses.at(i), port, QIODevice::ReadWrite);
        if (waitSliced(int(qMax<qint64>(share, 1)), &QTcpSocket::waitForConnected))
            return true;
        abort();
    }
    return false;
}

QByteArray Http::exchange(const QByteArray &request, bool *complete)
{
    *complete = false;
    cut = false;
    if (stopping())
        return QByteArray();
    const bool viaProxy = !proxyHost.isEmpty();
    const QDeadlineTimer connectDeadline(connectTimeoutMs);
    QList<QHostAddress> addresses;
    const bool connected = lookUp(viaProxy ? proxyHost : host, &addresses, connectDeadline) &&
                           connectToAny(addresses, viaProxy ? proxyPort : port, connectDeadline);
    if (!connected) {
        qWarning("not connected");
        abort();
        return QByteArray();
    }
    write(request);
    // Small requests leave at once; wait only while something is still queued.
    bool written = true;
    while (written && bytesToWrite() > 0)
        written = waitSliced(writeTimeoutMs, &QTcpSocket::waitForBytesWritten);
    if (!written) {
        qWarning("not writed");
        abort();
        return QByteArray();
    }

    // Reading stops once more than the limit has come: what lies past it tells a cut response
    // from one that fits exactly.
    const qsizetype limit = responseLimit >= 0 ? responseLimit : maxResponseSize;
    QByteArray buffer;
    for (bool more = true;;) {
        buffer += readAll();
        if (!more || buffer.size() > limit)
            break;
        more = waitSliced(readTimeoutMs, &QTcpSocket::waitForReadyRead);
    }
    const bool stopped = stopping();
    abort();
    if (stopped)
        return QByteArray();
    if (buffer.size() > limit) {
        if (responseLimit < 0)
            return QByteArray();
        buffer.truncate(responseLimit);
        cut = true;
    }
    *complete = true;
    return buffer;
}

QByteArray Http::readResponse(const QByteArray &raw)
{
    // The text of a response ends at its first NUL byte.
    const qsizetype nul = raw.indexOf('\0');
    const qsizetype textEnd = nul < 0 ? raw.size() : nul;
    // An interim 100 from a proxy is followed by the real response in the same bytes: read on
    // from where the body starts, without copying, however many there are.
    qsizetype start = 0;
    for (;;) {
        const QByteArrayView text = QByteArrayView(raw).sliced(start, textEnd - start);
        const qsizetype end = text.indexOf(headEnd);
        if (end < 0)
            return QByteArray();
        const QString headerBlock = QString::fromLatin1(text.first(end));
        bool number = false;
        const int code = headerBlock.left(12).right(3).toInt(&number);
        statusCode = number ? code : 0;
        // A 302 with nowhere to go, or one too many in a row, is taken as the answer itself.
        QString location;
        if (statusCode == 302 && followRedirects && redirectDepth < maxRedirects &&
            findLocation(headerBlock, &location))
            return followRedirect(location);
        const qsizetype bodyStart = start + end + headEnd.size();
        if (statusCode == 100 && !proxyHost.isEmpty()) {
            start = bodyStart;
            continue;
        }
        takeCookies(headerBlock);
        return raw.mid(bodyStart);
    }
}

void Http::takeCookies(const QString &headerBlock)
{
    static const QRegularExpression setCookieLine(QStringLiteral("^Set-Cookie\\:(.*)$"));
    const QStringList lines = headerBlock.split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = setCookieLine.match(line);
        if (!match.hasMatch())
            continue;
        const QStringList pieces = match.captured(1).split(QLatin1Char(';'));
        for (const QString &piece : pieces) {
            const QStringList parts = piece.split(QLatin1Char('='));
            if (parts.size() < 2)
                continue;
            Http::setCookie(parts.at(0).simplified(), parts.at(1).simplified());
        }
    }
}

bool Http::findLocation(const QString &headerBlock, QString *location)
{
    for (const QString &line : headerBlock.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0 && line.left(colon) == QLatin1String("Location")) {
            *location = line.mid(colon + 1).simplified();
            return true;
        }
    }
    return false;
}

QByteArray Http::followRedirect(const QString &location)
{
    headers.remove(QStringLiteral("Content-Type"));
    headers.remove(QStringLiteral("Content-Length"));
    ++redirectDepth;
    const QByteArray result = get(location);
    --redirectDepth;
    return result;
}
