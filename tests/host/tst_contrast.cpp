#include "dictionaryfolder.h"
#include "hosttree.h"
#include "memorant.h"
#include "testmain.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <cmath>

// Every look can be read: on the choice exercise after a wrong answer, drawn offscreen, each text
// stands out from what is drawn under and around it by at least 4.5:1, and the marks of the right
// and the wrong answer from the face of their button by at least 3:1, as WCAG 2.1 measures
// contrast (relative luminance). The figures come from the pixels: the page is drawn once as it
// is and once with every text colour transparent, and a text is the pixels that differ.
class TestContrast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exercisePage_data();
    void exercisePage();
};

namespace {
const QString stage = QStringLiteral(MEMORANT_STAGE_DIR);

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb pixel)
{
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

double ratio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double quantile(QList<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(q * values.size())));
}

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) >
           24;
}

// The pixels of area that differ between shown and bare, and the luminance of their core colour:
// the median of the quarter that differ most (the inside of strokes, not their smoothed edges);
// -1 when nothing differs.
double coreOf(const QImage &shown, const QImage &bare, const QRegion &area, QList<QPoint> &marks)
{
    for (const QRect &rect : area)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (differs(shown.pixel(x, y), bare.pixel(x, y)))
                    marks << QPoint(x, y);
    if (marks.size() < 4)
        return -1;
    QList<std::pair<double, double>> changes; // (change in luminance, luminance shown)
    for (const QPoint &p : std::as_const(marks)) {
        const double on = luminance(shown.pixel(p));
        changes.append({std::abs(on - luminance(bare.pixel(p))), on});
    }
    std::sort(changes.begin(), changes.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<double> core;
    for (qsizetype i = 0; i < std::max<qsizetype>(1, changes.size() / 4); ++i)
        core << changes.at(i).second;
    return quantile(core, 0.5);
}

// The worst contrast of light against a set of luminances: against its lightest twentieth when
// light is lighter than most of them, else against its darkest.
double worstAgainst(double light, const QList<double> &under)
{
    const double background =
        light > quantile(under, 0.5) ? quantile(under, 0.95) : quantile(under, 0.05);
    return ratio(light, background);
}

// The contrast of a text, what differs between shown and bare inside area, against the worst of
// the bare pixels under and beside it (up to margin pixels away); 0 when nothing differs.
double contrastOf(const QImage &shown, const QImage &bare, const QRegion &area, int margin)
{
    QList<QPoint> marks;
    const double text = coreOf(shown, bare, area, marks);
    if (text < 0)
        return 0;

    // What lies under the marks and up to margin pixels beside them, as drawn without them.
    QImage seen(shown.size(), QImage::Format_Mono);
    seen.fill(0);
    QList<double> below;
    const QRect bounds = area.boundingRect();
    for (const QPoint &p : std::as_const(marks))
        for (int dy = -margin; dy <= margin; ++dy)
            for (int dx = -margin; dx <= margin; ++dx) {
                const QPoint q(p.x() + dx, p.y() + dy);
                if (!bounds.contains(q) || !area.contains(q) || seen.pixelIndex(q) == 1)
                    continue;
                seen.setPixel(q, 1);
                below << luminance(bare.pixel(q));
            }
    return worstAgainst(text, below);
}

// The palette with every colour of text transparent.
QPalette withoutTexts(QPalette palette)
{
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText,
              QPalette::HighlightedText, QPalette::PlaceholderText, QPalette::Link,
              QPalette::LinkVisited, QPalette::ToolTipText})
            palette.setColor(group, role, Qt::transparent);
    return palette;
}

// The widgets of window that show a text of their own, on screen and enabled.
QList<QWidget *> textWidgets(QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->visibleRegion().isEmpty())
            continue;
        bool text = false;
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = !label->text().isEmpty();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = !button->text().isEmpty();
        else if (auto *line = qobject_cast<QLineEdit *>(widget))
            text = !line->text().isEmpty();
        else if (auto *edit = qobject_cast<QTextEdit *>(widget))
            text = !edit->toPlainText().isEmpty();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            text = !group->title().isEmpty();
        else if (auto *bar = qobject_cast<QProgressBar *>(widget))
            text = bar->isTextVisible();
        else
            text = qobject_cast<QTabBar *>(widget) || qobject_cast<QMenuBar *>(widget);
        if (text)
            found << widget;
    }
    return found;
}

