/*
 * Shows on a label how many reviews the coming days would take at the saved retention and at the
 * chosen one. read() numbers each read, shows a waiting text, and queues a job on the worker's
 * thread: the job reads the forecast and counts reviews for each per cent in range, then posts the
 * result back to the label. take() keeps only the result of the newest read. setSaved() and
 * setChosen() only redraw from the counts already held, so a step of the spin box needs no new
 * read.
 */
#include "retentionpreview.h"

#include "history/retentionforecast.h"
#include "history/reviewscheduler.h"
#include "settingkeys.h"

#include <QThread>

#include <algorithm>

RetentionPreview::RetentionPreview(QWidget *parent)
    : QLabel(parent), worker(QStringLiteral("RetentionPreview")),
      saved(SettingKeys::desiredRetention.fallback), chosen(SettingKeys::desiredRetention.fallback)
{
    setTextFormat(Qt::PlainText);
    // Hidden until the first read: Idle shows nothing.
    hide();
}

RetentionPreview::~RetentionPreview()
{
    // A count still running stops before the label goes; what it sent is dropped with it.
    worker.stop();
}

void RetentionPreview::read(const QString &path, qint64 today)
{
    // The number of this read goes with the job and comes back with it, so take() can drop every
    // result but the last.
    const int reading = ++readings;
    state = Reading;
    showCounts();
    QMetaObject::invokeMethod(
        worker.get(),
        [this, path, today, reading] {
            const RetentionForecast forecast = RetentionForecast::read(path, today);
            // A history read without fault but holding no words is told apart from a failure;
            // neither of them gets counts.
            State result = forecast.failed() ? Failed : Ready;
            if (result == Ready && forecast.words() == 0)
                result = NoHistory;
            QList<qint64> counts;
            // One count per per cent from 70 to 99, so 30 counts in all, with index 0 standing for
            // 70 per cent.
            for (int percent = SettingKeys::desiredRetentionLowest;
                 result == Ready && percent <= SettingKeys::desiredRetentionHighest; ++percent) {
                // If the thread is asked to stop, the job ends here and sends nothing back.
                if (QThread::currentThread()->isInterruptionRequested())
                    return;
                counts << forecast.reviews(percent / 100.0);
            }
            // Queued with the label as context, so take() runs on the label's thread and not on
            // the worker's.
            QMetaObject::invokeMethod(
                this, [this, reading, result, counts] { take(reading, result, counts); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void RetentionPreview::take(int reading, State result, const QList<qint64> &counts)
{
    // Only the last read counts: the settings may have been loaded again meanwhile.
    if (reading != readings)
        return;
    state = result;
    reviews = counts;
    showCounts();
}

void RetentionPreview::setSaved(int percent)
{
    saved = percent;
    showCounts();
}

void RetentionPreview::setChosen(int percent)
{
    chosen = percent;
    showCounts();
}

void RetentionPreview::showCounts()
{
    const auto countAt = [this](int percent) {
        // A retention out of range counts as its nearest end: 65 reads index 0, and 99 reads index
        // 29. An index past the counts reads 0.
        const int index = std::clamp(percent, SettingKeys::desiredRetentionLowest,
                                     SettingKeys::desiredRetentionHighest) -
                          SettingKeys::desiredRetentionLowest;
        return index < reviews.size() ? reviews.at(index) : 0;
    };
    const int days = RetentionForecast::days;
    switch (state) {
    case Idle:
        hide();
        return;
    case Reading:
        setText(tr("Повторений за %1 дней: считается...").arg(days));
        break;
    case NoHistory:
        setText(tr("Повторений за %1 дней: ответов ещё нет").arg(days));
        break;
    case Failed:
        setText(tr("Повторений за %1 дней: историю ответов не удалось прочитать").arg(days));
        break;
    case Ready:
        if (saved == chosen)
            setText(tr("Повторений за %1 дней: %2").arg(days).arg(countAt(saved)));
        else
            setText(tr("Повторений за %1 дней: %2 → %3")
                        .arg(days)
                        .arg(countAt(saved))
                        .arg(countAt(chosen)));
        break;
    }
    show();
}
