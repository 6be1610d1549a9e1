#ifndef MEMORANT_INPUTBLOCKER_H
#define MEMORANT_INPUTBLOCKER_H

#include <QObject>
#include <QPointer>

class QWidget;

// While it exists, no user input reaches the application except one window chosen with allow():
// the keyboard, the mouse and shortcuts are dropped, as if that window were modal from the first
// moment, even before it is shown. A modal box that opens meanwhile takes input as modal boxes do.
class InputBlocker : public QObject
{
    Q_OBJECT

public:
    InputBlocker();
    ~InputBlocker() override;

    // The window (with everything on it) that still takes input.
    void allow(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> allowed;
    // The modal window that was up already, if any: it stays blocked with the rest.
    QPointer<QWidget> modalBefore;
};

#endif
