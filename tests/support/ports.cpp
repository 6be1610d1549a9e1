#include "ports.h"

#include <QTcpServer>

quint16 Ports::freePort()
{
    // The system hands out a free port to a server that asks for port 0; the probe closes it again.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

quint16 Ports::closedPort()
{
    return freePort();
}
