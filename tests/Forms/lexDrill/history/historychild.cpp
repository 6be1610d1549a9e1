// A second program for the answer history's tests: it records answers into a history file while
// the test kills it or runs another one beside it.
//   historychild kill <file> <answers>
//       records a pass of <answers> answers, writes it and prints "written"; then records the next
//       pass without ending it, prints "recording" and waits to be killed.
//   historychild passes <file> <passes> <words>
//       prints "ready" once the history is open and waits for a line on its input; then records
//       <passes> passes, each ended: every "miss-<i>" wrong, and in the first pass every "hit-<i>"
//       right at the first attempt.
//   historychild statistics <file> <day>
//       prints "folder writable" when it may make a file beside <file>; otherwise reads the
//       statistics of <file> as of the Julian day <day> and prints "answers <count>", then
//       "error <text>".
#include "history/answerhistory.h"
#include "history/historystatistics.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <iostream>
#include <string>

namespace {
void say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("statistics")) {
        const QString path = arguments.at(2);
        QTemporaryFile probe(QFileInfo(path).absolutePath() + QStringLiteral("/probe-XXXXXX"));
        if (probe.open()) {
            say("folder writable");
            return 0;
        }
        const HistoryStatistics statistics =
            HistoryStatistics::read(path, arguments.at(3).toLongLong());
        say(qPrintable(QStringLiteral("answers %1").arg(statistics.answers)));
        say(qPrintable(QStringLiteral("error ") + statistics.errors.join(QStringLiteral("; "))));
        return 0;
    }
    if (arguments.size() != 5)
        return 2;
    const QString mode = arguments.at(1);
    AnswerHistory history;
    // Each program waits as long as the other may hold the file, however slow the disk: the
    // answers of both must all arrive.
    history.setBusyTimeout(120000);
    history.open(arguments.at(2));
    if (mode == QLatin1String("kill")) {
        const int answers = arguments.at(3).toInt();
        for (int i = 0; i < answers; ++i) {
            history.record(QStringLiteral("first-%1").arg(i), AnswerHistory::Forward,
                           AnswerHistory::Choice, true, true);
        }
        history.endPass();
        history.flush();
        say("written");
        for (int i = 0; i < answers; ++i) {
            history.record(QStringLiteral("second-%1").arg(i), AnswerHistory::Back,
                           AnswerHistory::Typing, false, true);
        }
        say("recording");
        return application.exec();
    }
    if (mode == QLatin1String("passes")) {
        const int passes = arguments.at(3).toInt();
        const int words = arguments.at(4).toInt();
        if (history.isReadOnly())
            return 3;
        say("ready");
        std::string line;
        std::getline(std::cin, line);
        for (int pass = 0; pass < passes; ++pass) {
            for (int i = 0; i < words; ++i) {
                history.record(QStringLiteral("miss-%1").arg(i), AnswerHistory::Forward,
                               AnswerHistory::Typing, false, true);
                if (pass == 0) {
                    history.record(QStringLiteral("hit-%1").arg(i), AnswerHistory::Back,
                                   AnswerHistory::Choice, true, true);
                }
            }
            history.endPass();
        }
        history.flush();
        return 0;
    }
    return 2;
}
