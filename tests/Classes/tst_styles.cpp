/*
 * Tests the two painted styles, NorwegianWoodStyle and iceStyle, used through PaintedStyle, and
 * StyleFactory's names, mostly by painting into QImages and reading pixels. panel draws a wood
 * button panel with three pure, distinct colours in the button, mid and window roles, so the
 * colour at a point shows which role filled it. near compares colours within a tolerance, and over
 * predicts a translucent overlay blended onto a colour. The palette tests switch the current
 * folder to the staged program folder, where the style images are found, and restore it
 * afterwards; missingImages runs from an empty folder.
 */
#include "icestyle.h"
#include "norwegianwoodstyle.h"
#include "stylefactory.h"
#include "testmain.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtTest>

#include <memory>

class TestStyles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundRectPath_data();
    void roundRectPath();
    void edges_data();
    void edges();
    void fills_data();
    void fills();
    void penWidthGrowsWithTheButton();
    void rightToLeft();
    void pressedLabelIsBright_data();
    void pressedLabelIsBright();
    void palettes_data();
    void palettes();
    void missingImages();
    void listedName_data();
    void listedName();
    void metricsAndHints();
    void hoverPolish();
    void focusFrame_data();
    void focusFrame();
};

namespace {
// Pure red, green and blue keep the three roles apart in every sample.
const QColor buttonColour(200, 0, 0);
const QColor midColour(0, 200, 0);
const QColor windowColour(0, 0, 200);

// Returns either style through its common base, so a test can loop over both.
std::unique_ptr<PaintedStyle> makeStyle(bool wood)
{
    if (wood)
        return std::make_unique<NorwegianWoodStyle>();
    return std::make_unique<iceStyle>();
}

// Paints the button panel of the given size and state on a white image, with solid colours in
// place of the textures and an invisible outline.
QImage panel(const QSize &size, QStyle::State state, bool flat = false,
             Qt::LayoutDirection direction = Qt::LeftToRight)
{
    NorwegianWoodStyle style;
    QStyleOptionButton option;
    option.rect = QRect(QPoint(0, 0), size);
    // Enabled is added to whatever state the caller passes.
    option.state = state | QStyle::State_Enabled;
    option.direction = direction;
    if (flat)
        option.features |= QStyleOptionButton::Flat;
    option.palette.setColor(QPalette::Button, buttonColour);
    option.palette.setColor(QPalette::Mid, midColour);
    option.palette.setColor(QPalette::Window, windowColour);
    option.palette.setColor(QPalette::WindowText, Qt::transparent);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
    return image;
}

// Compares red, green and blue only, ignoring alpha; the default tolerance of 4 absorbs rounding
// in the blends, so (200, 0, 0) and (203, 2, 0) count as near.
bool near(const QColor &a, const QColor &b, int tolerance = 4)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Blends above onto an opaque below by above's alpha, rounding to nearest: white at alpha 127 over
// (200, 0, 0) gives a = 0.498 and red 200 * 0.502 + 255 * 0.498 + 0.5 = 227.9, so (227, 127, 127).
QColor over(const QColor &below, const QColor &above)
{
    const double a = above.alphaF();
    return QColor(int(below.red() * (1 - a) + above.red() * a + 0.5),
                  int(below.green() * (1 - a) + above.green() * a + 0.5),
                  int(below.blue() * (1 - a) + above.blue() * a + 0.5));
}

// Rows from the top at the middle column that differ from the fill.
int edgeRows(const QImage &image, const QColor &fill)
{
    int rows = 0;
    // Stops on the first pixel within 2 of the fill and never passes half the height, so a panel
    // with no fill at the middle column returns height / 2.
    while (rows < image.height() / 2 && !near(image.pixelColor(image.width() / 2, rows), fill, 2))
        ++rows;
    return rows;
}
} // namespace

void TestStyles::roundRectPath_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("radius");
    // The expected radius is half the smaller side, rounded down: 18 high gives 9, 30 wide gives
    // 15, and 121 by 41 gives 20.
    QTest::addRow("18 high") << QRect(0, 0, 120, 18) << 9;
    QTest::addRow("40 high") << QRect(10, 5, 120, 40) << 20;
    QTest::addRow("narrower than high") << QRect(0, 0, 30, 100) << 15;
    QTest::addRow("odd size") << QRect(0, 0, 121, 41) << 20;
}

