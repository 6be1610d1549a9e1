/*
 * Runs a TCP server in its own thread and answers scripted replies to clients that block the
 * test's thread. The object moves itself to that thread, so the server, its sockets and the slots
 * live there. The test's thread only calls addReply, requests and waitForRequests. Those calls
 * share replies and received with the server thread under mutex. Each accepted connection takes
 * the next reply and one slot in received, in the order the connections were accepted.
 */
#include "loopbackserver.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

LoopbackServer::LoopbackServer(const QHostAddress &address)
{
    thread.start();
    // The thread is started first so that the blocking invoke below has a running event loop to
    // run in.
    moveToThread(&thread);
    // The listening socket must be made in the thread that serves it.
    QMetaObject::invokeMethod(
        this,
        [this, address] {
            server = new QTcpServer(this);
            server->listen(address, 0);
            // If listen fails, serverPort stays 0, which is what isListening reports.
            serverPort = server->serverPort();
            connect(server, &QTcpServer::newConnection, this, &LoopbackServer::onConnection);
        },
        Qt::BlockingQueuedConnection);
}

LoopbackServer::~LoopbackServer()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Connections are children of the server.
            delete server;
            server = nullptr;
            // The object is handed back to the thread that owns the QThread object before that
            // thread is stopped.
            moveToThread(thread.thread());
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

void LoopbackServer::addReply(const Reply &reply)
{
    QMutexLocker lock(&mutex);
    replies.append(reply);
}

QList<QByteArray> LoopbackServer::requests() const
{
    QMutexLocker lock(&mutex);
    return received;
}

bool LoopbackServer::waitForRequests(int n, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        {
            QMutexLocker lock(&mutex);
            if (received.size() >= n)
                return true;
        }
        QThread::msleep(5);
    }
    return false;
}

bool LoopbackServer::requestComplete(const QByteArray &bytes)
{
    // A request is complete once the blank line after the headers has arrived, plus as many body
    // bytes as Content-Length gives (0 when there is none). Example: headers end at 100 and
    // Content-Length is 10, so 114 bytes are needed.
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    qsizetype length = 0;
    for (const QByteArray &line : bytes.left(end).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    return bytes.size() >= end + 4 + length;
}

void LoopbackServer::onConnection()
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        Reply reply;
        int index;
        {
            QMutexLocker lock(&mutex);
            // With no reply queued, the default Reply answers with no bytes and closes once the
            // request is complete.
            if (!replies.isEmpty())
                reply = replies.takeFirst();
            index = int(received.size());
            // The slot is reserved at accept time, so each request keeps its connection's index
            // however its bytes arrive.
            received.append(QByteArray());
        }
        socket->setProperty("mode", int(reply.mode));
        socket->setProperty("bytes", reply.bytes);
        if (reply.mode == Reply::CloseAtOnce) {
            socket->close();
            continue;
        }
        if (reply.mode == Reply::Drip) {
            auto *timer = new QTimer(socket);
            int *sent = new int(0);
            connect(timer, &QTimer::timeout, socket, [socket, reply, sent] {
                if (reply.bytes.isEmpty())
                    return;
                // The send position wraps around the reply. For "ab" the bytes sent are a, b, a,
                // b, and so on.
                socket->write(reply.bytes.mid(*sent % reply.bytes.size(), 1));
                ++*sent;
            });
            connect(socket, &QObject::destroyed, [sent] { delete sent; });
            timer->start(reply.dripMs);
        }
        connect(socket, &QTcpSocket::readyRead, this,
                [this, socket, index] { onReadable(socket, index); });
    }
}

void LoopbackServer::onReadable(QTcpSocket *socket, int index)
{
    QByteArray request;
    {
        QMutexLocker lock(&mutex);
        received[index] += socket->readAll();
        request = received[index];
    }
    // Silent and Drip connections still record what they receive. The "answered" flag stops a
    // second reply.
    if (socket->property("mode").toInt() != Reply::Answer || socket->property("answered").toBool())
        return;
    if (!requestComplete(request))
        return;
    socket->setProperty("answered", true);
    socket->write(socket->property("bytes").toByteArray());
    socket->disconnectFromHost();
}
