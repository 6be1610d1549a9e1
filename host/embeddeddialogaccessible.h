#ifndef MEMORANT_EMBEDDEDDIALOGACCESSIBLE_H
#define MEMORANT_EMBEDDEDDIALOGACCESSIBLE_H

#include <QAccessibleWidget>

class QDialog;

// A dialog as a screen reader finds it. The trainer's pages and the plug-ins' windows are dialogs
// placed inside other windows (a tab, a frame of the workspace); there they are a pane of that
// window, not a dialog of their own that is never active, which a screen reader would announce
// as an inactive dialog each time the focus enters it. A dialog that is a window of its own stays
// a dialog.
class EmbeddedDialogAccessible : public QAccessibleWidget
{
public:
    explicit EmbeddedDialogAccessible(QDialog *dialog);

    QAccessible::Role role() const override;
};

#endif
