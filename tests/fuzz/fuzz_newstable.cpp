// The news table builder on a Windows-1251 answer.
#include "environment.h"
#include "threadnews.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {
ThreadNews *thread = nullptr;
QTextCodec *codec = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The application object is created once for the whole run and never deleted; Q_UNUSED only
    // silences the warning about the unused variable.
    static QCoreApplication *application = new QCoreApplication(*argc, *argv);
    Q_UNUSED(application);
    // The settings file lives in a temporary folder that lasts the whole run, so no input writes
    // into a real settings store.
    static QTemporaryDir dir;
    static Environment environment;
    environment.settings =
        new QSettings(dir.filePath(QStringLiteral("news.ini")), QSettings::IniFormat);
    thread = new ThreadNews(&environment, QStringLiteral("127.0.0.1"), 1);
    codec = QTextCodec::codecForName("Windows-1251");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = codec->toUnicode(reinterpret_cast<const char *>(data), int(size));
    // Both keys and both texts are set again for every input, so runs share only the ThreadNews
    // object made once at start.
    thread->programKey = -1;
    thread->siteKey = -1;
    thread->programNews = text;
    thread->siteNews = text;
    const QString program = thread->newsTable(1);
    const QString site = thread->newsTable(2);
    // A table that is not empty has to end closed, with "</tr></table>".
    if (!program.isEmpty() && !program.endsWith(QStringLiteral("</tr></table>")))
        abort();
    // Both tables are built from the same text, so they must be empty or not empty together.
    if (program.isEmpty() != site.isEmpty())
        abort();
    return 0;
}
