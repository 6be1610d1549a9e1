#ifndef MEMORANT_STATISTICSWINDOW_H
#define MEMORANT_STATISTICSWINDOW_H

#include <QDialog>

#include <array>

class HistoryStatistics;
class QChart;
class QChartView;
class QLabel;
class QTableWidget;

// The learner's progress from the answer history: answers of the last days as a chart, the words
// in each review box and the words missed most.
class StatisticsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit StatisticsWindow(QWidget *parent = nullptr);

    // Shows these statistics in place of any shown before; the caller shows the window.
    void showHistory(const HistoryStatistics &statistics);
    // Says that the statistics are being read; those shown before stay until the new ones come.
    void showReading();

private:
    void showChart(const HistoryStatistics &statistics);
    void showMostMissed(const HistoryStatistics &statistics);

    QLabel *labelMessage;
    QChart *chart;
    QChartView *viewChart;
    std::array<QLabel *, 5> labelBoxCounts{};
    QLabel *labelDueToday;
    QLabel *labelAnswers;
    QTableWidget *tableMostMissed;
};

#endif
