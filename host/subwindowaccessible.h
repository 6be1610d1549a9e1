#ifndef MEMORANT_SUBWINDOWACCESSIBLE_H
#define MEMORANT_SUBWINDOWACCESSIBLE_H

#include <QAccessibleWidget>

class QMdiSubWindow;

// A plug-in's frame in the main window as a screen reader finds it. The toolkit's own report
// calls a frame off screen as soon as any edge of it passes the workspace (a dialog taller than
// the window, for one), and the desktop's accessibility bus then says that it is neither visible
// nor showing, so a screen reader leaves out the frame and everything in it. Here a frame is off
// screen only when no part of it is in the workspace.
class SubWindowAccessible : public QAccessibleWidget
{
public:
    explicit SubWindowAccessible(QMdiSubWindow *frame);

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
};

#endif
