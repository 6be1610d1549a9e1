#ifndef MEMORANT_RETENTIONPREVIEW_H
#define MEMORANT_RETENTIONPREVIEW_H

#include "workerthread.h"

#include <QLabel>
#include <QList>
#include <QObject>

// What a desired retention would do before it is saved: the reviews the learner's own words would
// take over the coming days at the retention saved now and at the one chosen, "412 → 285". The
// history is read, and the counts made, on a thread of the preview's own, so that the dialog never
// waits for a large history or for a database that another program holds.
class RetentionPreview : public QLabel
{
    Q_OBJECT

public:
    explicit RetentionPreview(QWidget *parent = nullptr);
    ~RetentionPreview() override;

    // Reads the history at path as of the day today; what was read before is shown until then.
    void read(const QString &path, qint64 today);
    // The retention saved now and the one chosen, in per cent.
    void setSaved(int percent);
    void setChosen(int percent);
    // Whether the counts of the last history read are here.
    bool isReady() const { return state == Ready || state == NoHistory || state == Failed; }

private:
    enum State { Idle, Reading, Ready, NoHistory, Failed };
    void showCounts();
    // The counts of a read, per per cent from the lowest retention the learner may choose.
    void take(int reading, State result, const QList<qint64> &counts);

    WorkerThread<QObject> worker;
    State state = Idle;
    int readings = 0;
    QList<qint64> reviews;
    int saved;
    int chosen;
};

#endif
