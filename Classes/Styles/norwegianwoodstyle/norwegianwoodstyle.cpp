#include "norwegianwoodstyle.h"

NorwegianWoodStyle::NorwegianWoodStyle()
    : PaintedStyle(
          QStringLiteral("Windows"),
          {QColor(212, 140, 95), QColor(236, 182, 120), QColor(Qt::darkGreen),
           QStringLiteral("../../Classes/Styles/norwegianwoodstyle/images/woodbackground.png"),
           QStringLiteral("../../Classes/Styles/norwegianwoodstyle/images/woodbutton.png"), true})
{
}
