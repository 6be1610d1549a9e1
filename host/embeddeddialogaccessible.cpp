#include "embeddeddialogaccessible.h"

#include <QDialog>

EmbeddedDialogAccessible::EmbeddedDialogAccessible(QDialog *dialog)
    : QAccessibleWidget(dialog, QAccessible::Dialog)
{
}

QAccessible::Role EmbeddedDialogAccessible::role() const
{
    // Asked each time: a plug-in's window is made a window and placed in its frame afterwards.
    return widget()->isWindow() ? QAccessible::Dialog : QAccessible::Pane;
}