// Where widget draws its text in window's picture: its place without its frame and without the
// places of its children that show. A scrolled area draws in its viewport; a button draws its
// outline and the focus frame in the colour of its text too, near its edges.
QRegion ownArea(QWidget *widget, QWidget *window)
{
    if (auto *scrolled = qobject_cast<QAbstractScrollArea *>(widget))
        widget = scrolled->viewport();
    int inset = 2;
    if (qobject_cast<QAbstractButton *>(widget))
        inset = std::max(4, widget->height() / 4);
    else if (qobject_cast<QLabel *>(widget) || qobject_cast<QTabBar *>(widget) ||
             qobject_cast<QMenuBar *>(widget) || widget->parentWidget() == nullptr)
        inset = 0;
    QRegion area(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())
                     .adjusted(inset, inset, -inset, -inset));
    for (QObject *object : widget->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && child->isVisible() && !child->isWindow())
            area -= QRect(child->mapTo(window, QPoint(0, 0)), child->size());
    }
    return area & QRect(QPoint(0, 0), window->size());
}

QString describe(QWidget *widget)
{
    QString text;
    if (auto *label = qobject_cast<QLabel *>(widget))
        text = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        text = button->text();
    else if (auto *line = qobject_cast<QLineEdit *>(widget))
        text = line->text();
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        text = group->title();
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") +
           text.left(30) + QLatin1Char('"');
}

QImage picture(QWidget *window)
{
    QCoreApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
} // namespace

void TestContrast::exercisePage_data()
{
    QTest::addColumn<QString>("look");
    QTest::addRow("wood") << "NorwegianWood";
    QTest::addRow("ice") << "Ice";
}

