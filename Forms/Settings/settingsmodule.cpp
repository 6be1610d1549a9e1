#include "settingsmodule.h"

#include "settingsdialog.h"

bool SettingsModule::createWindow(QWidget **window, Environment **environment, ModuleTable **)
{
    // The settings keep nothing in the module table.
    this->window = new SettingsDialog(environment);
    *window = this->window;
    return true;
}

bool SettingsModule::showWindow()
{
    if (!window)
        return false;
    if (window->isMinimized()) {
        window->showNormal();
    } else {
        // A closed dialog shows what is stored now, not what was typed and abandoned.
        if (!window->isVisible())
            window->load();
        window->setVisible(true);
        window->activateWindow();
    }
    return true;
}
