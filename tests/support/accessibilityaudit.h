#ifndef MEMORANT_TESTS_ACCESSIBILITYAUDIT_H
#define MEMORANT_TESTS_ACCESSIBILITYAUDIT_H

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// What a screen reader finds in a window: every object of its accessible tree that is on screen,
// with its role, name and description as the desktop's accessibility bus passes them on.
class AccessibilityAudit
{
public:
    struct Node
    {
        QPointer<QObject> object; // null for a part of a widget, such as a table cell
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
        QString description;
        QString value;
        // What labels it: a list box is named after its current item, as the toolkit does on
        // this desktop, and a screen reader names it by its label.
        QString label;
        bool focusable = false;
        bool field = false; // a field of text or a value, read-only or not
        QString path;       // roles from the window down, for messages
        int depth = 0;      // 0 for the window
    };

    // The nodes of window's tree that are on screen (neither hidden nor off screen), depth first.
    static QList<Node> walk(QWidget *window);
    // The name a listener hears: the label of a list box, the name of anything else.
    static QString heard(const Node &node);
    // What a listener would stumble on: a control or a focusable object without a name, a text
    // or picture without one, two controls or fields of one window under the same name, an
    // accelerator's "&" left in a name, a dialog inside a window and a caption read twice.
    // Empty when there is nothing.
    static QStringList problems(const QList<Node> &nodes);
    static QString roleName(QAccessible::Role role);
};

#endif
