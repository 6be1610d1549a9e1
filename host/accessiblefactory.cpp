#include "accessiblefactory.h"

#include "embeddeddialogaccessible.h"
#include "helpbrowser.h"
#include "helpbrowseraccessible.h"
#include "subwindowaccessible.h"

#include <QAccessible>
#include <QDialog>
#include <QMdiSubWindow>

void AccessibleFactory::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&AccessibleFactory::create);
}

QAccessibleInterface *AccessibleFactory::create(const QString &className, QObject *object)
{
    // The toolkit asks with each class name of the object's ancestry in turn, from the object's
    // own: a class of the toolkit with a report of its own (a message box) keeps it.
    if (className == QLatin1String("HelpBrowser")) {
        if (auto *browser = qobject_cast<HelpBrowser *>(object))
            return new HelpBrowserAccessible(browser);
    }
    if (className == QLatin1String("QMdiSubWindow")) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(object))
            return new SubWindowAccessible(frame);
    }
    if (className == QLatin1String("QDialog")) {
        if (auto *dialog = qobject_cast<QDialog *>(object))
            return new EmbeddedDialogAccessible(dialog);
    }
    return nullptr;
}
