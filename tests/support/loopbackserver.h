#ifndef MEMORANT_TESTS_LOOPBACKSERVER_H
#define MEMORANT_TESTS_LOOPBACKSERVER_H

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QThread>

#include "testmain.h"

class QTcpServer;
class QTcpSocket;

// A server on 127.0.0.1 (or another local address) that runs in a thread of its own, so that
// blocking clients can talk to it from the test's thread. It records the bytes of every request
// and answers each connection with the next scripted reply.
class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        enum Mode {
            Answer,      // send bytes once the request is complete, then close
            Silent,      // accept and never answer
            CloseAtOnce, // close as soon as the connection is accepted
            Drip         // send bytes one at a time every dripMs, for ever
        };
        QByteArray bytes;
        Mode mode = Answer;
        int dripMs = 20;
    };

    explicit LoopbackServer(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    ~LoopbackServer() override;

    quint16 port() const { return serverPort; }
    // Whether the address could be bound (::1 cannot where the loopback has no IPv6).
    bool isListening() const { return serverPort != 0; }
    void addReply(const Reply &reply);
    void addAnswer(const QByteArray &bytes) { addReply({bytes, Reply::Answer, 0}); }
    // The requests received so far, one per connection, as far as they arrived.
    QList<QByteArray> requests() const;
    // Waits until n requests have arrived.
    bool waitForRequests(int n, int timeoutMs = windowTimeoutMs) const;

private:
    void onConnection();
    void onReadable(QTcpSocket *socket, int index);
    static bool requestComplete(const QByteArray &bytes);

    QThread thread;
    QTcpServer *server = nullptr;
    quint16 serverPort = 0;
    mutable QMutex mutex;
    QList<Reply> replies;
    QList<QByteArray> received;
};

#endif
