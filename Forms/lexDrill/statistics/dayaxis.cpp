/*
 * Turns a list of Julian day numbers into dates written as the locale writes them, and places them
 * as category labels on the positions of their days. The constructor labels every seventh day.
 * fitTo() later measures the widest date, and stepFor() picks the shortest step in steps at which
 * dates fit. label() rebuilds the categories only when the step changes.
 */
#include "statistics/dayaxis.h"

#include <QDate>
#include <QFontMetricsF>

#include <algorithm>

DayAxis::DayAxis(const QList<qint64> &days, const QString &format, const QLocale &locale,
                 Anchor anchor, QObject *parent)
    : QCategoryAxis(parent), anchor(anchor)
{
    for (const qint64 day : days)
        texts << locale.toString(QDate::fromJulianDay(day), format);
    // A day's width on either side, so that the bars at the ends stand clear of the edges and a
    // date under them has room.
    setRange(-1, std::max<qsizetype>(texts.size(), 1));
    setStartValue(-1);
    setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    setLabelsAngle(0);
    setTruncateLabels(false);
    label(7);
}

// Example: a day 20 pixels wide, dates 50 wide and a gap of 15 need 65: 1×20 and 2×20 fall short,
// 7×20 = 140 fits, so 7.
int DayAxis::stepFor(qreal dayWidth, qreal widest, qreal gap)
{
    for (const int step : steps)
        if (step * dayWidth >= widest + gap)
            return step;
    return std::end(steps)[-1];
}

void DayAxis::fitTo(qreal plotWidth)
{
    if (!(plotWidth > 0) || texts.isEmpty())
        return;
    const QFontMetricsF metrics(labelsFont());
    qreal widest = 0;
    for (const QString &text : std::as_const(texts))
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // Pixels a day over the whole range: a plot 620 wide over -1..30 gives 20.
    label(stepFor(plotWidth / (max() - min()), widest, metrics.height()));
}

void DayAxis::label(int step)
{
    // An unchanged step returns at once, so each resize does not rebuild the labels.
    if (step == shownStep)
        return;
    shownStep = step;
    for (const QString &shown : categoriesLabels())
        remove(shown);
    const int count = int(texts.size());
    QList<int> marked;
    // FromLast counts back from the last day, so it is always dated. Example: 30 days, step 7 mark
    // 29, 22, 15, 8, 1, kept in ascending order by prepend.
    if (anchor == FromLast)
        for (int i = count - 1; i >= 0; i -= step)
            marked.prepend(i);
    else
        for (int i = 0; i < count; i += step)
            marked << i;
    for (const int i : std::as_const(marked))
        append(texts.at(i), i);
}
