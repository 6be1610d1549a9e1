#ifndef MEMORANT_SETTINGSMODULE_H
#define MEMORANT_SETTINGSMODULE_H

#include "moduleloadinterface.h"

#include <QObject>
#include <QPointer>

class SettingsDialog;

// Root object of the settings plug-in.
class SettingsModule : public QObject, public ModuleLoadInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleLoadInterface_iid)
    Q_INTERFACES(ModuleLoadInterface)

public:
    bool createWindow(QWidget **window, Environment **environment, ModuleTable **table) override;
    bool showWindow() override;
    // The settings follow nothing they save.
    void settingsSaved() override {}

private:
    // The host's workspace owns the dialog.
    QPointer<SettingsDialog> window;
};

#endif
