#ifndef MEMORANT_HELPBROWSERACCESSIBLE_H
#define MEMORANT_HELPBROWSERACCESSIBLE_H

#include <QAccessibleWidget>
#include <QList>

class HelpBrowser;

// The help window as a screen reader finds it: a document, named by the window's title, whose
// text is read by the cursor, with the page's headings and links as its children
// (HelpPartAccessible), so that a listener can hear and go from heading to heading and from
// link to link rather than one block of text.
class HelpBrowserAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit HelpBrowserAccessible(HelpBrowser *browser);
    ~HelpBrowserAccessible() override;

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    // The text interface, over the document's plain text.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    HelpBrowser *browser() const;
    // Makes the children anew when the page changed since they were made.
    void refresh() const;
    void forgetChildren() const;
    int clamp(int offset) const;

    mutable QList<QAccessible::Id> children;
    mutable quint64 madeFor = 0;
};

#endif
