/*
 * Reports a plug-in frame to screen readers with its title as name and a state built from its own
 * geometry, focus and visibility.
 */
#include "subwindowaccessible.h"

#include <QApplication>
#include <QMdiSubWindow>

SubWindowAccessible::SubWindowAccessible(QMdiSubWindow *frame)
    : QAccessibleWidget(frame, QAccessible::Window)
{
}

QString SubWindowAccessible::text(QAccessible::Text type) const
{
    // The "[*]" marker of a modified window is removed so it is not read aloud.
    if (type == QAccessible::Name)
        return widget()->windowTitle().remove(QStringLiteral("[*]"));
    return QAccessibleWidget::text(type);
}

QAccessible::State SubWindowAccessible::state() const
{
    const QWidget *frame = widget();
    QAccessible::State state;
    state.focusable = true;
    if (!frame->isMaximized()) {
        state.movable = true;
        state.sizeable = true;
    }
    const QWidget *focus = QApplication::focusWidget();
    state.focused = focus && (focus == frame || frame->isAncestorOf(focus));
    state.invisible = !frame->isVisible();
    if (const QWidget *area = frame->parentWidget())
        state.offscreen = !area->rect().intersects(frame->geometry());
    state.disabled = !frame->isEnabled();
    return state;
}
