#include "folderreader.h"

#include "inputblocker.h"
#include "loadprogressdialog.h"
#include "vocabulary/dictionaryformat.h"
#include "vocabulary/myfunctions.h"
#include "vocabulary/word.h"
#include "vocabulary/wordorigins.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>

FolderReader::FolderReader(QWidget *window, int progressDelayMs, int eventIntervalMs)
    : window(window), progressDelayMs(progressDelayMs), eventIntervalMs(eventIntervalMs)
{
}

int FolderReader::read(const QString &folder, QHash<int, Word *> &forward,
                       QHash<QString, int> &forwardByName, QHash<int, Word *> &back,
                       QHash<QString, int> &backByName, WordOrigins *origins)
{
    // No click or key may reach the trainer (or start anything else) until the load is done,
    // also before the progress box shows, and short loads show nothing at all.
    InputBlocker blocker;
    QElapsedTimer clock;
    clock.start();
    DictionaryLoader loader(forward, forwardByName, back, backByName);
    loader.setOrigins(origins);

    // A long load shows what it is at, keeps the window painted, and can be stopped: first while
    // the folders are walked, then while the files are read.
    std::atomic<bool> stopListing = false;
    int fileCount = -1; // not known while the folders are walked
    std::unique_ptr<LoadProgressDialog> progress;
    qint64 nextCheck = 0;
    const auto keepResponsive = [&](int filesDone) {
        const qint64 now = clock.elapsed();
        if (now < nextCheck)
            return;
        nextCheck = now + eventIntervalMs;
        if (!progress && now >= progressDelayMs) {
            progress = std::make_unique<LoadProgressDialog>(window);
            // At once, so that a walk held by the box's own turn of events stops.
            QObject::connect(progress.get(), &QProgressDialog::canceled, progress.get(), [&] {
                stopListing = true;
                loader.cancel();
            });
            if (fileCount >= 0)
                progress->setFileCount(fileCount);
            blocker.allow(progress.get());
            progress->show();
        }
        if (progress)
            progress->setFilesDone(filesDone);
        QCoreApplication::processEvents();
    };

    // A folder may hold a large tree: it is walked off the window's thread.
    MyFunctions::FileList files;
    const std::unique_ptr<QThread> walker(QThread::create([&files, &stopListing, folder] {
        files = MyFunctions().filesFindLocal(folder, DictionaryFormat::wildcards(), &stopListing);
    }));
    walker->setObjectName(QStringLiteral("dictionary listing"));
    walker->start();
    while (!walker->wait(QDeadlineTimer(eventIntervalMs)))
        keepResponsive(0);
    if (stopListing || files.stopped)
        return stopped;
    if (files.incomplete)
        return changed;
    fileCount = int(files.paths.size());
    if (progress)
        progress->setFileCount(fileCount);

    const int dictsCount = loader.loadLocal(files.paths, keepResponsive);
    if (loader.cancelled()) {
        qDeleteAll(forward);
        forward.clear();
        forwardByName.clear();
        qDeleteAll(back);
        back.clear();
        backByName.clear();
        if (origins)
            origins->clear();
        return stopped;
    }
    readStops = loader.stops();
    skippedLinks = files.linksOut;
    return dictsCount;
}
