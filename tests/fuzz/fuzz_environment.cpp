// The environment file reader.
#include "environmentfile.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QMap<QString, QString> values = EnvironmentFile::read(&buffer);
    // Only the known keys are kept.
    if (values.size() > 5)
        abort();
    EnvironmentFile::newsServer(values.value(QStringLiteral("newsHost")));
    return 0;
}
