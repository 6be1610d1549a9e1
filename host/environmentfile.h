#ifndef MEMORANT_ENVIRONMENTFILE_H
#define MEMORANT_ENVIRONMENTFILE_H

#include <QMap>
#include <QString>

#include <utility>

class QIODevice;

// The environment file "./settings": white-space separated tokens that alternate key and value.
class EnvironmentFile
{
public:
    // The key/value pairs that the program knows; other keys are dropped. A repeated key keeps its
    // last value; a key left without a value at the end gets an empty one.
    static QMap<QString, QString> read(QIODevice *file);
    // The program's web server from the value of "newsHost": "host", "host:port", "[IPv6]:port"
    // or an address such as "http://host:port/", port 80 when there is none. The host is a name
    // in its ASCII form or an IPv6 address without brackets.
    static std::pair<QString, quint16> newsServer(const QString &value);
};

#endif
