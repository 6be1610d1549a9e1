// Dictionary loading: the whole program against two plain C++ readers on the same files, at
// 100 000 and 1 000 000 lines, on a quiet machine and with one core kept busy. The program is
// timed as the learner meets it: its main window with the trainer is up, the folder is chosen in
// the dialog of " Обзор ... ", and the clock stops when the counts are on screen. Each load runs
// in a process of its own so that its peak memory can be read.
//   loadbench [lines...]
//   loadbench --kinds [lines]: only other programs' files against TAB dictionaries
//   loadbench --write <folder> [lines]: writes the files of that comparison into folder
//   loadbench --tables [lines]: the memory the loaded tables hold, with where each word came from
#include "dictionarydata.h"
#include "memorant.h"
#include "procstatus.h"
#include "stagedtree.h"
#include "vocabulary/dictionaryformat.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/myfunctions.h"
#include "vocabulary/word.h"
#include "vocabulary/wordorigins.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
long peakKiB()
{
    return procStatusKiB("VmHWM");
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

// Gives onLine every line of every "*.txt" below folder, until it returns false for a file.
template <typename Line> void readLines(const QString &folder, Line onLine)
{
    QDirIterator files(folder, {QStringLiteral("*.txt")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        std::ifstream in(files.next().toStdString());
        std::string line;
        while (std::getline(in, line) && onLine(line)) {
        }
    }
}

// What an engineer writes in an afternoon: getline, split at TAB and ";" in place, trim, insert
// both ways, a translation kept once.
std::string_view trimmed(std::string_view text)
{
    const auto isSpace = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

void variants(std::string_view column, std::vector<std::string_view> &out)
{
    out.clear();
    for (;;) {
        const size_t semi = column.find(';');
        const std::string_view part = trimmed(column.substr(0, semi));
        if (!part.empty())
            out.push_back(part);
        if (semi == std::string_view::npos)
            break;
        column.remove_prefix(semi + 1);
    }
}

long long loadSimple(const QString &folder)
{
    std::unordered_map<std::string, std::vector<std::string>> forward;
    std::unordered_map<std::string, std::vector<std::string>> back;
    const auto add = [](auto &table, std::string_view key, std::string_view value) {
        std::vector<std::string> &values = table[std::string(key)];
        if (std::find(values.begin(), values.end(), value) == values.end())
            values.emplace_back(value);
    };
    std::vector<std::string_view> left;
    std::vector<std::string_view> right;
    readLines(folder, [&](const std::string &line) {
        const std::string_view text(line);
        const size_t tab = text.find('\t');
        if (tab == std::string_view::npos)
            return false;
        variants(text.substr(0, tab), left);
        variants(text.substr(tab + 1), right);
        for (const std::string_view a : left)
            for (const std::string_view b : right) {
                add(forward, a, b);
                add(back, b, a);
            }
        return true;
    });
    return static_cast<long long>(forward.size());
}

// The reference of earlier rounds: the same with a copy of every piece, and every translation
// kept as often as it comes.
long long loadPlain(const QString &folder)
{
    std::unordered_map<std::string, std::vector<std::string>> forward;
    std::unordered_map<std::string, std::vector<std::string>> back;
    readLines(folder, [&](const std::string &line) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return false;
        const auto left = split(line.substr(0, tab));
        const auto right = split(line.substr(tab + 1));
        for (const auto &a : left)
            for (const auto &b : right) {
                forward[a].push_back(b);
                back[b].push_back(a);
            }
        return true;
    });
    return static_cast<long long>(forward.size());
}

// The loading code alone, for the comparison of other programs' files.
long long loadLoader(const QString &folder)
{
    // Left alive: their memory is what is measured.
    static QHash<int, Word *> forward;
    static QHash<QString, int> forwardByName;
    static QHash<int, Word *> back;
    static QHash<QString, int> backByName;
    DictionaryLoader loader(forward, forwardByName, back, backByName);
    loader.load(MyFunctions().filesFind(folder, QStringLiteral("*")));
    return forward.size();
}

// The heap the loader's tables (with the words' origins) hold once the load is over: the bytes
// allocated and not freed, which the pipeline's passing pieces do not blur as the resident size
// does.
int tablesChild(const QString &folder, bool withOrigins)
{
    const QStringList files = MyFunctions().filesFind(folder, QStringLiteral("*"));
    const auto inUse = [] {
        const struct mallinfo2 heap = mallinfo2();
        return heap.uordblks + heap.hblkhd;
    };
    const size_t before = inUse();
    static QHash<int, Word *> forward;
    static QHash<QString, int> forwardByName;
    static QHash<int, Word *> back;
    static QHash<QString, int> backByName;
    static WordOrigins origins;
    DictionaryLoader loader(forward, forwardByName, back, backByName);
    if (withOrigins)
        loader.setOrigins(&origins);
    loader.load(files);
    const size_t after = inUse();
    std::printf("%lld %lld %lld\n", static_cast<long long>(forward.size()),
                static_cast<long long>(back.size()), static_cast<long long>(after - before));
    std::fflush(stdout);
    std::_Exit(0);
}

void report(qint64 ms, long long words)
{
    std::printf("%lld %lld %ld\n", static_cast<long long>(ms), words, peakKiB());
    std::fflush(stdout);
    // What is measured is done; freeing millions of entries one by one is not part of it.
    std::_Exit(0);
}

int child(const QString &kind, const QString &folder)
{
    QElapsedTimer clock;
    clock.start();
    const long long words = kind == QLatin1String("plain")    ? loadPlain(folder)
                            : kind == QLatin1String("simple") ? loadSimple(folder)
                                                              : loadLoader(folder);
    report(clock.elapsed(), words);
    return 0;
}

// The whole program in a private tree: its main window with the trainer, the folder chosen in
// the dialog of " Обзор ... ", timed from the choice to the counts shown.
int programChild(int argc, char *argv[], const QString &folder)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.filePath(QLatin1String(variable)).toLocal8Bit());
    const QString bin = makeStagedTree(home);
    if (bin.isEmpty())
        return 1;
    QDir::setCurrent(bin);

    QApplication application(argc, argv);
    Memorant window;
    window.show();
    QWidget *trainer = window.lexDrillWindow;
    auto *browse = trainer ? trainer->findChild<QPushButton *>("buttonDir") : nullptr;
    auto *forwardCount =
        trainer ? trainer->findChild<QLineEdit *>("lineEditForwardCount") : nullptr;
    if (!browse || !forwardCount) {
        std::fprintf(stderr, "loadbench: no trainer\n");
        return 1;
    }
    QElapsedTimer clock;
    QObject::connect(forwardCount, &QLineEdit::textChanged, &window, [&] {
        // Once the load has handed the window back to its events.
        QTimer::singleShot(0, &window, [&] {
            window.repaint();
            report(clock.elapsed(), forwardCount->text().toLongLong());
        });
    });
    // The folder dialog is answered as soon as it is up.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &window, [&] {
        auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!files)
            return;
        answer.stop();
        files->setDirectory(folder);
        clock.start();
        static_cast<QDialog *>(files)->accept();
    });
    QTimer::singleShot(0, &window, [&] {
        answer.start(1);
        browse->click();
    });
    return application.exec();
}

