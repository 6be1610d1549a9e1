#include "answerbutton.h"

#include <QPainter>

AnswerButton::AnswerButton() = default;

void AnswerButton::setMark(Mark mark)
{
    if (mark == current)
        return;
    current = mark;
    QFont shown = font();
    shown.setBold(mark == RightMark);
    shown.setStrikeOut(mark == WrongMark);
    setFont(shown);
    update();
}

void AnswerButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (current == NoMark)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int width = qMax(3, height() / 12);
    QPen pen(current == RightMark ? palette().color(QPalette::Highlight)
                                  : palette().color(QPalette::ButtonText),
             width);
    if (current == WrongMark)
        pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = width / 2.0 + 1;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 2 * width,
                            2 * width);
}
