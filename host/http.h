#ifndef MEMORANT_HTTP_H
#define MEMORANT_HTTP_H

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QTcpSocket>

#include <atomic>

// A small synchronous HTTP/1.0 client: one call composes a request, sends it over a connection
// of its own, reads until the server stops sending and returns the body. Everything blocks the
// calling thread, so the object belongs to the thread that uses it; only requestStop() may be
// called from another thread.
class Http : public QTcpSocket
{
public:
    Http();
    ~Http() override;

    // An IPv6 address may come with or without its brackets.
    void setHost(const QString &host, quint16 port);
    // The proxy's user and password, when given, go with every request through it as HTTP
    // basic authorization.
    void setProxy(const QString &host, quint16 port, const QString &user = QString(),
                  const QString &password = QString());
    void setMethod(const QString &method);
    void setContentType(const QString &type);
    void setFollowRedirects(bool on);
    void addField(const QString &name, const QString &value);
    void addField(const QString &name, qint32 value);
    void addFile(const QString &name, const QString &path);
    void setHeader(const QString &name, const QString &value);
    void setCookie(const QString &name, const QString &value);
    QString cookie(const QString &name);

    QByteArray post(const QString &path);
    QByteArray get(const QString &path);
    qint32 status() const;

    // Reads the raw bytes of one exchange: sets the status code and the cookies and returns the
    // body (empty when there is no complete response).
    QByteArray readResponse(const QByteArray &raw);

    // Ends a running exchange, and every later one, with an empty result within about 100 ms.
    // Safe to call from any thread.
    void requestStop();
    // The three waits of an exchange, in milliseconds.
    void setTimeouts(int connectMs, int writeMs, int readMs);
    // A response longer than bytes is cut there and the rest is not read; a negative value
    // (the default) takes the whole response, up to maxResponseSize.
    void setResponseLimit(qsizetype bytes);
    // Whether the last response was cut at the limit.
    bool responseCut() const;
    // Connects to the first of addresses that takes the connection, one after the other, all
    // within deadline, as the toolkit does for a host name.
    bool connectToAny(const QList<QHostAddress> &addresses, quint16 port,
                      const QDeadlineTimer &deadline);
    // The addresses of name (an address stands for itself), found within deadline or until a
    // stop is requested; false when there are none.
    bool lookUp(const QString &name, QList<QHostAddress> *addresses,
                const QDeadlineTimer &deadline);

    static const QString multipartFormData;
    static const QString formUrlEncoded;
    static const QString boundary;
    // Without a limit of the caller's, a response larger than this is not read to its end and
    // counts as no response.
    static constexpr qsizetype maxResponseSize = 16 * 1024 * 1024;
    // Redirects followed one after another before a 302 is taken as the answer.
    static constexpr int maxRedirects = 10;

    QString host;
    quint16 port = 80;
    QString proxyHost;
    quint16 proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
    bool followRedirects = false;
    qint32 statusCode = 0;
    bool isPost = false;
    QMap<QString, QString> cookies;
    QMap<QString, QString> fields;
    QMap<QString, QString> headers;
    QMap<QString, QString> files;
    QString contentType;

private:
    QByteArray composeHead(const QString &path, const QString &method);
    // The server as the request names it: "host", "host:port", "[IPv6]:port"; the port only
    // when it is not 80.
    QString authority() const;
    QByteArray composeBody();
    QByteArray exchange(const QByteArray &request, bool *complete);
    bool stopping() const;
    bool waitSliced(int timeoutMs, bool (QTcpSocket::*wait)(int));
    void takeCookies(const QString &headerBlock);
    static bool findLocation(const QString &headerBlock, QString *location);
    QByteArray followRedirect(const QString &location);

    std::atomic<bool> stopRequested{false};
    int connectTimeoutMs = 30000;
    int writeTimeoutMs = 2000;
    int readTimeoutMs = 30000;
    int redirectDepth = 0;
    qsizetype responseLimit = -1;
    bool cut = false;
};

#endif
