#include "icestyle.h"

namespace {
// Light ice under black texts, a slate blue accent, and pressed buttons dark enough for their
// white label.
PaintedStyle::Look ice()
{
    PaintedStyle::Look look{
        QColor(190, 190, 254),
        QColor(210, 210, 254),
        QColor(52, 84, 140),
        QStringLiteral("../../Classes/Styles/icestyle/images/icebackground.png"),
        QStringLiteral("../../Classes/Styles/icestyle/images/icebutton.png"),
        false,
        0,
        0,
        63,
        QColor(),
        QColor(),
        QColor()};
    look.midShade = 144;
    look.linkVisited = QColor(110, 30, 150);
    return look;
}
} // namespace

iceStyle::iceStyle() : PaintedStyle(QStringLiteral("Fusion"), ice()) {}
