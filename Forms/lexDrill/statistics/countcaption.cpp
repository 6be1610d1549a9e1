/*
 * Draws a caption as centred, word-wrapped text and gives layouts matching size hints. The
 * preferred size is the caption on one line; the minimum is its longest word; heightForWidth()
 * measures how tall the wrapped text is at any width.
 */
#include "statistics/countcaption.h"

#include <QPainter>
#include <QStringList>
#include <QStyle>

CountCaption::CountCaption(const QString &text, QWidget *parent) : QWidget(parent), caption(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize CountCaption::sizeHint() const
{
    return fontMetrics().size(0, caption);
}

QSize CountCaption::minimumSizeHint() const
{
    // As narrow as its longest word.
    int widest = 0;
    for (const QString &word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = qMax(widest, fontMetrics().horizontalAdvance(word));
    // The width floor of 1 keeps an empty caption from being measured at width 0.
    return QSize(widest, heightForWidth(qMax(widest, 1)));
}

int CountCaption::heightForWidth(int width) const
{
    // A box 2^20 pixels high never clips the measured text, so only the width limits it.
    return fontMetrics()
        .boundingRect(QRect(0, 0, qMax(width, 1), 1 << 20), flags, caption)
        .height();
}

void CountCaption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, rect(), flags, palette(), isEnabled(), caption,
                          QPalette::WindowText);
}
