#include "accessibilityaudit.h"

#include <QHash>
#include <QMetaEnum>
#include <QWidget>

namespace {
// Roles that a listener acts on or reads as a control: each needs a name of its own.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::EditableText:
    case QAccessible::ProgressBar:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Chart:
    case QAccessible::Graphic:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// Roles whose object is there to be read.
bool holdsText(QAccessible::Role role)
{
    return role == QAccessible::StaticText || role == QAccessible::Graphic ||
           role == QAccessible::StatusBar || role == QAccessible::Heading ||
           role == QAccessible::Paragraph || role == QAccessible::Document;
}

bool isField(QAccessible::Role role)
{
    return role == QAccessible::EditableText || role == QAccessible::SpinBox ||
           role == QAccessible::ComboBox || role == QAccessible::Slider;
}

void walkFrom(QAccessibleInterface *node, const QString &path, QList<AccessibilityAudit::Node> &out,
              int depth)
{
    if (!node || !node->isValid() || depth > 64)
        return;
    // What the desktop's bridge reports as neither visible nor showing, and a screen reader
    // leaves out with all it holds.
    const QAccessible::State state = node->state();
    if (state.invisible || state.offscreen)
        return;
    AccessibilityAudit::Node entry;
    entry.object = node->object();
    entry.role = node->role();
    entry.name = node->text(QAccessible::Name);
    entry.description = node->text(QAccessible::Description);
    entry.value = node->text(QAccessible::Value);
    // The objects that are the label of this one.
    const auto labels = node->relations(QAccessible::Label);
    for (const auto &relation : labels)
        entry.label += relation.first->text(QAccessible::Name);
    entry.focusable = state.focusable;
    entry.depth = depth;
    entry.field = isField(entry.role);
    entry.path = path + QLatin1Char('/') + AccessibilityAudit::roleName(entry.role);
    if (!entry.name.isEmpty())
        entry.path += QStringLiteral("[\"") + entry.name + QStringLiteral("\"]");
    else if (entry.object && !entry.object->objectName().isEmpty())
        entry.path += QLatin1Char('#') + entry.object->objectName();
    out << entry;
    // Containers without a name of their own only make the path long.
    const QString childPath = entry.name.isEmpty() && entry.role != QAccessible::Dialog &&
                                      entry.role != QAccessible::Window
                                  ? path
                                  : entry.path;
    // A table's cells are many and named by their contents: the table itself and its headers are
    // what a listener needs named.
    if (entry.role == QAccessible::Table || entry.role == QAccessible::Tree ||
        entry.role == QAccessible::List) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            if (child && (child->role() == QAccessible::ColumnHeader ||
                          child->role() == QAccessible::RowHeader)) {
                AccessibilityAudit::Node header;
                header.role = child->role();
                header.name = child->text(QAccessible::Name);
                header.path = childPath + QLatin1Char('/') +
                              AccessibilityAudit::roleName(header.role) + QStringLiteral("[\"") +
                              header.name + QStringLiteral("\"]");
                out << header;
            }
        }
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        walkFrom(node->child(i), childPath, out, depth + 1);
}
} // namespace

QList<AccessibilityAudit::Node> AccessibilityAudit::walk(QWidget *window)
{
    QList<Node> nodes;
    walkFrom(QAccessible::queryAccessibleInterface(window), QString(), nodes, 0);
    return nodes;
}

QStringList AccessibilityAudit::problems(const QList<Node> &nodes)
{
    QStringList found;
    QHash<QString, QString> fields;   // name -> path of the first field under it
    QHash<QString, QString> controls; // name -> path of the first control under it
    QHash<QString, QString> captions; // name -> path of a text of that name
    for (const Node &node : nodes) {
        // The corner button of a table, which selects everything, is one the toolkit leaves
        // unnamed and out of the focus chain.
        const QString name = heard(node);
        if (name.trimmed().isEmpty() && (isControl(node.role) || node.focusable) &&
            !(node.role == QAccessible::Button && !node.focusable &&
              node.path.contains(QStringLiteral("/Table"))))
            found << QStringLiteral("no name: ") + node.path;
        if (node.field && !name.isEmpty()) {
            if (fields.contains(name))
                found << QStringLiteral("one name for two fields: ") + fields.value(name) +
                             QStringLiteral(" and ") + node.path;
            else
                fields.insert(name, node.path);
        }
        if (node.role == QAccessible::ColumnHeader && node.name.trimmed().isEmpty())
            found << QStringLiteral("no name: ") + node.path;
        // A text, a picture or a field a listener reaches in reading, yet cannot hear.
        if (name.trimmed().isEmpty() && holdsText(node.role))
            found << QStringLiteral("no name for a text: ") + node.path;
        // An accelerator's mark, which the toolkit leaves in the names of some objects.
        if (node.name.contains(QLatin1Char('&')))
            found << QStringLiteral("\"&\" in the name: ") + node.path;
        // A container that takes the focus (a frame, a page) may share the name of its tab or
        // its window; a control may not share one.
        if (isControl(node.role) && !name.isEmpty()) {
            if (controls.contains(name))
                found << QStringLiteral("one name for two controls: ") + controls.value(name) +
                             QStringLiteral(" and ") + node.path;
            else
                controls.insert(name, node.path);
        }
        // A page of a window is no dialog of its own, which would be announced as inactive.
        if (node.role == QAccessible::Dialog && node.depth > 0)
            found << QStringLiteral("a dialog inside a window: ") + node.path;
        if (node.role == QAccessible::StaticText && !node.name.isEmpty())
            captions.insert(node.name, node.path);
    }
    // A caption read once by itself and again in the name of what it captions ("Коробка 1",
    // then "Коробка 1: 12").
    for (const Node &node : nodes) {
        const qsizetype colon = node.name.indexOf(QStringLiteral(": "));
        if (colon > 0 && captions.contains(node.name.left(colon)))
            found << QStringLiteral("read twice: ") + captions.value(node.name.left(colon)) +
                         QStringLiteral(" and ") + node.path;
    }
    return found;
}

QString AccessibilityAudit::heard(const Node &node)
{
    if (node.role == QAccessible::ComboBox && !node.label.isEmpty())
        return node.label;
    return node.name;
}

QString AccessibilityAudit::roleName(QAccessible::Role role)
{
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    const char *key = roles.valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(int(role));
}
