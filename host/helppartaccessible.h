#ifndef MEMORANT_HELPPARTACCESSIBLE_H
#define MEMORANT_HELPPARTACCESSIBLE_H

#include "helpbrowser.h"

#include <QAccessibleInterface>
#include <QPointer>

// A heading or a link of the page the help window shows, as a child of its document
// (HelpBrowserAccessible): named by its text, on screen where its text is drawn; a link is
// focused when Tab has reached it, and pressing it goes where it leads.
class HelpPartAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    HelpPartAccessible(HelpBrowser *browser, const HelpBrowser::Part &part);

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    QPointer<HelpBrowser> browser;
    HelpBrowser::Part part;
};

#endif
