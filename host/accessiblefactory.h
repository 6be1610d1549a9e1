#ifndef MEMORANT_ACCESSIBLEFACTORY_H
#define MEMORANT_ACCESSIBLEFACTORY_H

#include <QString>

class QAccessibleInterface;
class QObject;

// The program's own accessible reports for the toolkit's classes whose report a screen reader
// misreads (SubWindowAccessible, EmbeddedDialogAccessible), and of the help window
// (HelpBrowserAccessible).
class AccessibleFactory
{
public:
    // Puts the reports in place of the toolkit's; once per process is enough, more does nothing.
    static void install();

    static QAccessibleInterface *create(const QString &className, QObject *object);
};

#endif