void TestStyles::roundRectPath()
{
    QFETCH(QRect, rect);
    QFETCH(int, radius);
    const QPainterPath path = PaintedStyle::roundRectPath(rect);
    // It starts on the right edge, a radius below the top, and spans the inclusive corners.
    QCOMPARE(path.elementAt(0).x, qreal(rect.right()));
    QCOMPARE(path.elementAt(0).y, qreal(rect.top() + radius));
    // QRect's right and bottom are inclusive, so for 0, 0, 120, 18 the path spans x 0 to 119 and y
    // 0 to 17.
    QCOMPARE(path.boundingRect(), QRectF(rect.topLeft(), rect.bottomRight()));
    QVERIFY(path.contains(QRectF(rect).center()));
    // The corners are cut by the arcs; the middle of each edge is on the path.
    QVERIFY(!path.contains(QPointF(rect.left() + 1, rect.top() + 1)));
    QVERIFY(!path.contains(QPointF(rect.right() - 1, rect.bottom() - 1)));
    QVERIFY(path.contains(QPointF(rect.center().x(), rect.top() + 1)));
    QVERIFY(path.contains(QPointF(rect.left() + 1, rect.center().y())));
}

void TestStyles::edges_data()
{
    QTest::addColumn<bool>("hover");
    QTest::addColumn<int>("light");
    QTest::addColumn<int>("dark");
    // light and dark are the alphas of the white top edge and the black bottom edge; hovering
    // raises the light to 191 and lowers the dark to 63.
    QTest::addRow("resting") << false << 127 << 127;
    QTest::addRow("mouse over") << true << 191 << 63;
}

void TestStyles::edges()
{
    QFETCH(bool, hover);
    QFETCH(int, light);
    QFETCH(int, dark);
    const QImage image =
        panel(QSize(120, 40), hover ? QStyle::State_MouseOver : QStyle::State_None);
    // Row 20 is the middle of the 40-high panel and shows the bare button colour; rows 2 and 37
    // lie in the top and bottom edges.
    QVERIFY(near(image.pixelColor(60, 20), buttonColour));
    // Resting, white at alpha 127 over (200, 0, 0) predicts (227, 127, 127); on hover, alpha 191
    // predicts (241, 191, 191).
    QVERIFY2(near(image.pixelColor(60, 2), over(buttonColour, QColor(255, 255, 255, light))),
             qPrintable(image.pixelColor(60, 2).name()));
    // Black at alpha 127 over (200, 0, 0) keeps 200 * 0.502 + 0.5 of the red, so (100, 0, 0).
    QVERIFY2(near(image.pixelColor(60, 37), over(buttonColour, QColor(0, 0, 0, dark))),
             qPrintable(image.pixelColor(60, 37).name()));
}

void TestStyles::fills_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<QColor>("centre");
    QTest::addColumn<bool>("lightOnTop");
    // Black at alpha 63; over (0, 200, 0) it gives 200 * 0.753 + 0.5 = 151.1, so (0, 151, 0).
    const QColor shade(0, 0, 0, 63);
    QTest::addRow("raised") << int(QStyle::State_Raised) << false << buttonColour << true;
    // A pressed panel shows the mid colour without the shade, and its top is no lighter than its
    // bottom.
    QTest::addRow("pressed: mid, not darkened")
        << int(QStyle::State_Sunken) << false << midColour << false;
    QTest::addRow("on: mid, darkened")
        << int(QStyle::State_On) << false << over(midColour, shade) << false;
    // When a panel is both on and pressed, the pressed rule wins and the shade is dropped.
    QTest::addRow("pressed and on: not darkened")
        << int(QStyle::State_On | QStyle::State_Sunken) << false << midColour << false;
    // Flat panels fill with the window colour instead of the button colour.
    QTest::addRow("flat") << int(QStyle::State_Raised) << true << windowColour << true;
    QTest::addRow("flat, pressed: darkened")
        << int(QStyle::State_Sunken) << true << over(windowColour, shade) << false;
}

void TestStyles::fills()
{
    QFETCH(int, state);
    QFETCH(bool, flat);
    QFETCH(QColor, centre);
    QFETCH(bool, lightOnTop);
    const QImage image = panel(QSize(120, 40), QStyle::State(state), flat);
    QVERIFY2(near(image.pixelColor(60, 20), centre), qPrintable(image.pixelColor(60, 20).name()));
    const int top = qGray(image.pixelColor(60, 2).rgb());
    const int bottom = qGray(image.pixelColor(60, 37).rgb());
    QCOMPARE(top > bottom, lightOnTop);
}

