// Start-up time: from starting the program's process to its main window shown with the trainer
// loaded, as the median of several starts. Each start is a child process that builds the real
// main window from the staged tree and reports once the window is up.
//   startbench [runs]
#include "memorant.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--child") {
        QApplication application(argc, argv);
        Memorant window;
        window.show();
        const bool trainer = window.lexDrillWindow != nullptr;
        QTimer::singleShot(0, [trainer] {
            std::printf(trainer ? "ready\n" : "no trainer\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return application.exec();
    }

    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 7;
    // A private tree: the environment file next to a copy of nothing but the settings.
    QTemporaryDir home;
    QDir().mkpath(home.filePath("bin/release"));
    QFile settings(home.filePath("bin/release/settings"));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write("userName bench calc c newsHost 127.0.0.1:1 mainDir " MEMORANT_STAGE_DIR "/\n");
    settings.close();

    QList<qint64> times;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(home.filePath("bin/release"));
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        child.waitForReadyRead(30000);
        const qint64 ms = clock.elapsed();
        const QByteArray said = child.readAllStandardOutput();
        child.waitForFinished(10000);
        if (!said.startsWith("ready")) {
            std::fprintf(stderr, "startbench: the child said %s\n", said.constData());
            return 1;
        }
        times << ms;
    }
    std::sort(times.begin(), times.end());
    std::printf("Start-up to the main window with the trainer: median %lld ms over %d starts "
                "(fastest %lld, slowest %lld)\n",
                static_cast<long long>(times.at(times.size() / 2)), runs,
                static_cast<long long>(times.first()), static_cast<long long>(times.last()));
    return 0;
}
