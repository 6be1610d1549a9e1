/*
 * Keeps a history file's model table in step with the scheduler in use and decides when to fit
 * again. read loads the stored parameters, retention and fitted answer count, installs the
 * parameters in inUse, and sets nextFitAt from the number of answers. Damaged parameters are
 * replaced by the defaults, written back, and every answer is replayed; a changed retention
 * rewrites the due days. considerFit hands the replayed cards to the starter and sets fitting.
 * takeFit clears it, drops results of a file left, and either reports that the caller should adopt
 * the fit or records its measured losses.
 */
#include "history/modelupkeep.h"

#include "history/answerreplay.h"
#include "history/historyfile.h"
#include "history/reviewscheduler.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {

// After a fit the next waits until the history has grown by a fifth, and by this many answers at
// least: each fit sees enough new answers to be worth its time.
constexpr qint64 fitMargin = 200;

// Seventeen significant digits reproduce any double exactly, so parametersOf reads back the very
// values written.
QString parametersText(const MemoryModel::Parameters &parameters)
{
    QStringList numbers;
    for (const double value : parameters)
        numbers << QString::number(value, 'g', 17);
    return numbers.join(QLatin1Char(' '));
}

// False when the text is not the model's parameters within their bounds, which only a fit writes.
bool parametersOf(const QString &text, MemoryModel::Parameters &parameters)
{
    // Skipping empty parts lets repeated spaces pass; the count must still be exactly
    // parameterCount.
    const QStringList numbers = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (numbers.size() != MemoryModel::parameterCount)
        return false;
    MemoryModel::Parameters read;
    for (int i = 0; i < MemoryModel::parameterCount; ++i) {
        bool ok = false;
        read[size_t(i)] = numbers.at(i).toDouble(&ok);
        if (!ok)
            return false;
    }
    // Text with a value out of bounds is rejected whole rather than used clamped, and parameters
    // then stay as they were.
    if (!MemoryModel::bound(read))
        return false;
    parameters = read;
    return true;
}

} // namespace

void ModelUpkeep::setFitStarter(FitStarter starter)
{
    startFit = std::move(starter);
}

bool ModelUpkeep::read(HistoryFile &file, ReviewScheduler &inUse, QSqlError &error)
{
    QSqlQuery query(file.database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT name, value FROM model"))) {
        error = query.lastError();
        return false;
    }
    // Rows that are absent leave the defaults, and retention and fitted at 0.
    MemoryModel::Parameters parameters = MemoryModel::defaults;
    bool parametersKept = true;
    double retention = 0;
    double fitted = 0;
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (name == QLatin1String("parameters")) {
            // Damaged: the defaults again, and a fit later.
            parametersKept = parametersOf(query.value(1).toString(), parameters);
        } else if (name == QLatin1String("retention")) {
            retention = query.value(1).toDouble();
        } else if (name == QLatin1String("fittedAnswers")) {
            // As a real, which holds any number the file may have without overflowing; what is
            // no number counts as none.
            fitted = query.value(1).toDouble();
        }
    }
    query.finish();
    // Only the model is replaced; inUse keeps its own retention, so the check below compares the
    // stored retention with it.
    inUse = ReviewScheduler(MemoryModel(parameters), inUse.retention());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM answers")) || !query.next()) {
        error = query.lastError();
        return false;
    }
    // From here addAnswers keeps the count current without querying again.
    answerCount = query.value(0).toLongLong();
    query.finish();
    // A fit on more answers than the history holds would keep every later fit away: at most
    // those held, from which the next fit is never far.
    const qint64 fittedOn =
        parametersKept && fitted > 0 ? qint64(std::min(fitted, double(answerCount))) : 0;
    // Fitted on 3000 answers: next fit at 3000 + max(600, 200) = 3600; on 500: 500 + max(100, 200)
    // = 700. Without a usable earlier fit, the first is tried at MemoryFit::minimumReviews
    // answers.
    nextFitAt = fittedOn > 0 ? fittedOn + std::max(fittedOn / 5, fitMargin)
                             : qint64(MemoryFit::minimumReviews);
    // inUse already holds the defaults here; writing them and replaying every answer brings the
    // stored states into line with them before the retention is checked.
    if (!parametersKept) {
        file.report(HistoryFile::Repaired, QString());
        if (!writeModel(
                file, {{QStringLiteral("parameters"), parametersText(inUse.model().parameters())}},
                error) ||
            !replayAll(file, inUse, error))
            return false;
    }
    // Due days hold for one retention; when the stored one differs, a missing row included (it
    // reads as 0), every due day is computed again and the new retention is recorded.
    if (retention != inUse.retention())
        return rewriteDue(file, inUse, error);
    return true;
}

void ModelUpkeep::leaveFile()
{
    // A fit running when the file changes is marked so that takeFit drops its result; when none is
    // running this clears any earlier mark.
    fitOfFileLeft = fitting;
}

