#ifndef MEMORANT_MODELUPKEEP_H
#define MEMORANT_MODELUPKEEP_H

#include "history/memoryfit.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class HistoryFile;
class QSqlError;
class ReviewScheduler;

// The memory model kept in an answer history's database: the parameters and the retention its due
// days were computed for, read when the file opens; a fit started once the history has grown
// enough, and its parameters written and every word played again with them when they predict
// better; the due days written again for a new retention. On the history's writer thread alone.
class ModelUpkeep
{
public:
    // Starts a fit of the memory model on another thread: the answers of each word, the
    // parameters in use and the number of answers they come from.
    using FitStarter = std::function<void(std::vector<MemoryFit::Card> cards,
                                          const MemoryModel::Parameters &current, qint64 answers)>;
    void setFitStarter(FitStarter starter);

    // Reads the model of the open file: inUse gets its parameters (the defaults when they are
    // damaged, which is reported) at inUse's retention, and the file is brought to both.
    bool read(HistoryFile &file, ReviewScheduler &inUse, QSqlError &error);
    // The file of the history changes: a fit under way is of the file before.
    void leaveFile();
    // So many more answers were written.
    void addAnswers(qint64 written) { answerCount += written; }
    // Starts a fit when the history has grown enough since the last one.
    void considerFit(HistoryFile &file, const MemoryModel::Parameters &inUse);
    // A fit has ended. True when its parameters predict the held-out answers better and are to
    // be adopted; otherwise what it measured is kept, when it is of this file.
    bool takeFit(HistoryFile &file, const MemoryFit::Result &result, qint64 answers);
    // Writes the fitted parameters of fitted and plays every answer again with them.
    bool adopt(HistoryFile &file, const MemoryFit::Result &result, qint64 answers,
               const ReviewScheduler &fitted, QSqlError &error);
    // Replays every answer with inUse, in a transaction of its own.
    static bool replayAll(HistoryFile &file, const ReviewScheduler &inUse, QSqlError &error);
    // Writes every word's due day for inUse's retention.
    static bool rewriteDue(HistoryFile &file, const ReviewScheduler &inUse, QSqlError &error);

private:
    static bool writeModel(HistoryFile &file, const QList<QPair<QString, QVariant>> &values,
                           QSqlError &error);
    static QList<QPair<QString, QVariant>> measured(const MemoryFit::Result &result,
                                                    qint64 answers);

    FitStarter startFit;
    bool fitting = false;
    // The fit under way was started on a file the history has left since.
    bool fitOfFileLeft = false;
    qint64 answerCount = 0;
    // A fit is tried once the history holds this many answers.
    qint64 nextFitAt = 0;
};

#endif
