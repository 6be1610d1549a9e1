#include "norwegianwoodstyle.h"

namespace {
// Dark wood under white texts, and a light green accent with dark text on it.
PaintedStyle::Look wood()
{
    PaintedStyle::Look look{
        QColor(212, 140, 95),
        QColor(120, 72, 40),
        QColor(152, 224, 120),
        QStringLiteral("../../Classes/Styles/norwegianwoodstyle/images/woodbackground.png"),
        QStringLiteral("../../Classes/Styles/norwegianwoodstyle/images/woodbutton.png"),
        true,
        0,
        0,
        63,
        QColor(),
        QColor(),
        QColor()};
    look.windowShade = 80;
    look.buttonShade = 128;
    look.highlightedText = QColor(40, 24, 8);
    look.link = QColor(255, 214, 140);
    look.linkVisited = QColor(230, 190, 255);
    return look;
}
} // namespace

NorwegianWoodStyle::NorwegianWoodStyle() : PaintedStyle(QStringLiteral("Windows"), wood()) {}
