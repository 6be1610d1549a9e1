/*
 * Builds and fills a dialog of answer statistics: a chart of the past days' answers with a line of
 * the share right at the first answer, a chart of reviews forecast for the days ahead, counts per
 * box, recall and retention sentences, and a table of the most missed words. showReading() shows a
 * waiting message while the history is read; showHistory() then fills everything from one
 * HistoryStatistics, rebuilding each chart's series and axes from scratch. The day axes are
 * refitted whenever a chart's plot area changes. The desired retention and the scheduled counts
 * both feed showRetention(), so setDesiredRetention() and showHistory() may come in either order.
 * setTranslations() supplies the lookup for the table's translation column.
 */
#include "statistics/statisticswindow.h"

#include "history/answerhistory.h"
#include "history/historystatistics.h"
#include "statistics/countcaption.h"
#include "statistics/dayaxis.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Plain text, so words and error messages with markup characters show as they are.
QLabel *plainLabel(const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A step of 1, 2 or 5 times a power of ten that divides 0..maximum into about five parts, so that
// the axis of counts shows whole numbers only.
qreal countStep(qreal maximum)
{
    // Example: a maximum of 37 gives a rough step of 7.4 and a power of 1; 1 and 2 fall short and
    // 5 is under 7.4, so 10. A maximum of 120 gives 24, a power of 10, and 50. Anything up to 5
    // gives 1.
    const qreal rough = std::max<qreal>(1.0, maximum / 5.0);
    const qreal power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const qreal factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough)
            return factor * power;
    }
    return 10.0 * power;
}

// An axis of counts from 0 to a round number at or above most, in whole steps.
QValueAxis *countAxis(int most, const QString &title)
{
    auto *axis = new QValueAxis;
    const qreal step = countStep(most);
    // Example: 37 with step 10 runs 0..40. A maximum of 0 gets step 1 and the range 0..1, so the
    // axis never has zero length.
    axis->setRange(0, std::max<qreal>(step, std::ceil(most / step) * step));
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    // Ticks fall only on multiples of the whole-number step from 0, so "%d" loses nothing.
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(title);
    return axis;
}

QChartView *chartView(QChart *chart, const QString &name)
{
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto *view = new QChartView(chart);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    // Side by side, the two charts fit a screen 1280 pixels wide.
    view->setMinimumSize(560, 320);
    return view;
}

// A chart as a screen reader reads it: its title, and a sentence on what it shows. The view's
// drawing area takes the focus, so it says the same.
void describeChart(QChartView *view, const QString &name, const QString &description)
{
    // Both widgets get the same name and description, whichever of them the reader lands on.
    for (QWidget *widget : {static_cast<QWidget *>(view), view->viewport()}) {
        widget->setAccessibleName(name);
        widget->setAccessibleDescription(description);
    }
}

// The dates under a chart, as many as its plot has room for now.
void fitDays(QChart *chart, const QRectF &plot)
{
    // A chart's plot area only learns its width once laid out, so this runs on every
    // plotAreaChanged signal.
    const auto axes = chart->axes(Qt::Horizontal);
    for (QAbstractAxis *axis : axes)
        if (auto *days = qobject_cast<DayAxis *>(axis))
            days->fitTo(plot.width());
}

void clearChart(QChart *chart)
{
    // removeAllSeries() deletes the series; a removed axis is handed back to the caller, so it is
    // deleted here.
    chart->removeAllSeries();
    const auto axes = chart->axes();
    for (QAbstractAxis *axis : axes) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// The count that chooses the plural form of a text: the forms of every language repeat long
// before the largest int.
int pluralCount(qint64 count)
{
    // Larger counts keep their last two digits, on which plural rules depend. Example: 1 234 567
    // 891 becomes 1 000 000 091; smaller counts pass unchanged.
    return int(std::min<qint64>(count, 1000000000 + count % 100));
}
} // namespace