struct Result
{
    double ms = 0;
    long long words = 0;
    double peakMiB = 0;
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
        result.words = fields[1].toLongLong();
        result.peakMiB = fields[2].toDouble() / 1024;
    }
    return result;
}

// The median time of runs, with the highest peak among them.
Result medianOf(QList<Result> results)
{
    std::sort(results.begin(), results.end(),
              [](const Result &a, const Result &b) { return a.ms < b.ms; });
    Result result = results.at(results.size() / 2);
    for (const Result &r : results)
        result.peakMiB = std::max(result.peakMiB, r.peakMiB);
    return result;
}

// The median of runs of each, taken in turns so that both see the same machine.
std::pair<Result, Result> compare(const QString &kind, const QString &folder,
                                  const QString &otherKind, const QString &otherFolder, int runs)
{
    // The page cache, warm for both.
    runChild(kind, folder);
    runChild(otherKind, otherFolder);
    QList<Result> program;
    QList<Result> plain;
    for (int i = 0; i < runs; ++i) {
        program << runChild(kind, folder);
        plain << runChild(otherKind, otherFolder);
    }
    return {medianOf(program), medianOf(plain)};
}

// The program, the afternoon reader and the reference of earlier rounds on the same folder.
struct Row
{
    Result program;
    Result simple;
    Result reference;
};

Row compareThree(const QString &folder, int runs)
{
    const QStringList kinds{QStringLiteral("program"), QStringLiteral("simple"),
                            QStringLiteral("plain")};
    QList<Result> results[3];
    for (const QString &kind : kinds)
        runChild(kind, folder);
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < 3; ++k)
            results[k] << runChild(kinds.at(k), folder);
    return {medianOf(results[0]), medianOf(results[1]), medianOf(results[2])};
}

