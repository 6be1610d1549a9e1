#include "environmentfile.h"

#include <QIODevice>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

QMap<QString, QString> EnvironmentFile::read(QIODevice *file)
{
    static const QStringList known = {QStringLiteral("mainDir"), QStringLiteral("userName"),
                                      QStringLiteral("calc"), QStringLiteral("tempDirWine"),
                                      QStringLiteral("newsHost")};
    // No known key is longer than this: a longer key is an unknown one and need not be kept.
    constexpr qsizetype keyLimit = 16;

    // Tokens are separated by any white space and alternate key and value, whatever the lines.
    // The text is in the system's encoding unless it starts with a byte order mark. It is read
    // a piece at a time, and only the values of known keys are kept, so that a huge or hostile
    // file costs neither memory nor time.
    QMap<QString, QString> values;
    QByteArray chunk = file->read(64 * 1024);
    QStringDecoder decoder(
        QStringConverter::encodingForData(chunk).value_or(QStringConverter::System));
    QString key;
    QString token;
    bool inToken = false;
    bool readingKey = true;
    bool keep = true;
    const auto endToken = [&] {
        if (readingKey) {
            key = token;
            keep = known.contains(key);
        } else if (keep) {
            values.insert(key, token);
        }
        token.clear();
        readingKey = !readingKey;
    };
    while (!chunk.isEmpty()) {
        const QString text = decoder.decode(chunk);
        const QChar *characters = text.constData();
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size;) {
            if (characters[i].isSpace()) {
                if (inToken)
                    endToken();
                inToken = false;
                ++i;
                continue;
            }
            // A run of token characters goes in at once, as much of it as is kept.
            qsizetype end = i + 1;
            while (end < size && !characters[end].isSpace())
                ++end;
            inToken = true;
            const qsizetype room = readingKey ? keyLimit + 1 - token.size() : (keep ? end - i : 0);
            if (room > 0)
                token.append(characters + i, qMin(room, end - i));
            i = end;
        }
        chunk = file->read(64 * 1024);
    }
    if (inToken)
        endToken();
    // A key left without a value gets an empty one.
    if (!readingKey && keep)
        values.insert(key, QString());
    return values;
}

std::pair<QString, quint16> EnvironmentFile::newsServer(const QString &value)
{
    // Without a setting the news go nowhere: the name cannot resolve.
    const std::pair<QString, quint16> nowhere{QStringLiteral("news.memorant.invalid"), 80};
    const QString text = value.trimmed();
    if (text.isEmpty())
        return nowhere;
    // Read as an address typed into a browser: a scheme is optional, an IPv6 address stands in
    // brackets (or alone, without a port), and a name is sent in its ASCII form.
    QUrl url = QUrl::fromUserInput(text);
    if (url.host().isEmpty() || url.port() == 0) {
        // A port that is not one is left out, as it always was, and port 80 taken.
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
        url = colon > 0 ? QUrl::fromUserInput(text.left(colon)) : QUrl();
        if (url.port() != -1)
            return nowhere;
    }
    if (!url.isValid() || url.host().isEmpty())
        return nowhere;
    return {url.host(QUrl::FullyEncoded), quint16(url.port(80))};
}
