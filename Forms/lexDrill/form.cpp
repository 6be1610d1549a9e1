/*
 * Base behaviour for the trainer's dialogs: show() pulls the window back inside its area, keys
 * close, save or move the focus, and closing asks about unsaved changes. The virtual isChanged(),
 * save() and answeringPage() are what subclasses override, and keyPressEvent() and closeEvent()
 * work only through them. moveFocus() keeps the arrows within the answering page when there is
 * one.
 */
#include "form.h"

#include "messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

Form::Form(Environment **environment, ModuleTable **table, QWidget *parent)
    : QDialog(parent), environment(*environment), moduleTable(*table)
{
}

bool Form::isChanged()
{
    return false;
}

bool Form::save()
{
    return false;
}

void Form::show()
{
    QWidget *frame = this;
    QSize area;
    // Inside a workspace it is the subwindow that is moved, kept within the size of the
    // workspace's parent; otherwise the dialog itself, kept within the screen's free area.
    auto *workspaceFrame = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (workspaceFrame && workspaceFrame->mdiArea() && workspaceFrame->mdiArea()->parentWidget()) {
        frame = workspaceFrame;
        area = workspaceFrame->mdiArea()->parentWidget()->size();
    } else if (QScreen *screen = this->screen()) {
        area = screen->availableGeometry().size();
    }

    int x = frame->x();
    int y = frame->y();
    // For example, a frame at x 700 and 400 wide in an area 1000 wide moves to x 600. A frame
    // wider than the area would get a negative x, which the qMax below turns into 0, so the left
    // edge stays visible.
    if (x + frame->width() > area.width())
        x = area.width() - frame->width();
    if (y + frame->height() > area.height())
        y = area.height() - frame->height();
    frame->move(qMax(x, 0), qMax(y, 0));
    setVisible(true);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ctrl+Return closes only when save() succeeds, so a failed save leaves the dialog open.
        if (event->modifiers() & Qt::ControlModifier) {
            if (save())
                close();
        } else if (!answeringPage()) {
            focusNextChild();
        }
        break;
    case Qt::Key_Down:
        moveFocus(true);
        break;
    case Qt::Key_Up:
        moveFocus(false);
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

QWidget *Form::answeringPage() const
{
    return nullptr;
}

void Form::moveFocus(bool next)
{
    QWidget *page = answeringPage();
    if (!page) {
        if (next)
            focusNextChild();
        else
            focusPreviousChild();
        return;
    }
    QWidget *from = QApplication::focusWidget();
    if (!from || !page->isAncestorOf(from))
        return;
    // The walk stops on coming back round to the starting control, on reaching the page itself, or
    // on leaving the page, so the focus never moves off it.
    for (QWidget *to = next ? from->nextInFocusChain() : from->previousInFocusChain();
         to != from && to != page && page->isAncestorOf(to);
         to = next ? to->nextInFocusChain() : to->previousInFocusChain()) {
        // Controls that take no Tab focus, hand their focus to a proxy, or are hidden or disabled
        // are skipped.
        if ((to->focusPolicy() & Qt::TabFocus) && !to->focusProxy() && to->isVisible() &&
            to->isEnabled()) {
            to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void Form::closeEvent(QCloseEvent *event)
{
    if (!isChanged()) {
        event->accept();
        return;
    }
    MessageBox box(this);
    const int answer =
        box.askYesNoCancel(tr("Данные были изменены"), tr("Хотите сохранить изменения?"));
    // Only Yes with a successful save, or No, lets the dialog close. Cancel, closing the question,
    // or a failed save keeps it open.
    if (answer == QMessageBox::Yes) {
        if (save())
            event->accept();
        else
            event->ignore();
    } else if (answer == QMessageBox::No) {
        event->accept();
    } else {
        event->ignore();
    }
}