void ModelUpkeep::considerFit(HistoryFile &file, const MemoryModel::Parameters &inUse)
{
    // Without a starter, while a fit runs, on a closed or read-only file, or before the history
    // has grown enough, nothing starts.
    if (!startFit || fitting || !file.isConnected() || file.isReadOnly() || answerCount < nextFitAt)
        return;
    std::vector<MemoryFit::Card> cards;
    QSqlError error;
    if (!AnswerReplay::cards(file.database(), cards, error))
        return;
    // Too few reviews to fit: the next try waits for fitMargin more answers instead of rebuilding
    // the cards after every answer.
    if (MemoryFit::predictedReviews(cards) < MemoryFit::minimumReviews) {
        nextFitAt = answerCount + fitMargin;
        return;
    }
    // fitting stays set until takeFit, so no second fit starts meanwhile.
    fitting = true;
    startFit(std::move(cards), inUse, answerCount);
}

bool ModelUpkeep::takeFit(HistoryFile &file, const MemoryFit::Result &result, qint64 answers)
{
    fitting = false;
    // The mark is read and cleared together, so it applies to this one result alone.
    const bool ofFileLeft = fitOfFileLeft;
    fitOfFileLeft = false;
    if (ofFileLeft || result.stopped || !file.isConnected() || file.isReadOnly())
        return false;
    // Counted from the answers the fit saw, not from the count now, which may have grown while it
    // ran.
    nextFitAt = answers + std::max(answers / 5, fitMargin);
    // A better fit is left to the caller, whose adopt writes the losses together with the
    // parameters.
    if (result.better())
        return true;
    QSqlError error;
    // A failed write is reported through the file and does not change what is returned.
    if (!writeModel(file, measured(result, answers), error))
        file.failed(error);
    return false;
}

bool ModelUpkeep::adopt(HistoryFile &file, const MemoryFit::Result &result, qint64 answers,
                        const ReviewScheduler &fitted, QSqlError &error)
{
    QList<QPair<QString, QVariant>> values = measured(result, answers);
    values << QPair<QString, QVariant>(QStringLiteral("parameters"),
                                       parametersText(fitted.model().parameters()));
    // The replay runs only when writing the values succeeded.
    return writeModel(file, values, error) && replayAll(file, fitted, error);
}

QList<QPair<QString, QVariant>> ModelUpkeep::measured(const MemoryFit::Result &result,
                                                      qint64 answers)
{
    return {{QStringLiteral("fittedAnswers"), answers},
            {QStringLiteral("fittedLoss"), result.fittedLoss},
            {QStringLiteral("defaultLoss"), result.startLoss}};
}

bool ModelUpkeep::writeModel(HistoryFile &file, const QList<QPair<QString, QVariant>> &values,
                             QSqlError &error)
{
    QSqlQuery query(file.database());
    // Prepared once and run for each pair; the first failure stops the loop and leaves the later
    // pairs unwritten.
    if (!query.prepare(QStringLiteral("INSERT OR REPLACE INTO model(name, value) VALUES(?, ?)"))) {
        error = query.lastError();
        return false;
    }
    for (const auto &value : values) {
        query.bindValue(0, value.first);
        query.bindValue(1, value.second);
        if (!query.exec()) {
            error = query.lastError();
            return false;
        }
    }
    return true;
}

bool ModelUpkeep::replayAll(HistoryFile &file, const ReviewScheduler &inUse, QSqlError &error)
{
    // Every answer is played again with inUse inside one transaction of the file; a failure comes
    // back through error.
    return file.inTransaction(
        [&inUse](const QSqlDatabase &database, QSqlError &failure) {
            return AnswerReplay::replay(database, inUse, false, failure);
        },
        error);
}

bool ModelUpkeep::rewriteDue(HistoryFile &file, const ReviewScheduler &inUse, QSqlError &error)
{
    return file.inTransaction(
        [&](const QSqlDatabase &database, QSqlError &failure) {
            QSqlQuery select(database);
            QSqlQuery update(database);
            select.setForwardOnly(true);
            // Only words with a memory are read; new words have no due day to compute.
            if (!select.exec(QStringLiteral("SELECT due, stability, difficulty, last, word, "
                                            "direction FROM reviews WHERE stability > 0"))) {
                failure = select.lastError();
                return false;
            }
            if (!update.prepare(QStringLiteral(
                    "UPDATE reviews SET due = ? WHERE word = ? AND direction = ?"))) {
                failure = update.lastError();
                return false;
            }
            while (select.next()) {
                ReviewState state;
                state.stability = select.value(1).toDouble();
                state.difficulty = select.value(2).toDouble();
                state.last = select.value(3).toLongLong();
                // dueDay reads only stability and last, so the other fields of ReviewState stay at
                // their defaults.
                const qint64 due = inUse.dueDay(state);
                // Rows whose due day already matches are not written.
                if (due == select.value(0).toLongLong())
                    continue;
                update.bindValue(0, due);
                update.bindValue(1, select.value(4));
                update.bindValue(2, select.value(5));
                if (!update.exec()) {
                    failure = update.lastError();
                    return false;
                }
            }
            // The select is finished before writeModel runs another query on the database.
            select.finish();
            // Recorded last, so the stored retention is written only once every due day was.
            return writeModel(file, {{QStringLiteral("retention"), inUse.retention()}}, failure);
        },
        error);
}
