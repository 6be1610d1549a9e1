/*
 * Gives an answer button of the choice exercise a mark that shows three ways at once: in the font
 * (bold when right, struck out when wrong), in a frame painted over the style's own drawing, and
 * in the accessible description after the key. setMark changes all three together, and only when
 * the mark really changes.
 */
#include "exercises/answerbutton.h"

#include <QPainter>

AnswerButton::AnswerButton(int key) : key(key)
{
    // With no caption yet, the button is named after its key until a caption is set.
    setCaption(QString());
    describe();
}

void AnswerButton::setMark(Mark mark)
{
    if (mark == current)
        return;
    current = mark;
    QFont shown = font();
    shown.setBold(mark == RightMark);
    shown.setStrikeOut(mark == WrongMark);
    setFont(shown);
    describe();
    update();
}

void AnswerButton::setCaption(const QString &caption)
{
    // Ampersands are doubled so that the button shows them as written and does not take the next
    // letter as a shortcut.
    setText(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // A name of its own only while there is no caption: otherwise the caption is the name.
    setAccessibleName(caption.isEmpty() ? tr("Ответ %1").arg(key) : QString());
}

void AnswerButton::describe()
{
    QString description = tr("клавиша %1").arg(key);
    if (current == RightMark)
        description += tr(", правильный ответ");
    else if (current == WrongMark)
        description += tr(", неверный ответ");
    setAccessibleDescription(description);
}

void AnswerButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (current == NoMark)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // For example, a button 48 pixels high gets a 4-pixel frame, and one 24 pixels high gets the
    // least width, 3.
    const int width = qMax(3, height() / 12);
    QPen pen(current == RightMark ? palette().color(QPalette::Highlight)
                                  : palette().color(QPalette::ButtonText),
             width);
    if (current == WrongMark)
        pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Half the pen plus one pixel keeps the whole stroke inside the button.
    const qreal inset = width / 2.0 + 1;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 2 * width,
                            2 * width);
}
