#include "module.h"

#include "lexdrill.h"

bool Module::createWindow(QWidget **window, Environment **environment, ModuleTable **table)
{
    this->window = new LexDrill(environment, table);
    *window = this->window;
    return true;
}

void Module::settingsSaved()
{
    if (window)
        window->settingsSaved();
}

bool Module::showWindow()
{
    if (!window)
        return false;
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        // The widget's own visibility, not the dialog's show(): the host has placed the window.
        window->setVisible(true);
        window->activateWindow();
    }
    return true;
}
