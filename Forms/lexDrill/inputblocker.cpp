#include "inputblocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

InputBlocker::InputBlocker() : modalBefore(QApplication::activeModalWidget())
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void InputBlocker::allow(QWidget *window)
{
    allowed = window;
}

bool InputBlocker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // A shortcut goes to its owner, which need not be a widget (an action of the host's menus).
    case QEvent::Shortcut:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    // The close button of a window frame.
    case QEvent::Close:
        if (!event->spontaneous())
            return false;
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    if (allowed && (widget == allowed || allowed->isAncestorOf(widget)))
        return false;
    // A box that opens meanwhile (a warning queued from another thread) waits for its answer in
    // an event loop of its own: it must take input, or nothing could ever close it. Being
    // modal, it keeps the input from everything else by itself.
    if (QWidget *modal = QApplication::activeModalWidget();
        modal && modal != modalBefore && modal == widget->window())
        return false;
    // A close event left accepted would still close the window.
    event->ignore();
    return true;
}
