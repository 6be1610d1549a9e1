#ifndef MEMORANT_STATISTICSWINDOW_H
#define MEMORANT_STATISTICSWINDOW_H

#include <QDialog>
#include <QHash>

#include <array>
#include <functional>

class HistoryStatistics;
class QChart;
class QChartView;
class QLabel;
class QLocale;
class QTableWidget;

// The learner's progress from the answer history: answers of the last days and the reviews of the
// coming days as charts, the words in each review box, how well the learnt words are remembered,
// how many due words the learner still knew, and the words missed most.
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
    // The share of due words the learner wants to still know, as the history holds it, shown
    // beside the share reached.
    void setDesiredRetention(double share);

    // The form of a day on the chart: the locale's short date without its year.
    static QString dayFormat(const QLocale &locale);
    // Each chart in a sentence, for those who cannot see it: its accessible description.
    static QString answersSummary(const HistoryStatistics &statistics, const QLocale &locale);
    static QString forecastSummary(const HistoryStatistics &statistics, const QLocale &locale);

private:
    // Shows count in number, which a screen reader reads with its caption.
    void showCount(QLabel *number, qint64 count);

    void showChart(const HistoryStatistics &statistics);
    void showForecast(const HistoryStatistics &statistics);
    void showRetention();
    void showMostMissed(const HistoryStatistics &statistics);
    QString percentText(double share) const;

    QLabel *labelMessage;
    QChart *chart;
    QChartView *viewChart;
    QChart *chartForecast;
    QChartView *viewForecast;
    std::array<QLabel *, 5> labelBoxCounts{};
    QLabel *labelDueToday;
    QLabel *labelAnswers;
    QHash<QLabel *, QString> countCaptions;
    QLabel *labelRecall;
    QLabel *labelRetention;
    QTableWidget *tableMostMissed;
    std::function<QString(const QString &, int)> translationsOf;
    double desiredRetention;
    int scheduledAnswers = 0;
    int scheduledRight = 0;
};

#endif
