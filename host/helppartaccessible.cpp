/*
 * Gives one heading or link of the help page to a screen reader as an object of its own. It holds
 * the browser and a copy of the Part, so its positions describe the page as it was when the object
 * was made; HelpBrowserAccessible replaces these objects when the page changes. While the browser
 * exists, rect() and state() are computed anew from the browser's cursor rectangles on each call.
 * Once the browser is deleted, the object reports itself invalid, with no window, parent,
 * rectangle or action, and invisible. A link also offers one press action, which goes through
 * HelpBrowser::follow().
 */
#include "helppartaccessible.h"

#include <QScrollBar>
#include <QTextCursor>

HelpPartAccessible::HelpPartAccessible(HelpBrowser *browser, const HelpBrowser::Part &part)
    : browser(browser), part(part)
{
}

bool HelpPartAccessible::isValid() const
{
    // Validity follows the browser alone; the Part is never checked against the current page.
    return !browser.isNull();
}

QWindow *HelpPartAccessible::window() const
{
    return browser ? browser->window()->windowHandle() : nullptr;
}

QAccessibleInterface *HelpPartAccessible::parent() const
{
    // The parent is whatever interface the toolkit gives for the browser, the one that lists this
    // part among its children.
    return browser ? QAccessible::queryAccessibleInterface(browser.data()) : nullptr;
}

QString HelpPartAccessible::text(QAccessible::Text type) const
{
    switch (type) {
    case QAccessible::Name:
        return part.text;
    case QAccessible::Value:
        // A link's value is its target; a heading has none.
        return part.link ? part.href : QString();
    default:
        return QString();
    }
}

QRect HelpPartAccessible::rect() const
{
    if (!browser)
        return QRect();
    QTextCursor cursor(browser->document());
    cursor.setPosition(part.start);
    // Rectangles of the caret at both ends of the text, in viewport coordinates.
    const QRect first = browser->cursorRect(cursor);
    cursor.setPosition(part.end);
    const QRect last = browser->cursorRect(cursor);
    // From the start of its text to its end; a text over several lines spans the page's width.
    QRect area = first.united(last);
    // A link starting at x 300 on one line and ending at x 40 on the next would give a rectangle
    // that misses its second line's start; it is widened to the whole viewport instead.
    if (last.top() > first.top())
        area.setLeft(0), area.setRight(browser->viewport()->width() - 1);
    return QRect(browser->viewport()->mapToGlobal(area.topLeft()), area.size());
}

QAccessible::Role HelpPartAccessible::role() const
{
    return part.link ? QAccessible::Link : QAccessible::Heading;
}

QAccessible::State HelpPartAccessible::state() const
{
    QAccessible::State state;
    if (!browser) {
        state.invisible = true;
        return state;
    }
    state.readOnly = true;
    state.invisible = !browser->isVisible();
    // The part's screen rectangle is mapped back into the viewport; a part scrolled out of view is
    // reported offscreen.
    state.offscreen = !browser->viewport()->rect().intersects(
        QRect(browser->viewport()->mapFromGlobal(rect().topLeft()), rect().size()));
    if (part.link) {
        state.focusable = true;
        state.linked = true;
        const QTextCursor cursor = browser->textCursor();
        // Focused when the browser has focus and the selection starts inside the link, which is
        // where Tab's selection of a link lies.
        state.focused = browser->hasFocus() && cursor.hasSelection() &&
                        cursor.selectionStart() >= part.start && cursor.selectionStart() < part.end;
    }
    return state;
}

void *HelpPartAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Headings return no action interface, and no other interface is offered.
    if (type == QAccessible::ActionInterface && part.link)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList HelpPartAccessible::actionNames() const
{
    return {pressAction()};
}

void HelpPartAccessible::doAction(const QString &actionName)
{
    // Nothing happens after the browser is gone, for a heading, or for any other action name.
    if (browser && part.link && actionName == pressAction())
        browser->follow(part.href);
}

QStringList HelpPartAccessible::keyBindingsForAction(const QString &) const
{
    // No shortcut starts the action.
    return {};
}
