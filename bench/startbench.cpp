// Start-up time: from starting the program's process to its main window shown with the trainer
// loaded, as the median of several starts; then the same with the last folder, of 100 000 words,
// opened at the start, until its counts are shown. Each start is a child process that builds the
// real main window from the staged tree and reports once the window (and the words) are up.
//   startbench [runs]
#include "dictionarydata.h"
#include "memorant.h"
#include "stagedtree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
void ready(bool trainer)
{
    std::printf(trainer ? "ready\n" : "no trainer\n");
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// The start of the program in the private tree home, timed until it is ready.
qint64 timeStart(const QTemporaryDir &home, bool words)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(home.filePath("bin/release"));
    QStringList arguments{QStringLiteral("--child")};
    if (words)
        arguments << QStringLiteral("--words");
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForReadyRead(60000);
    const qint64 ms = clock.elapsed();
    const QByteArray said = child.readAllStandardOutput();
    child.waitForFinished(10000);
    if (!said.startsWith("ready")) {
        std::fprintf(stderr, "startbench: the child said %s\n", said.constData());
        return -1;
    }
    return ms;
}

struct Times
{
    qint64 median;
    qint64 fastest;
    qint64 slowest;
};

Times summary(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.first(), times.last()};
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--child") {
        QApplication application(argc, argv);
        Memorant window;
        window.show();
        const bool trainer = window.lexDrillWindow != nullptr;
        auto *forwardCount =
            trainer ? window.lexDrillWindow->findChild<QLineEdit *>("lineEditForwardCount")
                    : nullptr;
        if (argc > 2 && QByteArray(argv[2]) == "--words" && forwardCount) {
            // Ready once the last folder's counts are on screen.
            QObject::connect(forwardCount, &QLineEdit::textChanged, &window, [&window] {
                QTimer::singleShot(0, &window, [&window] {
                    window.repaint();
                    ready(true);
                });
            });
        } else {
            QTimer::singleShot(0, [trainer] { ready(trainer); });
        }
        return application.exec();
    }

    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 7;
    QTemporaryDir plain;
    QTemporaryDir withFolder;
    QTemporaryDir folder;
    if (makeStagedTree(plain).isEmpty() || makeStagedTree(withFolder).isEmpty())
        return 1;
    constexpr int folderWords = 100000;
    writeNumberedDictionary(folder.path(), folderWords);
    // The folder of the last session, in the settings store the program keeps for its user.
    QDir().mkpath(withFolder.filePath("config/Memorant"));
    QFile store(withFolder.filePath("config/Memorant/bench.conf"));
    if (!store.open(QIODevice::WriteOnly))
        return 1;
    store.write("[Words]\ndictDir=" + folder.path().toUtf8() + "\n");
    store.close();

    QList<qint64> without;
    QList<qint64> with;
    for (int run = 0; run < runs; ++run) {
        without << timeStart(plain, false);
        with << timeStart(withFolder, true);
        if (without.last() < 0 || with.last() < 0)
            return 1;
    }
    const Times a = summary(without);
    const Times b = summary(with);
    std::printf("Start-up to the main window with the trainer: median %lld ms over %d starts "
                "(fastest %lld, slowest %lld)\n",
                static_cast<long long>(a.median), runs, static_cast<long long>(a.fastest),
                static_cast<long long>(a.slowest));
    const double ratio = a.median > 0 ? double(b.median) / a.median : 0.0;
    std::printf("Start-up with the last folder of %d words opened, to its counts shown: median "
                "%lld ms (fastest %lld, slowest %lld), %.2f times the start without a folder "
                "(goal 1.5: %s)\n",
                folderWords, static_cast<long long>(b.median), static_cast<long long>(b.fastest),
                static_cast<long long>(b.slowest), ratio, ratio <= 1.5 ? "met" : "missed");
    return 0;
}