void TestContrast::exercisePage()
{
    QFETCH(QString, look);
    DictionaryFolder folder;
    folder.add(QStringLiteral("words.txt"), "house\tдом\ncat\tкошка\ndog\tсобака\ntree\tдерево\n"
                                            "water\tвода\nsun\tсолнце\n");
    HostTree tree;
    tree.writeSettings("userName tester calc c newsHost 127.0.0.1:1 mainDir " MEMORANT_STAGE_DIR
                       "/\n");
    for (const char *image :
         {"norwegianwoodstyle/images/woodbackground.png",
          "norwegianwoodstyle/images/woodbutton.png", "icestyle/images/icebackground.png",
          "icestyle/images/icebutton.png"}) {
        const QString relative = QStringLiteral("Classes/Styles/") + QLatin1String(image);
        tree.copyFile(stage + QLatin1Char('/') + relative, relative);
    }
    {
        QSettings store(QStringLiteral("Memorant"), QStringLiteral("tester"));
        store.clear();
        store.setValue(QStringLiteral("language"), QStringLiteral("ru"));
        store.setValue(QStringLiteral("styleName"), look);
        store.setValue(QStringLiteral("newsProgramNotice"), 0);
        store.setValue(QStringLiteral("newsSiteNotice"), 0);
        store.setValue(QStringLiteral("Words/dictDir"), folder.path());
    }

    Memorant window;
    window.resize(1000, 760);
    window.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));
    window.doLexDrill();
    QWidget *trainer = window.lexDrillWindow;
    QVERIFY(trainer);
    trainer->parentWidget()->showMaximized();
    auto *forwardCount = trainer->findChild<QLineEdit *>(QStringLiteral("lineEditForwardCount"));
    QVERIFY(forwardCount);
    QTRY_VERIFY_WITH_TIMEOUT(!forwardCount->text().isEmpty(), windowTimeoutMs);
    auto *tabs = trainer->findChild<QTabWidget *>();
    for (QPushButton *button : trainer->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral(" Выбрать ") && button->isVisible())
            button->click();
    QCOMPARE(tabs->currentIndex(), 1);
    // The answer buttons are the ones with a mark (AnswerButton, of the trainer's library).
    QList<QPushButton *> answers;
    for (QPushButton *button : tabs->widget(1)->findChildren<QPushButton *>())
        if (button->property("mark").isValid())
            answers << button;
    QCOMPARE(answers.size(), 5);
    const QString word = tabs->widget(1)->findChild<QLineEdit *>()->text();
    const QHash<QString, QString> right{{"house", "дом"},   {"cat", "кошка"},  {"dog", "собака"},
                                        {"tree", "дерево"}, {"water", "вода"}, {"sun", "солнце"}};
    for (QPushButton *button : answers)
        if (button->text() != right.value(word)) {
            button->click();
            break;
        }
    enum { noMark, rightMark, wrongMark }; // as AnswerButton::Mark
    QHash<QPushButton *, int> marks;
    for (QPushButton *button : answers)
        marks.insert(button, button->property("mark").toInt());
    QVERIFY(marks.values().contains(rightMark));
    QVERIFY(marks.values().contains(wrongMark));

    const QPalette palette = window.palette();
    const auto setMarks = [&](bool shown) {
        for (QPushButton *button : answers)
            button->setProperty("mark", shown ? marks.value(button) : int(noMark));
    };
    QStringList failures;
    QStringList figures;
    setMarks(false);
    {
        const QImage shown = picture(&window);
        window.setPalette(withoutTexts(palette));
        const QImage bare = picture(&window);
        window.setPalette(palette);
        if (qEnvironmentVariableIsSet("CONTRAST_PICTURES")) {
            shown.save(qEnvironmentVariable("CONTRAST_PICTURES") + look + "-shown.png");
            bare.save(qEnvironmentVariable("CONTRAST_PICTURES") + look + "-bare.png");
        }
        for (QWidget *widget : textWidgets(&window)) {
            const double contrast = contrastOf(shown, bare, ownArea(widget, &window), 2);
            figures << QStringLiteral("%1 %2").arg(describe(widget)).arg(contrast, 0, 'f', 2);
            if (contrast < 4.5)
                failures << QStringLiteral("text %1: %2:1")
                                .arg(describe(widget))
                                .arg(contrast, 0, 'f', 2);
        }
    }

    // The marks against the face of their buttons. A mark is drawn along the edge of its button,
    // where the texts are not.
    setMarks(false);
    const QImage unmarked = picture(&window);
    setMarks(true);
    const QImage marked = picture(&window);
    for (QPushButton *button : answers) {
        if (marks.value(button) == noMark)
            continue;
        const QRect area(button->mapTo(&window, QPoint(0, 0)), button->size());
        const int band = 2 * std::max(3, button->height() / 12) + 2;
        QList<QPoint> pixels;
        const double mark = coreOf(marked, unmarked,
                                   QRegion(area) - area.adjusted(band, band, -band, -band), pixels);
        // The face: the middle of the button, away from its edges.
        const int inset = button->height() / 4;
        const QRect face = area.adjusted(inset, inset, -inset, -inset);
        QList<double> faceLight;
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x)
                faceLight << luminance(unmarked.pixel(x, y));
        const double contrast = mark < 0 ? 0 : worstAgainst(mark, faceLight);
        const QString what = marks.value(button) == rightMark ? QStringLiteral("right-answer mark")
                                                              : QStringLiteral("wrong-answer mark");
        figures << QStringLiteral("%1 %2").arg(what).arg(contrast, 0, 'f', 2);
        if (contrast < 3)
            failures << QStringLiteral("%1: %2:1").arg(what).arg(contrast, 0, 'f', 2);
    }

    // A menu of the main window, open.
    QMenu *menu = window.menuBar()->actions().constFirst()->menu();
    QVERIFY(menu);
    menu->popup(window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu, windowTimeoutMs));
    {
        const QImage shown = picture(menu);
        menu->setPalette(withoutTexts(palette));
        const QImage bare = picture(menu);
        menu->setPalette(palette);
        const double contrast =
            contrastOf(shown, bare, QRegion(QRect(QPoint(0, 0), menu->size())), 2);
        figures << QStringLiteral("menu %1").arg(contrast, 0, 'f', 2);
        if (contrast < 4.5)
            failures << QStringLiteral("menu: %1:1").arg(contrast, 0, 'f', 2);
    }
    menu->hide();
    qInfo().noquote() << look << figures.join(QStringLiteral("; "));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

MEMORANT_TEST_MAIN(TestContrast)
#include "tst_contrast.moc"
