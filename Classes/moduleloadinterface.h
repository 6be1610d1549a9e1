#ifndef MEMORANT_MODULELOADINTERFACE_H
#define MEMORANT_MODULELOADINTERFACE_H

#include <QtPlugin>

class QWidget;
struct Environment;
class ModuleTable;

// The contract between the host and every plug-in. The host passes the addresses of its own
// fields, so a plug-in always reads their current values and writes only the window field.
class ModuleLoadInterface
{
public:
    virtual ~ModuleLoadInterface() = default;
    // Creates the plug-in's window without a parent and stores it in *window.
    virtual bool createWindow(QWidget **window, Environment **environment, ModuleTable **table) = 0;
    // Restores the window when minimised, otherwise shows and activates it.
    virtual bool showWindow() = 0;
    // The settings dialog has saved the settings store: the plug-in takes up now the values it
    // follows. (A plug-in window with a signal settingsSaved() tells the host so; the host then
    // calls this of every plug-in it has loaded.)
    virtual void settingsSaved() = 0;
};

#define ModuleLoadInterface_iid "org.memorant.ModuleLoadInterface/2.0"
Q_DECLARE_INTERFACE(ModuleLoadInterface, ModuleLoadInterface_iid)

#endif
