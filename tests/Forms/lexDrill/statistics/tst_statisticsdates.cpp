/*
 * Checks that the day labels under the statistics window's history and forecast charts stay level,
 * fit inside their view and never overlap, in Russian and in English. stepFor covers the pure
 * choice of how many days lie between two labels. datesReadable fills a HistoryStatistics by hand,
 * shows a StatisticsWindow in the row's locale and then inspects the text items actually placed in
 * each chart's scene. The English row installs a compiled translation first and removes it at the
 * end, so the application's language depends on the row.
 */
#include "history/historystatistics.h"
#include "statistics/dayaxis.h"
#include "statistics/statisticswindow.h"
#include "testmain.h"

#include <QChart>
#include <QChartView>
#include <QDate>
#include <QGraphicsTextItem>
#include <QLocale>
#include <QTranslator>
#include <QtTest>

// The dates under the statistics' charts as the learner sees them: level, none over another,
// every few days.
class TestStatisticsDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepFor_data();
    void stepFor();
    void datesReadable_data();
    void datesReadable();
};

// Every row agrees with choosing the smallest of 1, 2, 7, 14 and 28 days whose width reaches the
// widest label plus the 10 passed in stepFor, and 28 when none does. For 25 and 40, one day gives
// 25 < 50 and two give exactly 50, so the step is 2. For 15 and 120, a week gives 105 < 130 and
// two weeks give 210, so the step is 14.
void TestStatisticsDates::stepFor_data()
{
    QTest::addColumn<qreal>("dayWidth");
    QTest::addColumn<qreal>("widest");
    QTest::addColumn<int>("step");

    QTest::addRow("a date fits a day") << 60.0 << 40.0 << 1;
    QTest::addRow("two days") << 30.0 << 40.0 << 2;
    QTest::addRow("exactly two days") << 25.0 << 40.0 << 2;
    QTest::addRow("a week") << 15.0 << 40.0 << 7;
    QTest::addRow("a large font") << 15.0 << 120.0 << 14;
    QTest::addRow("four weeks") << 5.0 << 120.0 << 28;
    QTest::addRow("nothing fits: the longest step") << 1.0 << 500.0 << 28;
}

// The third argument is 10 in every row, so only the day width and the widest label vary.
void TestStatisticsDates::stepFor()
{
    QFETCH(qreal, dayWidth);
    QFETCH(qreal, widest);
    QFETCH(int, step);
    QCOMPARE(DayAxis::stepFor(dayWidth, widest, 10), step);
}

void TestStatisticsDates::datesReadable_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QLocale>("locale");
    QTest::addRow("Russian") << "ru" << QLocale(QLocale::Russian, QLocale::Russia);
    QTest::addRow("English") << "en" << QLocale(QLocale::English, QLocale::UnitedStates);
}

void TestStatisticsDates::datesReadable()
{
    QFETCH(QString, language);
    QFETCH(QLocale, locale);
    // Declared outside the branch so that it outlives every use below: the application keeps only
    // a pointer to an installed translator, and it is removed before it goes out of scope.
    QTranslator english;
    if (language == QLatin1String("en")) {
        QVERIFY(english.load(QStringLiteral(MEMORANT_STAGE_DIR "/translations/memorant_en.qm")));
        QCoreApplication::installTranslator(&english);
    }
    // A fixed day keeps the dates, and so the widths of their labels, the same on every run.
    const qint64 today = QDate(2026, 12, 16).toJulianDay();
    // The counts set below replace whatever the returned days and forecast hold, so both charts
    // have data to lay out.
    HistoryStatistics statistics = HistoryStatistics::read(QString(), today);
    for (int i = 0; i < statistics.days.size(); ++i) {
        // Answers grow with the index so that the days are not all equal.
        statistics.days[i].answers = 100 + i;
        statistics.days[i].firstRight = 80;
        statistics.days[i].words = 90;
    }
    for (int i = 0; i < statistics.forecast.size(); ++i)
        statistics.forecast[i].words = 30 - i;
    statistics.answers = 10000;

    StatisticsWindow window;
    window.setLocale(locale);
    window.showHistory(statistics);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    // The label layout checked below is measured in a window of this size.
    QCOMPARE(window.size(), QSize(1240, 760));

    for (const char *name : {"chart", "forecast"}) {
        // Each chart is found by its object name.
        auto *view = window.findChild<QChartView *>(QLatin1String(name));
        QVERIFY(view);
        const auto axes = view->chart()->axes(Qt::Horizontal);
        QCOMPARE(axes.size(), 1);
        auto *days = qobject_cast<DayAxis *>(axes.first());
        QVERIFY(days);
        // Labels must not be turned to make them fit.
        QCOMPARE(days->labelsAngle(), 0);
        // Each day has its date in the window's language, without the year.
        const QStringList dates = days->dates();
        QCOMPARE(dates.size(), 30);
        const qint64 first = statistics.days.first().day;
        const qint64 tomorrow = statistics.forecast.first().day;
        const QString format = StatisticsWindow::dayFormat(locale);
        // The history axis begins at the first day read; the forecast axis begins tomorrow.
        QCOMPARE(dates.first(),
                 locale.toString(
                     QDate::fromJulianDay(qstrcmp(name, "chart") == 0 ? first : tomorrow), format));
        QVERIFY(!format.contains(QLatin1Char('y')));

        // The dates drawn: level, each whole within the view, none on another, at least four.
        QList<QRectF> drawn;
        QStringList texts;
        // Only visible text items whose text is one of the axis dates count; titles, values and
        // hidden labels are skipped.
        for (const QGraphicsItem *item : view->scene()->items()) {
            const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
            if (!text || !text->isVisible() || !dates.contains(text->toPlainText()))
                continue;
            QCOMPARE(text->rotation(), 0.0);
            // m12 is the vertical shear of the scene transform, so zero means no parent item turns
            // the label either.
            QVERIFY(qFuzzyIsNull(text->sceneTransform().m12()));
            const QRectF area = text->sceneBoundingRect();
            QVERIFY2(view->sceneRect().contains(area), qPrintable(text->toPlainText()));
            // Every new label is checked against each one drawn before it, and a failure names
            // both texts.
            for (int i = 0; i < drawn.size(); ++i)
                QVERIFY2(!drawn.at(i).intersects(area),
                         qPrintable(texts.at(i) + QStringLiteral(" on ") + text->toPlainText()));
            drawn << area;
            texts << text->toPlainText();
        }
        // The failure message lists every date that was drawn.
        QVERIFY2(drawn.size() >= 4, qPrintable(texts.join(QLatin1Char(' '))));
        // The one the chart is read from is among them: today, or tomorrow ahead.
        QVERIFY2(texts.contains(qstrcmp(name, "chart") == 0 ? dates.last() : dates.first()),
                 qPrintable(texts.join(QLatin1Char(' '))));
    }
    QCoreApplication::removeTranslator(&english);
}

MEMORANT_TEST_MAIN(TestStatisticsDates)

#include "tst_statisticsdates.moc"
