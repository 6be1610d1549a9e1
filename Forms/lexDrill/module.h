#ifndef MEMORANT_MODULE_H
#define MEMORANT_MODULE_H

#include "moduleloadinterface.h"

#include <QObject>
#include <QPointer>

class LexDrill;

// Root object of the trainer plug-in.
class Module : public QObject, public ModuleLoadInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleLoadInterface_iid)
    Q_INTERFACES(ModuleLoadInterface)

public:
    bool createWindow(QWidget **window, Environment **environment, ModuleTable **table) override;
    bool showWindow() override;
    void settingsSaved() override;

    // Not owned: the host's workspace owns the dialog.
    QPointer<LexDrill> window;
};

#endif