void TestStyles::penWidthGrowsWithTheButton()
{
    // 18 high: radius 9, pen 3; 40 high: radius 20, pen 7. Half of the pen lies inside.
    const int thin = edgeRows(panel(QSize(120, 18), QStyle::State_None), buttonColour);
    const int middle = edgeRows(panel(QSize(120, 30), QStyle::State_None), buttonColour);
    const int thick = edgeRows(panel(QSize(120, 40), QStyle::State_None), buttonColour);
    // Half of a 3-wide pen is 1.5 rows, so antialiasing leaves 1 or 2 differing rows; half of 7 is
    // 3.5, giving 3 or 4; the 30-high panel lies between.
    QVERIFY2(thin >= 1 && thin <= 2, qPrintable(QString::number(thin)));
    QVERIFY2(middle >= 2 && middle <= 3, qPrintable(QString::number(middle)));
    QVERIFY2(thick >= 3 && thick <= 4, qPrintable(QString::number(thick)));
}

void TestStyles::rightToLeft()
{
    // The light edge runs along the top and down the side the text starts from.
    const QImage leftToRight = panel(QSize(120, 40), QStyle::State_None);
    const QImage rightToLeft = panel(QSize(120, 40), QStyle::State_None, false, Qt::RightToLeft);
    // Reads the greyness at mid height; x 2 and x 117 lie inside the left and right edges of the
    // 120-wide panel.
    const auto light = [](const QImage &image, int x) {
        return qGray(image.pixelColor(x, 20).rgb());
    };
    QVERIFY(light(leftToRight, 2) > light(leftToRight, 117));
    QVERIFY(light(rightToLeft, 2) < light(rightToLeft, 117));
    // The top stays light either way.
    QVERIFY(near(rightToLeft.pixelColor(60, 2), leftToRight.pixelColor(60, 2)));
}

void TestStyles::pressedLabelIsBright_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("bright");
    QTest::addRow("resting") << int(QStyle::State_Raised) << false << false;
    QTest::addRow("pressed") << int(QStyle::State_Sunken) << false << true;
    QTest::addRow("on") << int(QStyle::State_On) << false << true;
    QTest::addRow("pressed but disabled") << int(QStyle::State_Sunken) << true << false;
}

void TestStyles::pressedLabelIsBright()
{
    QFETCH(int, state);
    QFETCH(bool, disabled);
    QFETCH(bool, bright);
    iceStyle style;
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 200, 40);
    option.text = QStringLiteral("ЖЖЖЖЖ");
    // Enabled is left out for the disabled row, and the palette's current group is switched to
    // match.
    option.state = QStyle::State(state) | (disabled ? QStyle::State_None : QStyle::State_Enabled);
    option.palette.setColor(QPalette::ButtonText, QColor(0, 0, 255));
    option.palette.setColor(QPalette::BrightText, QColor(255, 0, 0));
    option.palette.setCurrentColorGroup(disabled ? QPalette::Disabled : QPalette::Active);
    // The disabled group's button text is blue as well, so a disabled label still counts as blue.
    option.palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0, 0, 255));
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    style.drawControl(QStyle::CE_PushButtonLabel, &option, &painter);
    painter.end();
    int red = 0;
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts only when one channel is above 200 and the other two are below 60, so
            // antialiased edges blended with white count as neither.
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    // Pressed or on labels must use BrightText alone, and the others ButtonText alone, each
    // checked both ways.
    QCOMPARE(red > 0, bright);
    QCOMPARE(blue > 0, !bright);
}

void TestStyles::palettes_data()
{
    QTest::addColumn<bool>("wood");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("highlight");
    QTest::addRow("wood") << true << QColor(120, 72, 40) << QColor(152, 224, 120);
    QTest::addRow("ice") << false << QColor(210, 210, 254) << QColor(52, 84, 140);
}

