#ifndef MEMORANT_STATISTICSWINDOW_H
#define MEMORANT_STATISTICSWINDOW_H

#include <QDialog>

#include <array>
#include <functional>

class HistoryStatistics;
class QChart;
class QChartView;
class QLabel;
class QLocale;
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
    // Where the list of the words missed most finds their translations: those of a word of a
    // direction (AnswerHistory::Direction) in the dictionaries loaded now, joined by "; ".
    void setTranslations(std::function<QString(const QString &word, int direction)> lookup);

    // The form of a day on the chart: the locale's short date without its year.
    static QString dayFormat(const QLocale &locale);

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
    std::function<QString(const QString &, int)> translationsOf;
};

#endif