// Another process keeping one core busy while it lives, as another program would.
class BusyCore
{
public:
    BusyCore()
    {
        loop.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        loop.waitForStarted();
    }
    ~BusyCore()
    {
        loop.kill();
        loop.waitForFinished();
    }

private:
    QProcess loop;
};

// Another program's file against a TAB dictionary of the same words, both read by the program.
void compareKinds(int lines)
{
    std::printf("Other programs' files against a TAB dictionary of the same %d words, both read "
                "by the\nprogram (goal: time ratio <= 1.5), median of 5 runs:\n",
                lines);
    std::printf("%-14s %9s %9s %7s %10s %10s\n", "kind", "file", "TAB", "time", "file", "TAB");
    std::printf("%-14s %9s %9s %7s %10s %10s\n", "", "ms", "ms", "ratio", "peak MiB", "peak MiB");
    QTemporaryDir tab;
    writeNumberedDictionary(tab.path(), lines);
    const QList<std::pair<const char *, NumberedKind>> kinds{
        {"CSV", NumberedKind::Csv},
        {"Anki text", NumberedKind::AnkiText},
        {"KDE kvtml", NumberedKind::Kvtml},
        {"Anki package", NumberedKind::AnkiPackage},
    };
    for (const auto &[name, kind] : kinds) {
        QTemporaryDir folder;
        writeNumberedOtherKind(folder.path(), kind, lines);
        const auto [file, plain] = compare(QStringLiteral("loader"), folder.path(),
                                           QStringLiteral("loader"), tab.path(), 5);
        std::printf("%-14s %9.0f %9.0f %7.2f %10.0f %10.0f%s\n", name, file.ms, plain.ms,
                    plain.ms > 0 ? file.ms / plain.ms : 0.0, file.peakMiB, plain.peakMiB,
                    file.words == plain.words ? "" : "  (word counts differ!)");
        std::fflush(stdout);
    }
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0.0;
}

// Whether a ratio is within its goal, beside the goal.
QByteArray verdict(double value, double goal)
{
    return QByteArray::number(goal, 'f', 1) + (value <= goal ? " met" : " missed");
}

void printRow(int lines, const Row &row, double timeGoal)
{
    const double timeRatio = ratio(row.program.ms, row.simple.ms);
    const double memoryRatio = ratio(row.program.peakMiB, row.simple.peakMiB);
    std::printf("%9d %8.0f %8.0f %6.2f %8.0f %6.2f %8.0f %8.0f %6.2f %8.0f %6.2f  %-11s %-11s%s\n",
                lines, row.program.ms, row.simple.ms, timeRatio, row.reference.ms,
                ratio(row.program.ms, row.reference.ms), row.program.peakMiB, row.simple.peakMiB,
                memoryRatio, row.reference.peakMiB,
                ratio(row.program.peakMiB, row.reference.peakMiB),
                verdict(timeRatio, timeGoal).constData(),
                // At a million lines: below that the toolkit's own libraries weigh most.
                lines >= 1000000 ? verdict(memoryRatio, 1.4).constData() : "-",
                row.program.words == row.simple.words ? "" : "  (word counts differ!)");
    std::fflush(stdout);
}

void printHeader()
{
    std::printf("%9s %8s %8s %6s %8s %6s %8s %8s %6s %8s %6s  %-11s %-11s\n", "", "program",
                "simple", "", "earlier", "", "program", "simple", "", "earlier", "", "time goal",
                "memory goal");
    std::printf("%9s %8s %8s %6s %8s %6s %8s %8s %6s %8s %6s\n", "lines", "ms", "ms", "ratio", "ms",
                "ratio", "MiB", "MiB", "ratio", "MiB", "ratio");
}