void TestStyles::palettes()
{
    QFETCH(bool, wood);
    QFETCH(QColor, base);
    QFETCH(QColor, highlight);
    // The images are looked up from the program's folder of the staged tree.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(MEMORANT_STAGE_DIR "/bin/release"));
    auto style = makeStyle(wood);
    QPalette palette;
    style->polish(palette);
    // The textures are already in the palette once polish returns, so the folder can be restored
    // before the checks.
    QDir::setCurrent(previous);

    // Only the active and inactive groups share these colours; the disabled ones are checked at
    // the end.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QCOMPARE(palette.color(group, QPalette::Base), base);
        QCOMPARE(palette.color(group, QPalette::Highlight), highlight);
        QCOMPARE(palette.color(group, QPalette::BrightText), QColor(Qt::white));
        // Only the wood style writes its text in white.
        QCOMPARE(palette.color(group, QPalette::Text) == QColor(Qt::white), wood);
    }
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
        QVERIFY(!palette.brush(group, QPalette::Window).texture().isNull());
        QVERIFY(!palette.brush(group, QPalette::Button).texture().isNull());
        QVERIFY(!palette.brush(group, QPalette::Mid).texture().isNull());
    }
    // The mid texture is the button texture darkened.
    const QImage button = palette.brush(QPalette::Button).texture().toImage();
    const QImage mid = palette.brush(QPalette::Mid).texture().toImage();
    QCOMPARE(mid.size(), button.size());
    // One pixel near the corner, compared in greyness, is enough to see the darkening.
    QVERIFY(qGray(mid.pixel(5, 5)) < qGray(button.pixel(5, 5)));

    // Disabled roles take the window colour at half brightness; the wood keeps white texts.
    const QColor shaded = palette.color(QPalette::Active, QPalette::Window).darker(200);
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Base), shaded);
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Button), shaded);
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), wood ? QColor(Qt::white) : shaded);
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::WindowText),
             wood ? QColor(Qt::white) : shaded);
}

void TestStyles::listedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("listed");
    // Own styles match only as written; toolkit styles match in any letter case and come back in
    // the toolkit's spelling; Plastique is not among the running toolkit's styles, so it is
    // unlisted.
    QTest::addRow("wood") << "NorwegianWood"
                          << "NorwegianWood";
    QTest::addRow("ice") << "Ice"
                         << "Ice";
    QTest::addRow("our own only as written") << "ice"
                                             << "";
    QTest::addRow("the toolkit's") << "Fusion"
                                   << "Fusion";
    QTest::addRow("the toolkit's in any letter case") << "FUSION"
                                                      << "Fusion";
    QTest::addRow("a style of old toolkits") << "Plastique"
                                             << "";
    QTest::addRow("empty") << ""
                           << "";
}

void TestStyles::listedName()
{
    QFETCH(QString, name);
    QFETCH(QString, listed);
    QCOMPARE(StyleFactory::listedName(name), listed);
    // A name is listed exactly when a style can be made of it.
    const std::unique_ptr<QStyle> style(StyleFactory::create(name));
    // create gives a null pointer for every name that lists as empty; otherwise unique_ptr deletes
    // the style.
    QCOMPARE(bool(style), !listed.isEmpty());
    // For unlisted rows this also checks that names holds no empty entry.
    QCOMPARE(StyleFactory::names().contains(listed), !listed.isEmpty());
}

void TestStyles::missingImages()
{
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    // With an empty temporary folder as the current one, the style images cannot be found.
    QDir::setCurrent(elsewhere.path());
    for (const bool wood : {true, false}) {
        auto style = makeStyle(wood);
        QPalette palette;
        style->polish(palette);
        QVERIFY(palette.brush(QPalette::Window).texture().isNull());
        // The base colour is still set even without textures.
        QCOMPARE(palette.color(QPalette::Base), wood ? QColor(120, 72, 40) : QColor(210, 210, 254));
        // Painting with the empty textures works.
        QPushButton button(QStringLiteral("кнопка"));
        button.setStyle(style.get());
        button.setPalette(palette);
        QImage image(100, 30, QImage::Format_ARGB32);
        button.resize(100, 30);
        // Rendering a button with the null textures must simply complete.
        button.render(&image);
    }
    QDir::setCurrent(previous);
}

