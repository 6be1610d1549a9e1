// The HTTP response reader, with and without a proxy set.
#include "http.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *application = new QCoreApplication(*argc, *argv);
    Q_UNUSED(application);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // An empty input has no first byte to pick the proxy setting.
    if (size == 0)
        return 0;
    Http http;
    // The lowest bit of the first byte decides whether a proxy is set. The other bytes are the raw
    // response.
    if (data[0] & 1)
        http.setProxy(QStringLiteral("proxy.invalid"), 3128);
    const QByteArray raw(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QByteArray body = http.readResponse(raw);
    // The body is read out of the raw bytes, so it must not be longer than they are.
    if (body.size() > raw.size())
        abort();
    return 0;
}
