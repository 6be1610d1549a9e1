/*
 * A proxy style over a named base style that replaces the palette with one built from a Look and
 * redraws push-button panels, their labels and focus frames, leaving all other drawing to the
 * base. buildPalette serves both polish(QPalette&) and standardPalette(), so the two give the same
 * palette. drawPrimitive paints the rounded panel from roundRectPath with two clipped edge
 * strokes. drawControl draws the label and the focus frame over it, using the same edge width so
 * the frame sits inside the edges. The shaded helpers darken textures and colours by laying black
 * of a given opacity over them.
 */
#include "paintedstyle.h"

#include <QComboBox>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

// QProxyStyle takes ownership of the base style created here.
PaintedStyle::PaintedStyle(const QString &baseStyle, const Look &look)
    : QProxyStyle(QStyleFactory::create(baseStyle)), look(look)
{
}

void PaintedStyle::polish(QWidget *widget)
{
    // Buttons repaint when the mouse comes and goes, for their lighter edges.
    if (qobject_cast<QPushButton *>(widget) || qobject_cast<QComboBox *>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
}

// Removes the hover attribute that polish gave, for the same two kinds of widget.
void PaintedStyle::unpolish(QWidget *widget)
{
    if (qobject_cast<QPushButton *>(widget) || qobject_cast<QComboBox *>(widget))
        widget->setAttribute(Qt::WA_Hover, false);
}

// The incoming palette is replaced wholesale; none of its roles survive.
void PaintedStyle::polish(QPalette &palette)
{
    buildPalette(palette);
}

QPalette PaintedStyle::standardPalette() const
{
    QPalette palette;
    buildPalette(palette);
    return palette;
}

// The plain colours are set before the textures, because setTexture reads each role's colour per
// group. The disabled roles are overwritten after that, and the white texts come last.
void PaintedStyle::buildPalette(QPalette &palette) const
{
    // Missing images give empty pixmaps; the palette is built all the same.
    const QPixmap background = shaded(QPixmap(look.backgroundImage), look.windowShade);
    const QPixmap button = shaded(QPixmap(look.buttonImage), look.buttonShade);
    // The pressed-button texture is the already shaded button texture shaded once more, just as
    // the Mid colour below is.
    const QPixmap mid = shaded(button, look.midShade);

    // QPalette(colour) derives every role from base; the lines below then replace the roles this
    // look sets.
    palette = QPalette(look.base);
    palette.setColor(QPalette::Window, shaded(look.base, look.windowShade));
    palette.setColor(QPalette::Button, shaded(look.base, look.buttonShade));
    // For the ice look, base (190,190,254) with buttonShade 0 and midShade 144 keeps 1 - 144/255 ≈
    // 0.435 of each channel, giving (83,83,111).
    palette.setColor(QPalette::Mid, shaded(shaded(look.base, look.buttonShade), look.midShade));
    palette.setBrush(QPalette::BrightText, Qt::white);
    palette.setBrush(QPalette::Base, look.light);
    palette.setBrush(QPalette::Highlight, look.highlight);
    if (look.highlightedText.isValid())
        palette.setBrush(QPalette::HighlightedText, look.highlightedText);
    if (look.link.isValid())
        palette.setBrush(QPalette::Link, look.link);
    if (look.linkVisited.isValid())
        palette.setBrush(QPalette::LinkVisited, look.linkVisited);
    setTexture(palette, QPalette::Button, button);
    setTexture(palette, QPalette::Mid, mid);
    setTexture(palette, QPalette::Window, background);

    // Disabled roles get the window texture with its brush colour at half brightness, since
    // darker(200) halves the value; the pixmap itself is kept.
    QBrush disabled = palette.brush(QPalette::Window);
    disabled.setColor(disabled.color().darker(200));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base,
          QPalette::Button, QPalette::Mid})
        palette.setBrush(QPalette::Disabled, role, disabled);

    // palette.setBrush without a group sets every group, Disabled included, so with whiteTexts the
    // three text roles are white even when disabled.
    if (look.whiteTexts) {
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setBrush(role, Qt::white);
        palette.setBrush(QPalette::PlaceholderText, QColor(255, 255, 255, 170));
    }
}