StatisticsWindow::StatisticsWindow(QWidget *parent)
    : QDialog(parent), desiredRetention(MemoryModel::defaultRetention)
{
    setWindowTitle(tr("Статистика"));

    labelMessage = plainLabel();
    labelMessage->setObjectName(QStringLiteral("message"));
    labelMessage->setWordWrap(true);
    labelMessage->hide();

    chart = new QChart;
    chart->setTitle(tr("Ответы за последние 30 дней"));
    viewChart = chartView(chart, QStringLiteral("chart"));
    describeChart(viewChart, chart->title(), QString());
    // Layout and resizing change the plot's width; the dates are refitted each time.
    connect(chart, &QChart::plotAreaChanged, this,
            [this](const QRectF &plot) { fitDays(chart, plot); });
    chartForecast = new QChart;
    chartForecast->setTitle(tr("Прогноз повторений на 30 дней"));
    viewForecast = chartView(chartForecast, QStringLiteral("forecast"));
    connect(chartForecast, &QChart::plotAreaChanged, this,
            [this](const QRectF &plot) { fitDays(chartForecast, plot); });
    describeChart(viewForecast, chartForecast->title(), QString());

    auto *counts = new QGridLayout;
    // The caption is registered in countCaptions before showCount(), which reads it for the
    // number's accessible name.
    const auto addCount = [&](int column, const QString &caption, const QString &name) {
        // Long captions take two lines in a large font rather than being cut.
        auto *captionLabel = new CountCaption(caption);
        counts->setColumnStretch(column, 1);
        QLabel *number = plainLabel(QStringLiteral("0"));
        number->setObjectName(name);
        number->setAlignment(Qt::AlignCenter);
        QFont font = number->font();
        font.setBold(true);
        number->setFont(font);
        counts->addWidget(captionLabel, 0, column);
        counts->addWidget(number, 1, column);
        countCaptions.insert(number, caption);
        showCount(number, 0);
        return number;
    };
    // Boxes take the columns from 0; the two totals follow in columns 5 and 6.
    for (int box = 0; box < int(labelBoxCounts.size()); ++box)
        labelBoxCounts[box] =
            addCount(box, tr("Коробка %1").arg(box + 1), QStringLiteral("box%1Count").arg(box + 1));
    labelDueToday = addCount(5, tr("К повторению сегодня"), QStringLiteral("dueTodayCount"));
    labelAnswers = addCount(6, tr("Всего ответов"), QStringLiteral("answersCount"));
    QLabel *boxNote =
        plainLabel(tr("Коробки — по устойчивости памяти: до 2 дней, 2–4, 4–8, 8–16, от 16 дней"));
    boxNote->setObjectName(QStringLiteral("boxNote"));
    boxNote->setWordWrap(true);
    // The note spans every column counted so far, under both rows of counts.
    counts->addWidget(boxNote, 2, 0, 1, counts->columnCount());

    // How well the words are known, under the forecast of their reviews.
    labelRecall = plainLabel();
    labelRecall->setObjectName(QStringLiteral("averageRecall"));
    labelRecall->setWordWrap(true);
    labelRetention = plainLabel();
    labelRetention->setObjectName(QStringLiteral("measuredRetention"));
    labelRetention->setWordWrap(true);
    auto *memory = new QVBoxLayout;
    memory->addWidget(labelRecall);
    memory->addWidget(labelRetention);
    memory->addStretch();

    QLabel *missedCaption = plainLabel(tr("Чаще всего ошибки"));
    tableMostMissed = new QTableWidget(0, 4);
    tableMostMissed->setObjectName(QStringLiteral("mostMissed"));
    tableMostMissed->setAccessibleName(missedCaption->text());
    missedCaption->setBuddy(tableMostMissed);
    // Reached by the keyboard like every other control: Tab comes to it, and the arrows go
    // through its rows.
    tableMostMissed->setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the table for the next control instead of stepping through its cells.
    tableMostMissed->setTabKeyNavigation(false);
    tableMostMissed->setHorizontalHeaderLabels(
        {tr("Слово"), tr("Перевод"), tr("Направление"), tr("Ошибок")});
    tableMostMissed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableMostMissed->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableMostMissed->setSelectionMode(QAbstractItemView::SingleSelection);
    tableMostMissed->setSortingEnabled(false);
    tableMostMissed->verticalHeader()->hide();
    // Row height from the font plus 8 pixels, the unit showMostMissed() sizes the table by.
    tableMostMissed->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    tableMostMissed->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tableMostMissed->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tableMostMissed->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    tableMostMissed->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    tableMostMissed->setMinimumHeight(160);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *charts = new QHBoxLayout;
    charts->addWidget(viewChart, 1);
    charts->addWidget(viewForecast, 1);
    auto *figures = new QHBoxLayout;
    figures->addLayout(counts, 3);
    figures->addSpacing(12);
    figures->addLayout(memory, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelMessage);
    layout->addLayout(charts, 3);
    layout->addLayout(figures);
    layout->addWidget(missedCaption);
    layout->addWidget(tableMostMissed, 2);
    layout->addWidget(buttons);
    // The layout keeps the window from becoming smaller than what it holds.
    resize(1240, 760);
    // Before any history the retention sentence shows a dash and the desired share.
    showRetention();
}

