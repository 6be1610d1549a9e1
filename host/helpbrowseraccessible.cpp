/*
 * Gives the help window a screen-reader interface: a read-only document whose text interface works
 * over the browser's plain text, with one child per heading or link of the page. The children are
 * HelpPartAccessible objects registered with the toolkit's registry; only their ids are kept, in
 * children. Every child query first calls refresh(), which rebuilds that list whenever the
 * browser's pageVersion() differs from madeFor. Offsets from the reader pass through clamp(), and
 * every change of selection or position goes through the browser's own text cursor, so what the
 * reader sets is what the window shows.
 */
#include "helpbrowseraccessible.h"

#include "helpbrowser.h"
#include "helppartaccessible.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

HelpBrowserAccessible::HelpBrowserAccessible(HelpBrowser *browser)
    : QAccessibleWidget(browser, QAccessible::Document)
{
}

HelpBrowserAccessible::~HelpBrowserAccessible()
{
    // The ids registered in refresh() would otherwise stay in the registry after the document's
    // interface is gone.
    forgetChildren();
}

HelpBrowser *HelpBrowserAccessible::browser() const
{
    // The widget is the HelpBrowser given to the constructor, so the cast needs no check.
    return static_cast<HelpBrowser *>(widget());
}

void *HelpBrowserAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Only the text interface is added here; every other type falls to the widget's own answers.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role HelpBrowserAccessible::role() const
{
    return QAccessible::Document;
}

QAccessible::State HelpBrowserAccessible::state() const
{
    // The widget's own state, plus the flags that make a reader treat the page as read-only text
    // it can select and move through by line.
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString HelpBrowserAccessible::text(QAccessible::Text type) const
{
    // A window is named by its title; the toolkit does that for windows only.
    if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
        return widget()->window()->windowTitle();
    return QAccessibleWidget::text(type);
}

void HelpBrowserAccessible::forgetChildren() const
{
    // The registry owns the children it was given, and deletes them here.
    for (const QAccessible::Id id : std::as_const(children))
        QAccessible::deleteAccessibleInterface(id);
    children.clear();
}

void HelpBrowserAccessible::refresh() const
{
    // madeFor starts at 0 and pageVersion() starts at 1, so the first query always builds.
    // Afterwards a rebuild happens only after the text changes: a page opened at version 2 with
    // madeFor 2 is kept, and a followed link that raises the version to 3 rebuilds on the next
    // query.
    if (madeFor == browser()->pageVersion() && madeFor != 0)
        return;
    // The old ids are deleted before the new ones are registered, so any child interface handed
    // out for the previous page no longer exists.
    forgetChildren();
    madeFor = browser()->pageVersion();
    const QList<HelpBrowser::Part> parts = browser()->parts();
    // Children follow parts() one to one and in the same order, so child i is part i;
    // HelpBrowser::announceLink() relies on this when it names child i as focused.
    for (const HelpBrowser::Part &part : parts)
        children << QAccessible::registerAccessibleInterface(
            new HelpPartAccessible(browser(), part));
}

int HelpBrowserAccessible::childCount() const
{
    refresh();
    return int(children.size());
}

QAccessibleInterface *HelpBrowserAccessible::child(int index) const
{
    refresh();
    // An index outside the children gives no interface, not a crash.
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::accessibleInterface(children.at(index));
}

int HelpBrowserAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    refresh();
    // Each id is looked up in the registry and compared by pointer; -1 means the interface is not
    // one of this page's children.
    for (int i = 0; i < children.size(); ++i)
        if (QAccessible::accessibleInterface(children.at(i)) == child)
            return i;
    return -1;
}

QAccessibleInterface *HelpBrowserAccessible::childAt(int x, int y) const
{
    refresh();
    // Only headings and links are children, so a point over plain text finds nothing and the
    // document itself answers.
    for (const QAccessible::Id id : std::as_const(children)) {
        QAccessibleInterface *part = QAccessible::accessibleInterface(id);
        if (part && part->rect().contains(x, y))
            return part;
    }
    return nullptr;
}

