#ifndef MEMORANT_TESTS_PORTS_H
#define MEMORANT_TESTS_PORTS_H

#include <QtGlobal>

// Ports on 127.0.0.1 for tests that need a server, or the lack of one.
class Ports
{
public:
    // A port that nothing listens on right now, to start a server on.
    static quint16 freePort();
    // A port where a connection is refused: the same probe, read the other way.
    static quint16 closedPort();
};

#endif
