#include "folderreader.h"

#include "inputblocker.h"
#include "loadprogressdialog.h"
#include "messagebox.h"
#include "vocabulary/dictionaryformat.h"
#include "vocabulary/myfunctions.h"
#include "vocabulary/word.h"
#include "vocabulary/wordorigins.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>

std::function<void()> FolderReader::listedHook;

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
        return outcome = stopped;
    if (files.incomplete)
        return outcome = changed;
    if (listedHook)
        listedHook();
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
        return outcome = stopped;
    }
    readStops = loader.stops();
    skippedLinks = files.linksOut;
    return outcome = dictsCount;
}

void FolderReader::report(const QString &folder) const
{
    if (outcome == changed) {
        // What was found is not the folder, so nothing of it is read and it is not kept as the
        // folder of the dictionaries.
        MessageBox box(window);
        box.showWarning(tr("Словари не прочитаны"),
                        tr("Папка %1 изменилась или стала недоступна, пока в ней искались "
                           "словари, и прочитать её целиком не удалось. Слова остались прежние.")
                            .arg(QDir::toNativeSeparators(folder)));
    } else if (outcome >= 0 && (!readStops.isEmpty() || skippedLinks > 0)) {
        reportStops(folder);
    }
}

void FolderReader::reportStops(const QString &folder) const
{
    constexpr int listed = 10;
    const QDir root(folder);
    const auto shown = [&root](const DictionaryLoader::Stop &stop) {
        return QDir::toNativeSeparators(root.relativeFilePath(stop.path));
    };
    QList<DictionaryLoader::Stop> broken;
    QList<DictionaryLoader::Stop> unread;
    QList<DictionaryLoader::Stop> partly;
    for (const DictionaryLoader::Stop &stop : readStops)
        (stop.partly ? partly : stop.line > 0 ? broken : unread).append(stop);
    QStringList lines;
    if (!broken.isEmpty())
        lines << tr("Чтение этих словарей остановлено на ошибочной строке:");
    for (qsizetype i = 0; i < broken.size() && i < listed; ++i)
        lines << tr("%1, строка %2: %3")
                     .arg(shown(broken.at(i)), QString::number(broken.at(i).line),
                          broken.at(i).message);
    if (broken.size() > listed)
        lines << tr("и ещё %n", nullptr, int(broken.size() - listed));
    if (!unread.isEmpty())
        lines << tr("Эти файлы не прочитаны:");
    for (qsizetype i = 0; i < unread.size() && i < listed; ++i)
        lines << tr("%1: %2").arg(shown(unread.at(i)), unread.at(i).message);
    if (unread.size() > listed)
        lines << tr("и ещё %n", nullptr, int(unread.size() - listed));
    if (!partly.isEmpty())
        lines << tr("В этих словарях пропущены записи:");
    for (qsizetype i = 0; i < partly.size() && i < listed; ++i)
        lines << tr("%1: %2").arg(shown(partly.at(i)), partly.at(i).message);
    if (partly.size() > listed)
        lines << tr("и ещё %n", nullptr, int(partly.size() - listed));
    if (skippedLinks > 0)
        lines << tr("Ссылок за пределы папки не пройдено: %n", nullptr, skippedLinks);
    MessageBox box(window);
    box.showWarning(tr("Словари прочитаны не полностью"), lines.join(QLatin1Char('\n')));
}