int HelpBrowserAccessible::clamp(int offset) const
{
    // Keeps offsets inside the text: with 120 characters, 500 becomes 120 and -3 becomes 0.
    return qBound(0, offset, characterCount());
}

void HelpBrowserAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = browser()->textCursor();
    // The cursor holds one selection at most, so only index 0 can have one.
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int HelpBrowserAccessible::selectionCount() const
{
    return browser()->textCursor().hasSelection() ? 1 : 0;
}

void HelpBrowserAccessible::addSelection(int startOffset, int endOffset)
{
    // A new selection replaces the existing one, since there is only one cursor.
    setSelection(0, startOffset, endOffset);
}

void HelpBrowserAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    // clearSelection() keeps the cursor where it is and only drops the anchor.
    QTextCursor cursor = browser()->textCursor();
    cursor.clearSelection();
    browser()->setTextCursor(cursor);
}

void HelpBrowserAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = browser()->textCursor();
    // The anchor goes to start and the position to end; a start after end gives a backward
    // selection over the same text.
    cursor.setPosition(clamp(startOffset));
    cursor.setPosition(clamp(endOffset), QTextCursor::KeepAnchor);
    browser()->setTextCursor(cursor);
}

int HelpBrowserAccessible::cursorPosition() const
{
    return browser()->textCursor().position();
}

void HelpBrowserAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = browser()->textCursor();
    cursor.setPosition(clamp(position));
    browser()->setTextCursor(cursor);
}

QString HelpBrowserAccessible::text(int startOffset, int endOffset) const
{
    const int start = clamp(startOffset);
    const int end = clamp(endOffset);
    // An empty or reversed range has no text.
    if (end <= start)
        return QString();
    QTextCursor cursor(browser()->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Blocks and frames apart, as the plain text of the page writes them.
    QString text = cursor.selectedText();
    // Each character is replaced by exactly one, so the result keeps length end - start and
    // offsets into it still match the document's.
    for (QChar &c : text) {
        const char16_t code = c.unicode();
        if (code == QChar::ParagraphSeparator || code == QChar::LineSeparator || code == 0xfdd0 ||
            code == 0xfdd1)
            c = QLatin1Char('\n');
        else if (code == QChar::Nbsp)
            c = QLatin1Char(' ');
    }
    return text;
}

int HelpBrowserAccessible::characterCount() const
{
    // The document counts one more character than its text holds; an empty document counts 1,
    // which gives 0.
    return qMax(0, browser()->document()->characterCount() - 1);
}

QRect HelpBrowserAccessible::characterRect(int offset) const
{
    QTextCursor cursor(browser()->document());
    cursor.setPosition(clamp(offset));
    QRect rect = browser()->cursorRect(cursor);
    // The cursor's rectangle is a thin caret, so it is widened to an average character of the
    // browser's font, at least 1 pixel, and then moved from viewport to screen coordinates.
    rect.setWidth(qMax(1, browser()->fontMetrics().averageCharWidth()));
    return QRect(browser()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int HelpBrowserAccessible::offsetAtPoint(const QPoint &point) const
{
    // The point comes in screen coordinates; one outside the visible part of the page gives -1.
    const QPoint inside = browser()->viewport()->mapFromGlobal(point);
    if (!browser()->viewport()->rect().contains(inside))
        return -1;
    return browser()->cursorForPosition(inside).position();
}

void HelpBrowserAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The cursor is moved to the end first and then to the start, so a range that fits on screen
    // ends up wholly visible, with its start shown last; setting the position without keeping the
    // anchor also clears any selection.
    QTextCursor cursor = browser()->textCursor();
    cursor.setPosition(clamp(endIndex));
    browser()->setTextCursor(cursor);
    browser()->ensureCursorVisible();
    cursor.setPosition(clamp(startIndex));
    browser()->setTextCursor(cursor);
    browser()->ensureCursorVisible();
}

QString HelpBrowserAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = clamp(offset);
    *endOffset = qMin(*startOffset + 1, characterCount());
    return QString();
}