void StatisticsWindow::setDesiredRetention(double share)
{
    desiredRetention = share;
    showRetention();
}

void StatisticsWindow::setTranslations(
    std::function<QString(const QString &word, int direction)> lookup)
{
    translationsOf = std::move(lookup);
}

QString StatisticsWindow::dayFormat(const QLocale &locale)
{
    // The year with the separator beside it: "dd.MM.yyyy" gives "dd.MM", "M/d/yy" gives "M/d",
    // "yyyy-MM-dd" gives "MM-dd".
    static const QRegularExpression year(QStringLiteral("[^dM]*y+[^dM]*"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.remove(year);
    return format.contains(QLatin1Char('d')) && format.contains(QLatin1Char('M'))
               ? format
               : QStringLiteral("dd.MM");
}

void StatisticsWindow::showHistory(const HistoryStatistics &statistics)
{
    QStringList lines;
    // A read error is reported, but what could be read is still shown below.
    if (!statistics.errors.isEmpty())
        lines << tr("Историю ответов не удалось прочитать полностью: %1")
                     .arg(statistics.errors.join(QStringLiteral("; ")));
    // A history that could not be read is not said to be empty.
    if (statistics.answers == 0 && statistics.errors.isEmpty())
        lines << tr("Ответов пока нет.");
    labelMessage->setText(lines.join(QLatin1Char('\n')));
    labelMessage->setVisible(!lines.isEmpty());

    showChart(statistics);
    showForecast(statistics);
    // Each box label gets the count at the same index in statistics.boxes.
    for (int box = 0; box < int(labelBoxCounts.size()); ++box)
        showCount(labelBoxCounts[box], statistics.boxes[box]);
    showCount(labelDueToday, statistics.dueToday);
    showCount(labelAnswers, statistics.answers);
    describeChart(viewChart, chart->title(), answersSummary(statistics, locale()));
    describeChart(viewForecast, chartForecast->title(), forecastSummary(statistics, locale()));
    // With no learnt words an average would mean nothing, so a dash stands in its place.
    labelRecall->setText(
        tr("Средняя вероятность вспомнить сегодня слова, выученные за всё время: %1")
            .arg(statistics.learntWords > 0 ? percentText(statistics.averageRecall) : tr("—")));
    // Kept so that a later setDesiredRetention() can redraw the sentence without the statistics.
    scheduledAnswers = statistics.scheduledAnswers;
    scheduledRight = statistics.scheduledRight;
    showRetention();
    showMostMissed(statistics);
}

void StatisticsWindow::showCount(QLabel *number, qint64 count)
{
    // The accessible name joins the caption and the count, for example "Коробка 1: 12"; a label
    // not made by addCount has an empty caption.
    number->setText(QString::number(count));
    number->setAccessibleName(tr("%1: %2").arg(countCaptions.value(number)).arg(count));
}

QString StatisticsWindow::answersSummary(const HistoryStatistics &statistics, const QLocale &locale)
{
    qint64 answers = 0;
    qint64 words = 0;
    qint64 firstRight = 0;
    // Totals over all the days of the chart, for a sentence a screen reader can say.
    for (const HistoryStatistics::Day &day : statistics.days) {
        answers += day.answers;
        words += day.words;
        firstRight += day.firstRight;
    }
    if (answers == 0)
        return tr("За %1 дней ответов нет").arg(HistoryStatistics::dayCount);
    // The count chooses the form of its word ("1 answer", "2 answers"); it is written as the
    // window's locale writes numbers.
    return tr("За %1 дней: ответов %2, с первого раза %3 %", nullptr, pluralCount(answers))
        .arg(HistoryStatistics::dayCount)
        .arg(locale.toString(answers))
        .arg(words > 0 ? std::lround(100.0 * double(firstRight) / double(words)) : 0);
}

QString StatisticsWindow::forecastSummary(const HistoryStatistics &statistics,
                                          const QLocale &locale)
{
    qint64 words = 0;
    const HistoryStatistics::Due *busiest = nullptr;
    for (const HistoryStatistics::Due &day : statistics.forecast) {
        words += day.words;
        // The strict comparison keeps the earliest of equally busy days; days with no words are
        // never chosen, so no busiest day means no reviews at all.
        if (day.words > 0 && (!busiest || day.words > busiest->words))
            busiest = &day;
    }
    if (!busiest)
        return tr("В следующие %1 дней повторять нечего").arg(HistoryStatistics::forecastDays);
    return tr("В следующие %1 дней: слов к повторению %2, больше всего %3 — %4", nullptr,
              pluralCount(words))
        .arg(HistoryStatistics::forecastDays)
        .arg(locale.toString(words))
        .arg(locale.toString(busiest->words))
        .arg(locale.toString(QDate::fromJulianDay(busiest->day), dayFormat(locale)));
}

void StatisticsWindow::showRetention()
{
    // Rounded to whole percent; with no scheduled answers the share is a dash, not 0.
    labelRetention->setText(
        tr("Доля верных ответов на слова к повторению за 30 дней: %1 (желаемая %2)")
            .arg(scheduledAnswers > 0 ? percentText(double(scheduledRight) / scheduledAnswers)
                                      : tr("—"),
                 percentText(desiredRetention)));
}

QString StatisticsWindow::percentText(double share) const
{
    // Example: 0.875 gives "88 %".
    return tr("%1 %").arg(std::lround(share * 100));
}

void StatisticsWindow::showReading()
{
    labelMessage->setText(tr("Чтение истории ответов..."));
    labelMessage->show();
}

void StatisticsWindow::showChart(const HistoryStatistics &statistics)
{
    // Clearing first keeps repeated showHistory() calls from stacking series and axes.
    clearChart(chart);

    auto *answers = new QBarSet(tr("Ответы"));
    auto *firstRight = new QLineSeries;
    // The share of the words of the day right at their first answer that day, as the end of an
    // exercise counts it.
    firstRight->setName(tr("Слова, верные с первого ответа за день, %"));
    // A day without answers has no share at all: the line joins the days around it instead of
    // falling to zero, and the points show which days it stands on.
    firstRight->setPointsVisible(true);
    QList<qint64> days;
    int most = 0;
    // Day i is drawn at x = i, the position DayAxis gives the same day, so points sit over their
    // bars.
    for (int i = 0; i < statistics.days.size(); ++i) {
        const HistoryStatistics::Day &day = statistics.days.at(i);
        answers->append(day.answers);
        most = std::max(most, day.answers);
        if (day.words > 0)
            firstRight->append(i, 100.0 * day.firstRight / day.words);
        days << day.day;
    }
    auto *bars = new QBarSeries;
    bars->append(answers);
    chart->addSeries(bars);
    chart->addSeries(firstRight);

    // FromLast keeps the most recent day always dated.
    auto *dayAxis = new DayAxis(days, dayFormat(locale()), locale(), DayAxis::FromLast);
    chart->addAxis(dayAxis, Qt::AlignBottom);
    // Before the chart is laid out the width is 0 and fitTo() keeps the weekly step; the
    // plotAreaChanged connection refits it later.
    dayAxis->fitTo(chart->plotArea().width());
    bars->attachAxis(dayAxis);
    firstRight->attachAxis(dayAxis);

    QValueAxis *counts = countAxis(most, tr("Ответы"));
    chart->addAxis(counts, Qt::AlignLeft);
    bars->attachAxis(counts);

    auto *shareAxis = new QValueAxis;
    shareAxis->setRange(0, 100);
    // Six ticks over 0..100 put a label every 20 percent.
    shareAxis->setTickCount(6);
    shareAxis->setLabelFormat(QStringLiteral("%d"));
    shareAxis->setTitleText(tr("%"));
    chart->addAxis(shareAxis, Qt::AlignRight);
    firstRight->attachAxis(shareAxis);
}

void StatisticsWindow::showForecast(const HistoryStatistics &statistics)
{
    clearChart(chartForecast);

    auto *due = new QBarSet(tr("Слова к повторению"));
    QList<qint64> days;
    int most = 0;
    for (const HistoryStatistics::Due &day : statistics.forecast) {
        due->append(day.words);
        most = std::max(most, day.words);
        days << day.day;
    }
    auto *bars = new QBarSeries;
    bars->append(due);
    chartForecast->addSeries(bars);

    // FromFirst keeps the first day of the forecast always dated.
    auto *dayAxis = new DayAxis(days, dayFormat(locale()), locale(), DayAxis::FromFirst);
    chartForecast->addAxis(dayAxis, Qt::AlignBottom);
    dayAxis->fitTo(chartForecast->plotArea().width());
    bars->attachAxis(dayAxis);

    QValueAxis *counts = countAxis(most, tr("Слова"));
    chartForecast->addAxis(counts, Qt::AlignLeft);
    bars->attachAxis(counts);
}

void StatisticsWindow::showMostMissed(const HistoryStatistics &statistics)
{
    // Emptying first drops the items of the previous statistics before the new rows are made.
    tableMostMissed->setRowCount(0);
    tableMostMissed->setRowCount(int(statistics.mostMissed.size()));
    for (int row = 0; row < statistics.mostMissed.size(); ++row) {
        const HistoryStatistics::Missed &missed = statistics.mostMissed.at(row);
        // A direction other than forward and back is shown as its number.
        QString direction = QString::number(missed.direction);
        if (missed.direction == AnswerHistory::Forward)
            direction = tr("прямое");
        else if (missed.direction == AnswerHistory::Back)
            direction = tr("обратное");
        auto *misses = new QTableWidgetItem(QString::number(missed.misses));
        misses->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tableMostMissed->setItem(row, 0, new QTableWidgetItem(missed.word));
        tableMostMissed->setItem(
            row, 1,
            new QTableWidgetItem(translationsOf ? translationsOf(missed.word, missed.direction)
                                                : QString()));
        tableMostMissed->setItem(row, 2, new QTableWidgetItem(direction));
        tableMostMissed->setItem(row, 3, misses);
    }
    // Room for the rows, up to six of them; more scroll.
    const int shown = std::clamp(int(statistics.mostMissed.size()), 4, 6);
    tableMostMissed->setMinimumHeight(tableMostMissed->horizontalHeader()->sizeHint().height() +
                                      shown *
                                          tableMostMissed->verticalHeader()->defaultSectionSize() +
                                      2 * tableMostMissed->frameWidth());
}