void TestStyles::metricsAndHints()
{
    for (const bool wood : {true, false}) {
        auto style = makeStyle(wood);
        // The combo frame is fixed at 8 pixels, scroll bars are 4 wider than the base style's, and
        // button margins are left to the base style.
        QCOMPARE(style->pixelMetric(QStyle::PM_ComboBoxFrameWidth), 8);
        QCOMPARE(style->pixelMetric(QStyle::PM_ScrollBarExtent),
                 style->baseStyle()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
        QCOMPARE(style->pixelMetric(QStyle::PM_ButtonMargin),
                 style->baseStyle()->pixelMetric(QStyle::PM_ButtonMargin));
        // Disabled text is etched, not dithered.
        QCOMPARE(style->styleHint(QStyle::SH_DitherDisabledText), 0);
        QCOMPARE(style->styleHint(QStyle::SH_EtchDisabledText), 1);
    }
    // Wood is built on the windows style and ice on fusion; each temporary style lives only for
    // its statement.
    QCOMPARE(NorwegianWoodStyle().baseStyle()->name(), QStringLiteral("windows"));
    QCOMPARE(iceStyle().baseStyle()->name(), QStringLiteral("fusion"));
}

void TestStyles::hoverPolish()
{
    NorwegianWoodStyle style;
    QPushButton button;
    QComboBox combo;
    QLabel label;
    for (QWidget *widget : {static_cast<QWidget *>(&button), static_cast<QWidget *>(&combo),
                            static_cast<QWidget *>(&label)}) {
        // Hover is cleared first, so only polish can set it again; the label, being neither a
        // button nor a combo box, stays without it.
        widget->setAttribute(Qt::WA_Hover, false);
        style.polish(widget);
    }
    QVERIFY(button.testAttribute(Qt::WA_Hover));
    QVERIFY(combo.testAttribute(Qt::WA_Hover));
    QVERIFY(!label.testAttribute(Qt::WA_Hover));
    // unpolish takes hover away from the button again.
    style.unpolish(&button);
    QVERIFY(!button.testAttribute(Qt::WA_Hover));
}

void TestStyles::focusFrame_data()
{
    QTest::addColumn<bool>("wood");
    QTest::addRow("wood") << true;
    QTest::addRow("ice") << false;
}

// The focused button shows a solid frame that stands out from its panel all the way round, also
// before any key was pressed in the window.
void TestStyles::focusFrame()
{
    QFETCH(bool, wood);
    const std::unique_ptr<PaintedStyle> style = makeStyle(wood);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 120, 40);
    option.palette = style->standardPalette();
    option.text = QStringLiteral("Обзор");
    const QColor panel = option.palette.color(QPalette::Button);
    const auto paint = [&](QStyle::State state) {
        option.state = state | QStyle::State_Enabled;
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        // The image starts in the panel colour, and the brushes below get the same colour, so the
        // two paints differ only where focus changes something.
        image.fill(panel);
        QPainter painter(&image);
        // Plain colours in place of the textures.
        QStyleOptionButton plain = option;
        plain.palette.setBrush(QPalette::Button, panel);
        plain.palette.setBrush(QPalette::Mid, panel);
        plain.palette.setBrush(QPalette::Window, panel);
        style->drawControl(QStyle::CE_PushButton, &plain, &painter);
        return image;
    };
    const QImage unfocused = paint(QStyle::State_None);
    const QImage focused = paint(QStyle::State_HasFocus);

    // The best ring of pixels round the button: how much of it the focus changed strongly.
    double best = 0;
    // On the 40-high button the insets run from 0 to 15, so the smallest ring spans rows 15 to 24.
    for (int inset = 0; inset < option.rect.height() / 2 - 4; ++inset) {
        const QRect ring = option.rect.adjusted(inset, inset, -inset, -inset);
        int changed = 0;
        int all = 0;
        const auto look = [&](int x, int y) {
            ++all;
            // Only a change of 80 or more in lightness counts, so slight antialiasing differences
            // do not.
            if (qAbs(focused.pixelColor(x, y).lightness() -
                     unfocused.pixelColor(x, y).lightness()) >= 80)
                ++changed;
        };
        // Two pixels are skipped at each end of a side, leaving out the corners, where a rounded
        // frame cannot follow the square ring.
        for (int x = ring.left() + 2; x <= ring.right() - 2; ++x) {
            look(x, ring.top());
            look(x, ring.bottom());
        }
        for (int y = ring.top() + 2; y <= ring.bottom() - 2; ++y) {
            look(ring.left(), y);
            look(ring.right(), y);
        }
        best = qMax(best, double(changed) / all);
    }
    // At least one ring must have 90 percent of its pixels changed, so a frame along only some of
    // the sides fails.
    QVERIFY2(best >= 0.9, qPrintable(QString::number(best)));
}

MEMORANT_TEST_MAIN(TestStyles)
#include "tst_styles.moc"
