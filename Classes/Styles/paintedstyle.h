#ifndef MEMORANT_PAINTEDSTYLE_H
#define MEMORANT_PAINTEDSTYLE_H

#include <QColor>
#include <QPainterPath>
#include <QProxyStyle>
#include <QString>

// What the wood and the ice look share: textured palettes, rounded button panels with a light
// and a dark edge, a bright label on pressed buttons, and a solid focus frame. Everything else is
// the base style's.
class PaintedStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The colours of a look. The textures are darkened (or not) so that its texts read on them
    // at 4.5:1 and the marks of its answers at 3:1.
    struct Look
    {
        QColor base;
        QColor light; // the fields' background
        QColor highlight;
        QString backgroundImage;
        QString buttonImage;
        bool whiteTexts;
        int windowShade = 0;    // opacity of the black laid over the window's texture and colour
        int buttonShade = 0;    // the same over the buttons'
        int midShade = 63;      // the same again over the buttons' for a pressed button
        QColor highlightedText; // the palette's own when invalid
        QColor link;            // the same
        QColor linkVisited;     // the same
    };

    PaintedStyle(const QString &baseStyle, const Look &look);

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    void polish(QPalette &palette) override;
    QPalette standardPalette() const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

    static void setTexture(QPalette &palette, QPalette::ColorRole role, const QPixmap &pixmap);
    // pixmap and colour under black of the given opacity.
    static QPixmap shaded(const QPixmap &pixmap, int opacity);
    static QColor shaded(const QColor &colour, int opacity);
    static QPainterPath roundRectPath(const QRect &rect);

private:
    void buildPalette(QPalette &palette) const;
    static void drawFocusFrame(const QRect &rect, const QPalette &palette, QPainter *painter);
    Look look;
};

#endif
