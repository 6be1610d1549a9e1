// Dictionary loading: the program's own loading code against a plain C++ reader on the same
// files, at 10 000, 100 000 and 1 000 000 lines. Each load runs in a process of its own so that
// its peak memory can be read.
//   loadbench [lines...]
#include "dictionarydata.h"
#include "dictionaryloader.h"
#include "myfunctions.h"
#include "procstatus.h"
#include "word.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
long peakKiB()
{
    return procStatusKiB("VmHWM");
}

long currentKiB()
{
    return procStatusKiB("VmRSS");
}

std::string trim(const std::string &s)
{
    const auto isSpace = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t b = 0;
    size_t e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::vector<std::string> split(const std::string &s)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t semi = s.find(';', start);
        std::string part = trim(s.substr(start, semi - start));
        if (!part.empty())
            parts.push_back(std::move(part));
        if (semi == std::string::npos)
            break;
        start = semi + 1;
    }
    return parts;
}

// The baseline: getline, split at TAB and ";", trim, insert both ways.
long long loadPlain(const QString &folder)
{
    std::unordered_map<std::string, std::vector<std::string>> forward;
    std::unordered_map<std::string, std::vector<std::string>> back;
    QDirIterator files(folder, {QStringLiteral("*.txt")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        std::ifstream in(files.next().toStdString());
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            if (tab == std::string::npos)
                break;
            const auto left = split(line.substr(0, tab));
            const auto right = split(line.substr(tab + 1));
            for (const auto &a : left)
                for (const auto &b : right) {
                    forward[a].push_back(b);
                    back[b].push_back(a);
                }
        }
    }
    long long pairs = 0;
    for (const auto &entry : forward)
        pairs += entry.second.size();
    return pairs;
}

long long loadProgram(const QString &folder)
{
    // Left alive: their memory is what is measured.
    static QHash<int, Word *> forward;
    static QHash<QString, int> forwardByName;
    static QHash<int, Word *> back;
    static QHash<QString, int> backByName;
    DictionaryLoader loader(forward, forwardByName, back, backByName);
    loader.load(MyFunctions().filesFind(folder, QStringLiteral("*.txt")));
    long long pairs = 0;
    for (const Word *word : std::as_const(forward))
        pairs += word->translations.size();
    return pairs;
}

int child(const QString &kind, const QString &folder)
{
    const long before = currentKiB();
    QElapsedTimer clock;
    clock.start();
    const long long pairs =
        kind == QLatin1String("plain") ? loadPlain(folder) : loadProgram(folder);
    const qint64 ms = clock.elapsed();
    std::printf("%lld %lld %ld\n", static_cast<long long>(ms), pairs, peakKiB() - before);
    return 0;
}

struct Result
{
    double ms = 0;
    long long pairs = 0;
    double kib = 0;
};

Result runChild(const QString &kind, const QString &folder)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--child"), kind, folder});
    process.waitForFinished(-1);
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    Result result;
    if (fields.size() == 3) {
        result.ms = fields[0].toDouble();
        result.pairs = fields[1].toLongLong();
        result.kib = fields[2].toDouble();
    }
    return result;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--child"))
        return child(args[2], args[3]);

    QList<int> sizes{10000, 100000, 1000000};
    if (args.size() > 1) {
        sizes.clear();
        for (int i = 1; i < args.size(); ++i)
            sizes << args[i].toInt();
    }
    std::printf("Dictionary loading (%d cores): program vs. plain C++ (getline + unordered_map)\n",
                QThread::idealThreadCount());
    std::printf("%9s %10s %10s %8s %9s %9s %8s\n", "lines", "program", "plain", "ratio", "B/pair",
                "B/pair", "ratio");
    std::printf("%9s %10s %10s %8s %9s %9s %8s\n", "", "ms", "ms", "time", "program", "plain",
                "memory");
    for (const int lines : sizes) {
        QTemporaryDir folder;
        writeDictionaryFolder(folder.path(), lines);
        // Warm the page cache so that both read from memory.
        runChild(QStringLiteral("plain"), folder.path());
        Result program = runChild(QStringLiteral("program"), folder.path());
        Result plain = runChild(QStringLiteral("plain"), folder.path());
        const double programPerPair = program.pairs ? program.kib * 1024 / program.pairs : 0;
        const double plainPerPair = plain.pairs ? plain.kib * 1024 / plain.pairs : 0;
        std::printf("%9d %10.0f %10.0f %8.2f %9.0f %9.0f %8.2f\n", lines, program.ms, plain.ms,
                    plain.ms > 0 ? program.ms / plain.ms : 0.0, programPerPair, plainPerPair,
                    plainPerPair > 0 ? programPerPair / plainPerPair : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
