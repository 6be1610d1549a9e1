#include "icestyle.h"

iceStyle::iceStyle()
    : PaintedStyle(QStringLiteral("Fusion"),
                   {QColor(190, 190, 254), QColor(210, 210, 254), QColor(Qt::gray),
                    QStringLiteral("../../Classes/Styles/icestyle/images/icebackground.png"),
                    QStringLiteral("../../Classes/Styles/icestyle/images/icebutton.png"), false})
{
}
