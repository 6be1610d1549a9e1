#include "pagescrollarea.h"

#include <QApplication>
#include <QKeyEvent>

PageScrollArea::PageScrollArea(QWidget *page)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setWidget(page);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { showFocus(now); });
}

QSize PageScrollArea::sizeHint() const
{
    // The scroll area's own hint is capped at a few dozen lines of text. A page's hint leaves
    // out the message area, whose height the layout ignores; its minimum counts it.
    const int frame = 2 * frameWidth();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame);
}

void PageScrollArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        event->ignore();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void PageScrollArea::showFocus(QWidget *now)
{
    if (!now || !widget()->isAncestorOf(now))
        return;
    // The whole control rather than the text cursor in it, which ensureWidgetVisible() takes.
    const QRect rect(now->mapTo(widget(), QPoint(0, 0)), now->size());
    ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + 2,
                  rect.height() / 2 + 2);
}
