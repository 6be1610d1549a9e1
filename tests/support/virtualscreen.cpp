/*
 * Runs a private Xvfb server for the object's lifetime and reports what it shows. The constructor
 * reads the display number the server writes, leaving name empty and failure set if none comes.
 * windows() runs the lister script against that display. waitForWindow() polls windows() until a
 * window, a dialog or the program's end stops it. The destructor stops the server.
 */
#include "virtualscreen.h"

#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>

namespace {
// The script is started through bash below, so it need not be executable.
const QString lister = QStringLiteral(MEMORANT_SOURCE_DIR "/tools/topwindows.sh");
const QString dialogType = QStringLiteral("dialog\t");
} // namespace

VirtualScreen::VirtualScreen()
{
    // The server writes its display number to the descriptor of -displayfd once it is ready.
    // Without -noreset it starts afresh whenever its last client leaves, and a client that
    // connects meanwhile is refused.
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                  QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server.waitForStarted()) {
        failure = QStringLiteral("Xvfb did not start: ") + server.errorString();
        return;
    }
    const QDeadlineTimer deadline(30000);
    // Loops because one wakeup may bring only part of the line; the wait is kept at least 1 ms.
    while (!server.canReadLine() && server.state() == QProcess::Running && !deadline.hasExpired())
        server.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
    const QString number = QString::fromLatin1(server.readLine()).trimmed();
    // Empty when the server exited or the 30 s passed before it wrote a number; its stderr then
    // holds the reason.
    if (number.isEmpty()) {
        failure = QStringLiteral("Xvfb named no display: ") +
                  QString::fromLocal8Bit(server.readAllStandardError());
        return;
    }
    name = QLatin1Char(':') + number;
}

VirtualScreen::~VirtualScreen()
{
    if (server.state() != QProcess::NotRunning) {
        // Asks the server to stop first, kills it if the default 30 s wait runs out, then waits
        // again for the kill.
        server.terminate();
        if (!server.waitForFinished())
            server.kill();
        server.waitForFinished();
    }
}

QString VirtualScreen::display() const
{
    return name;
}

QString VirtualScreen::error() const
{
    return failure;
}

QStringList VirtualScreen::windows() const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("bash"), {lister});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList VirtualScreen::waitForWindow(const QString &window, const QProcess &program,
                                         int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QStringList seen;
    while (true) {
        seen = windows();
        const bool dialog = std::any_of(seen.cbegin(), seen.cend(), [](const QString &line) {
            return line.startsWith(dialogType);
        });
        // Checked right after each listing, so a window already shown returns at once without
        // waiting.
        if (seen.contains(window) || dialog || program.state() == QProcess::NotRunning ||
            deadline.hasExpired())
            return seen;
        QTest::qWait(100);
    }
}
