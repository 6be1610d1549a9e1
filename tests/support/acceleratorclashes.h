#ifndef MEMORANT_TESTS_ACCELERATORCLASHES_H
#define MEMORANT_TESTS_ACCELERATORCLASHES_H

#include <QStringList>

class QMenuBar;
class QWidget;

// The keyboard accelerators (Alt and a marked letter) that two things of one window take at once:
// two controls shown together, or a control and a menu of the menu bar above the window. Each
// page of a tab widget is shown alone, so its controls clash only with each other and with what
// stands outside the pages.
class AcceleratorClashes
{
public:
    // One line a clash: "Alt+F: &File, &Forward".
    static QStringList find(QMenuBar *menuBar, QWidget *window);
};

#endif
