// Lists the texts of Qt Linguist catalogues that a user would see untranslated or wrongly
// translated, and fails when there is one:
//   tscheck <file.ts>...
// A text counts when its translation is missing or still marked unfinished (new, or changed in the
// sources since it was translated), when a plural form is empty, or when the translation drops a
// placeholder, an accelerator or the spaces around the text that the source has.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <cstdio>

namespace {
struct Message
{
    QString context;
    QString source;
    QString type;
    QStringList forms; // one translation, or one per plural form
    bool numerus = false;
};

QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression marker(QStringLiteral("%(\\d+|n)"));
    QSet<QString> result;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        result << it.next().captured(0);
    return result;
}

// "&Файл" marks F as the key of a menu; rich text uses "&" for entities instead.
bool hasAccelerator(const QString &text)
{
    static const QRegularExpression accelerator(QStringLiteral("&[^&\\s]"));
    return !text.contains(QLatin1Char('<')) && accelerator.match(text).hasMatch();
}

QString edges(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return text;
    const qsizetype start = text.indexOf(trimmed);
    return text.left(start) + QLatin1Char('|') + text.mid(start + trimmed.size());
}

QStringList problems(const Message &message)
{
    QStringList found;
    bool empty = message.forms.isEmpty();
    for (const QString &form : message.forms)
        empty = empty || form.isEmpty();
    if (message.type == QLatin1String("unfinished")) {
        found << (empty ? QStringLiteral("not translated")
                        : QStringLiteral("changed in the sources, translation to be reviewed"));
        return found;
    }
    if (empty)
        return {QStringLiteral("a translation or plural form is empty")};
    for (const QString &form : message.forms) {
        QSet<QString> wanted = placeholders(message.source);
        QSet<QString> got = placeholders(form);
        if (message.numerus) {
            // A singular form may say "one" instead of the number.
            wanted.remove(QStringLiteral("%n"));
            got.remove(QStringLiteral("%n"));
        }
        if (wanted != got)
            found << QStringLiteral("placeholders differ in \"%1\"").arg(form);
        if (hasAccelerator(message.source) != hasAccelerator(form))
            found << QStringLiteral("accelerator (&) differs in \"%1\"").arg(form);
        if (edges(message.source) != edges(form))
            found << QStringLiteral("spaces or line breaks around the text differ in \"%1\"")
                         .arg(form);
    }
    return found;
}

QString shown(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

int check(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read\n", qPrintable(path));
        return 1;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    int bad = 0;
    int count = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                message = Message{context, QString(), QString(), QStringList(),
                                  xml.attributes().value(QLatin1String("numerus")) ==
                                      QLatin1String("yes")};
            } else if (name == QLatin1String("source")) {
                message.source = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                message.type = xml.attributes().value(QLatin1String("type")).toString();
                if (!message.numerus)
                    message.forms << xml.readElementText();
            } else if (name == QLatin1String("numerusform")) {
                message.forms << xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            // Texts that left the sources are no longer shown; the update drops them.
            if (message.type == QLatin1String("vanished") ||
                message.type == QLatin1String("obsolete"))
                continue;
            ++count;
            for (const QString &problem : problems(message)) {
                std::printf("%s: %s: \"%s\": %s\n", qPrintable(path), qPrintable(message.context),
                            qPrintable(shown(message.source)), qPrintable(shown(problem)));
                ++bad;
            }
        }
    }
    if (xml.hasError()) {
        std::fprintf(stderr, "%s: %s at line %lld\n", qPrintable(path),
                     qPrintable(xml.errorString()), static_cast<long long>(xml.lineNumber()));
        return 1;
    }
    std::printf("%s: %d texts, %d problems\n", qPrintable(path), count, bad);
    return bad ? 1 : 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tscheck <file.ts>...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i)
        status |= check(QString::fromLocal8Bit(argv[i]));
    return status;
}
