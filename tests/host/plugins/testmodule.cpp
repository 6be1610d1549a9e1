/*
 * Serves as a test plug-in that records every call the host makes. createWindow counts the call,
 * keeps the addresses of the host's three out-parameters and, depending on mode, makes a named
 * window or none. showWindow brings up the window that createWindow made. The counters are read
 * back through the properties declared in the header.
 */
#include "testmodule.h"

bool TestModule::createWindow(QWidget **window, Environment **environment, ModuleTable **table)
{
    ++createCount;
    windowAddress = quintptr(window);
    environmentAddress = quintptr(environment);
    tableAddress = quintptr(table);
    // The "false" mode returns false and the "null" mode returns true, and neither makes a window,
    // so *window is left as the host passed it.
    if (mode == QLatin1String("false") || mode == QLatin1String("null"))
        return mode != QLatin1String("false");
    this->window = new QWidget;
    this->window->setObjectName(QStringLiteral("testModuleWindow"));
    this->window->resize(windowSize);
    *window = this->window;
    return mode != QLatin1String("false with window");
}

bool TestModule::showWindow()
{
    ++showCount;
    // Without a window from createWindow, which the QPointer also clears once the window is
    // deleted, the host gets false.
    if (!window)
        return false;
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        window->setVisible(true);
        window->activateWindow();
    }
    return true;
}
