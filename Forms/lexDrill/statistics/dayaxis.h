#ifndef MEMORANT_DAYAXIS_H
#define MEMORANT_DAYAXIS_H

#include <QCategoryAxis>
#include <QList>
#include <QLocale>
#include <QString>

// The axis of days under a chart of one bar a day: day i of the list stands at i, and a date is
// written, level, under every few days only, as many as fit side by side with room between
// them. The dates are counted from the day the chart is read from: back from the last day for
// the days gone by, on from the first for the days ahead.
class DayAxis : public QCategoryAxis
{
    Q_OBJECT

public:
    enum Anchor { FromLast, FromFirst };
    // The steps between dates, in days, the shortest that fits taken.
    static constexpr int steps[] = {1, 2, 7, 14, 28};

    DayAxis(const QList<qint64> &days, const QString &format, const QLocale &locale, Anchor anchor,
            QObject *parent = nullptr);

    // The dates for a plot this many pixels wide; before the chart is laid out, a week apart.
    void fitTo(qreal plotWidth);
    int step() const { return shownStep; }
    // The date of each day, in the order of the days.
    QStringList dates() const { return texts; }
    // The shortest step at which labels as wide as widest, and room of gap between them, fit a
    // day of dayWidth pixels each; the longest when none does.
    static int stepFor(qreal dayWidth, qreal widest, qreal gap);

private:
    void label(int step);

    QStringList texts;
    Anchor anchor;
    int shownStep = 0;
};

#endif
