#ifndef MEMORANT_TESTS_TESTMODULE_H
#define MEMORANT_TESTS_TESTMODULE_H

#include "moduleloadinterface.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

// A stand-in plug-in that records what the host asks of it. The test sets "mode" to make it
// misbehave: "false" (no window, returns false), "null" (no window, returns true) or
// "false with window" (a window, but returns false).
class TestModule : public QObject, public ModuleLoadInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ModuleLoadInterface_iid)
    Q_INTERFACES(ModuleLoadInterface)
    Q_PROPERTY(int createCount MEMBER createCount)
    Q_PROPERTY(int showCount MEMBER showCount)
    Q_PROPERTY(int settingsSavedCount MEMBER settingsSavedCount)
    Q_PROPERTY(QSize windowSize MEMBER windowSize)
    Q_PROPERTY(QString mode MEMBER mode)
    Q_PROPERTY(quintptr windowAddress MEMBER windowAddress)
    Q_PROPERTY(quintptr environmentAddress MEMBER environmentAddress)
    Q_PROPERTY(quintptr tableAddress MEMBER tableAddress)
    Q_PROPERTY(QWidget *window READ currentWindow)

public:
    bool createWindow(QWidget **window, Environment **environment, ModuleTable **table) override;
    bool showWindow() override;
    void settingsSaved() override { ++settingsSavedCount; }
    QWidget *currentWindow() const { return window; }

private:
    int createCount = 0;
    int showCount = 0;
    int settingsSavedCount = 0;
    QSize windowSize{200, 100};
    QString mode;
    quintptr windowAddress = 0;
    quintptr environmentAddress = 0;
    quintptr tableAddress = 0;
    QPointer<QWidget> window;
};

#endif