// The goals are for the ratios against the simple reader.
void printTables(const QList<int> &sizes, int runs, double timeGoal)
{
    const QList<std::pair<const char *, void (*)(const QString &, int)>> shapes{
        {"One file of lines \"wordN<TAB>переводN\":", writeNumberedDictionary},
        {"Twenty files in nested folders, 1 to 3 variants a column:", writeDictionaryFolder},
    };
    for (const auto &[title, write] : shapes) {
        std::printf("%s\n", title);
        printHeader();
        for (const int lines : sizes) {
            QTemporaryDir folder;
            write(folder.path(), lines);
            printRow(lines, compareThree(folder.path(), runs), timeGoal);
        }
    }
}
// The heap the tables hold after a load in a process of its own, for both shapes of folder:
// without the words' origins (the tables alone, as they were before the loader kept origins)
// and with them.
void printTablesMemory(int lines)
{
    std::printf("The tables after a load of %d lines (heap allocated; goal: the origins add at "
                "most a tenth):\n",
                lines);
    const QList<std::pair<const char *, void (*)(const QString &, int)>> shapes{
        {"one file of lines \"wordN<TAB>переводN\"", writeNumberedDictionary},
        {"twenty files, 1 to 3 variants a column", writeDictionaryFolder},
    };
    for (const auto &[title, write] : shapes) {
        QTemporaryDir folder;
        write(folder.path(), lines);
        double bytes[2] = {0, 0};
        long long words[2] = {0, 0};
        for (const int withOrigins : {0, 1}) {
            QProcess process;
            process.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--tables-child"), folder.path(),
                           withOrigins ? QStringLiteral("origins") : QStringLiteral("tables")});
            process.waitForFinished(-1);
            const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
            if (fields.size() != 3)
                continue;
            words[withOrigins] = fields[0].toLongLong() + fields[1].toLongLong();
            bytes[withOrigins] = fields[2].toDouble();
        }
        std::printf("  %s, %lld words in both tables:\n", title, words[1]);
        std::printf("    tables alone %7.1f MiB (%5.1f bytes a word), with origins %7.1f MiB "
                    "(%5.1f bytes a word): ratio %.3f %s\n",
                    bytes[0] / (1 << 20), words[0] > 0 ? bytes[0] / double(words[0]) : 0.0,
                    bytes[1] / (1 << 20), words[1] > 0 ? bytes[1] / double(words[1]) : 0.0,
                    bytes[0] > 0 ? bytes[1] / bytes[0] : 0.0,
                    bytes[0] > 0 && bytes[1] <= bytes[0] * 1.1 ? "(goal met)" : "(goal missed)");
    }
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "--child" && QByteArray(argv[2]) == "program")
        return programChild(argc, argv, QString::fromLocal8Bit(argv[3]));
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--child"))
        return child(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("--tables-child"))
        return tablesChild(args[2], args[3] == QLatin1String("origins"));
    // The tables' memory alone: loadbench --tables [lines].
    if (args.size() > 1 && args[1] == QLatin1String("--tables")) {
        printTablesMemory(args.size() > 2 ? args[2].toInt() : 1000000);
        return 0;
    }

    // The files of that comparison, kept for a closer look: loadbench --write <folder> [lines].
    if (args.size() > 2 && args[1] == QLatin1String("--write")) {
        const int lines = args.size() > 3 ? args[3].toInt() : 100000;
        const QDir folder(args[2]);
        for (const auto &[name, kind] :
             {std::pair{"csv", NumberedKind::Csv}, std::pair{"ankitext", NumberedKind::AnkiText},
              std::pair{"kvtml", NumberedKind::Kvtml},
              std::pair{"apkg", NumberedKind::AnkiPackage}}) {
            folder.mkpath(QLatin1String(name));
            writeNumberedOtherKind(folder.filePath(QLatin1String(name)), kind, lines);
        }
        folder.mkpath(QStringLiteral("tab"));
        writeNumberedDictionary(folder.filePath(QStringLiteral("tab")), lines);
        return 0;
    }
    // Only the other programs' files: loadbench --kinds [lines].
    if (args.size() > 1 && args[1] == QLatin1String("--kinds")) {
        compareKinds(args.size() > 2 ? args[2].toInt() : 100000);
        return 0;
    }
    QList<int> sizes{100000, 1000000};
    if (args.size() > 1) {
        sizes.clear();
        for (int i = 1; i < args.size(); ++i)
            sizes << args[i].toInt();
    }
    std::printf(
        "Dictionary loading, %d cores: the whole program (its window with the trainer, from the\n"
        "folder chosen in the dialog of \" Обзор ... \" to the counts shown) against two\n"
        "single-threaded C++ readers, each a process of its own, median time of 3 runs, peak\n"
        "memory of the whole process. \"simple\": what is written in an afternoon (getline, split\n"
        "at TAB and \";\", trim, unordered_map both ways, a translation kept once); \"earlier\":\n"
        "the reference of earlier rounds, which copies every piece. The goals are for the ratios\n"
        "against the simple reader.\n",
        QThread::idealThreadCount());
    std::printf("Quiet machine.\n");
    printTables(sizes, 3, 0.7);
    {
        const BusyCore busy;
        std::printf("Another process keeping one core busy.\n");
        printTables(sizes, 3, 1.0);
    }
    compareKinds(100000);
    return 0;
}
