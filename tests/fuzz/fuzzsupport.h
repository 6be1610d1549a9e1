#ifndef MEMORANT_FUZZSUPPORT_H
#define MEMORANT_FUZZSUPPORT_H

#include <QApplication>

#include <cstdlib>

// One application object for the whole fuzzing run, on the offscreen platform.
inline void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own chatter about bad input is expected here.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application);
}

#endif
