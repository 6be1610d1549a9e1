// The answer history and its statistics on a database file of any content: they may refuse it,
// move it aside or start anew, but never crash, hang or lose what this session recorded.
#include "history/answerhistory.h"
#include "history/historystatistics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {
QTemporaryDir *folder = nullptr;
constexpr qint64 today = 2461000;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *application = new QCoreApplication(*argc, *argv);
    Q_UNUSED(application);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Whatever the last input left there: the file, its journal, a copy moved aside.
    QDir dir(folder->path());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    const HistoryStatistics before = HistoryStatistics::read(path, today);
    if (before.days.size() != HistoryStatistics::dayCount ||
        before.mostMissed.size() > HistoryStatistics::missedCount)
        abort();

    {
        AnswerHistory history;
        history.setClock([] { return QDateTime(QDate::fromJulianDay(today), QTime(12, 0)); });
        history.open(path);
        const ReviewState before = history.review(QStringLiteral("a"), AnswerHistory::Forward);
        history.record(QStringLiteral("a"), AnswerHistory::Forward, AnswerHistory::Choice, false,
                       false);
        history.record(QStringLiteral("b"), AnswerHistory::Back, AnswerHistory::Typing, true, true);
        history.endPass();
        history.flush();
        // Whatever the file said of the word, a wrong answer leaves it a memory within range,
        // due again within the longest interval, and one more miss.
        const ReviewState a = history.review(QStringLiteral("a"), AnswerHistory::Forward);
        if (a.box < 1 || a.box > 5 || a.due <= today ||
            a.due > today + MemoryModel::maximumInterval ||
            !(a.stability >= MemoryModel::minimumStability) ||
            !(a.stability <= MemoryModel::maximumStability) || !(a.difficulty >= 1) ||
            !(a.difficulty <= 10) || a.last != today ||
            a.misses != std::min(std::max(before.misses, 0), INT_MAX - 1) + 1)
            abort();
    }

    const HistoryStatistics after = HistoryStatistics::read(path, today);
    if (after.days.size() != HistoryStatistics::dayCount)
        abort();
    return 0;
}