// The copy leaves the caller's pixmap unchanged; a null pixmap, or an opacity of zero or below,
// comes back as given.
QPixmap PaintedStyle::shaded(const QPixmap &pixmap, int opacity)
{
    QPixmap result = pixmap;
    if (!result.isNull() && opacity > 0) {
        QPainter painter(&result);
        painter.fillRect(result.rect(), QColor(0, 0, 0, opacity));
    }
    return result;
}

QColor PaintedStyle::shaded(const QColor &colour, int opacity)
{
    // Scaling each channel by 1 - opacity/255 equals laying black of that opacity over the colour,
    // and the result is opaque. With opacity 80, (212,140,95) keeps ≈ 0.686 and becomes
    // (145,96,65).
    const double keep = 1.0 - opacity / 255.0;
    return QColor(qRound(colour.red() * keep), qRound(colour.green() * keep),
                  qRound(colour.blue() * keep));
}

void PaintedStyle::setTexture(QPalette &palette, QPalette::ColorRole role, const QPixmap &pixmap)
{
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
        // The brush keeps the group's colour beside the texture, so anything that asks the brush
        // for a colour still gets the shaded plain colour.
        QBrush brush(palette.color(group, role), pixmap);
        palette.setBrush(group, role, brush);
    }
}

// The radius is half the shorter side, so the short ends are full semicircles: a 100×30 rect gives
// radius 15 and diameter 30. The path starts on the right side and runs anticlockwise through the
// four corner arcs.
QPainterPath PaintedStyle::roundRectPath(const QRect &rect)
{
    const int radius = qMin(rect.width(), rect.height()) / 2;
    const int diameter = 2 * radius;
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int x2 = rect.right();
    const int y2 = rect.bottom();

    QPainterPath path;
    path.moveTo(x2, y1 + radius);
    path.arcTo(QRect(x2 - diameter, y1, diameter, diameter), 0.0, +90.0);
    path.lineTo(x1 + radius, y1);
    path.arcTo(QRect(x1, y1, diameter, diameter), 90.0, +90.0);
    path.lineTo(x1, y2 - radius);
    path.arcTo(QRect(x1, y2 - diameter, diameter, diameter), 180.0, +90.0);
    path.lineTo(x1 + radius, y2);
    path.arcTo(QRect(x2 - diameter, y2 - diameter, diameter, diameter), 270.0, +90.0);
    path.closeSubpath();
    return path;
}

void PaintedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    if (element == PE_FrameFocusRect) {
        drawFocusFrame(option->rect, option->palette, painter);
        return;
    }
    if (element != PE_PanelButtonCommand) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Hovering lightens the top edge and fades the bottom one: their alphas go from 127 to 191 and
    // from 127 to 63.
    const int delta = (option->state & State_MouseOver) ? 64 : 0;
    const QColor slightlyOpaqueBlack(0, 0, 0, 63);
    const QColor semiTransparentWhite(255, 255, 255, 127 + delta);
    const QColor semiTransparentBlack(0, 0, 0, 127 - delta);

    const int x = option->rect.x();
    const int y = option->rect.y();
    const int width = option->rect.width();
    const int height = option->rect.height();
    const QPainterPath path = roundRectPath(option->rect);
    const int radius = qMin(width, height) / 2;

    // Sunken is a press in progress and On a checked toggle. A checked button that is not being
    // pressed gets the mid texture plus the extra dark layer. A flat button uses the window brush
    // and is darkened only while down.
    const bool down = option->state & (State_Sunken | State_On);
    QBrush brush;
    bool darker = false;
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (button && (button->features & QStyleOptionButton::Flat)) {
        brush = option->palette.window();
        darker = down;
    } else if (down) {
        brush = option->palette.mid();
        darker = !(option->state & State_Sunken);
    } else {
        brush = option->palette.button();
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillPath(path, brush);
    if (darker)
        painter->fillPath(path, slightlyOpaqueBlack);

    // The edge width steps with the radius: 3 below 10, 5 below 20, 7 otherwise. drawControl
    // repeats this rule to place the focus frame.
    const int penWidth = radius < 10 ? 3 : radius < 20 ? 5 : 7;
    QPen topPen(semiTransparentWhite, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QPen bottomPen(semiTransparentBlack, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // When the button is down the dark edge goes on top, which reads as pressed in.
    if (down)
        std::swap(topPen, bottomPen);

    int x1 = x;
    int x2 = x + radius;
    int x3 = x + width - radius;
    int x4 = x + width;
    // Mirrored for right-to-left layouts, so the light edge follows the layout direction.
    if (option->direction == Qt::RightToLeft) {
        std::swap(x1, x4);
        std::swap(x2, x3);
    }
    // The five points cover the top and the leading side, split by a diagonal from the trailing
    // top corner to the leading bottom corner. The copy below, with its first point moved to the
    // bottom trailing corner, covers the rest.
    QPolygon topHalf;
    topHalf << QPoint(x1, y) << QPoint(x4, y) << QPoint(x3, y + radius)
            << QPoint(x2, y + height - radius) << QPoint(x1, y + height);

    // The stroke is clipped to the panel's own path as well, so only the inner half of the wide
    // pen shows.
    painter->setClipPath(path);
    painter->setClipRegion(topHalf, Qt::IntersectClip);
    painter->setPen(topPen);
    painter->drawPath(path);

    QPolygon bottomHalf = topHalf;
    bottomHalf[0] = QPoint(x4, y + height);
    painter->setClipPath(path);
    painter->setClipRegion(bottomHalf, Qt::IntersectClip);
    painter->setPen(bottomPen);
    painter->drawPath(path);

    // A thin outline in the window-text colour is drawn last, without clipping, over both edges.
    painter->setPen(option->palette.windowText().color());
    painter->setClipping(false);
    painter->drawPath(path);
    painter->restore();
}

void PaintedStyle::drawFocusFrame(const QRect &rect, const QPalette &palette, QPainter *painter)
{
    // The base styles draw a dotted or pale frame, or none until a key was pressed, which is
    // lost on the textures: a solid frame in the text colour shows where the keys go.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(palette.color(QPalette::WindowText), 2));
    painter->setBrush(Qt::NoBrush);
    // The inset of 1 keeps most of the 2-pixel pen inside rect.
    painter->drawRect(rect.adjusted(1, 1, -1, -1));
    painter->restore();
}

void PaintedStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element == CE_PushButton && button && (button->state & State_HasFocus)) {
        // Inside the light and dark edges of the panel, where it cannot blend with them.
        QStyleOptionButton unfocused = *button;
        // Drawing the button with its focus state cleared keeps the base style from drawing its
        // own focus indicator; the frame below takes its place.
        unfocused.state &= ~State_HasFocus;
        QProxyStyle::drawControl(element, &unfocused, painter, widget);
        const int radius = qMin(button->rect.width(), button->rect.height()) / 2;
        const int edge = radius < 10 ? 3 : radius < 20 ? 5 : 7;
        // The inset is half the edge, rounded up, plus 2. A button 30 pixels high has radius 15,
        // edge 5 and inset 5.
        const int inset = (edge + 1) / 2 + 2;
        drawFocusFrame(button->rect.adjusted(inset, inset, -inset, -inset), button->palette,
                       painter);
        return;
    }
    if (element != CE_PushButtonLabel) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionButton copy;
    if (button)
        copy = *button;
    // A pressed or checked label takes BrightText, which buildPalette makes white, so it reads on
    // the darker mid texture; a disabled label keeps its darkened colour.
    if (copy.palette.currentColorGroup() != QPalette::Disabled &&
        (copy.state & (State_Sunken | State_On)))
        copy.palette.setBrush(QPalette::ButtonText, copy.palette.brightText());
    QProxyStyle::drawControl(element, &copy, painter, widget);
}

int PaintedStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                              const QWidget *widget) const
{
    switch (metric) {
    // The combo box frame is widened to 8, and scroll bars are 4 pixels wider than the base
    // style's.
    case PM_ComboBoxFrameWidth:
        return 8;
    case PM_ScrollBarExtent:
        return QProxyStyle::pixelMetric(metric, option, widget) + 4;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int PaintedStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    switch (hint) {
    // Disabled text is etched rather than dithered against the textures.
    case SH_DitherDisabledText:
        return int(false);
    case SH_EtchDisabledText:
        return int(true);
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
