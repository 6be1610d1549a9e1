#ifndef MEMORANT_MAINWINDOW_H
#define MEMORANT_MAINWINDOW_H

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
struct Environment;
struct ModuleHandle;
class ModuleTable;

// The frame that plug-in windows live in: a maximised main window around a multi-document area.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens the plug-in at path on the first request and raises its window on every request.
    // Returns false when the file is missing or could not give a window.
    bool openModule(QWidget **window, Environment **environment, ModuleTable **table,
                    const QString &path);
    // Loads the library, finds its module interface and lets it create its window. Returns what
    // createWindow returned, or false when there was nothing to call.
    bool loadModule(ModuleHandle *handle, QWidget **window, Environment **environment,
                    ModuleTable **table, const QString &path);

    QMdiArea *workspace;
    QHash<QWidget *, ModuleHandle *> modules;

protected:
    // Closes the plug-in windows now, while the objects they borrow still exist.
    void closeModuleWindows();
    // A plug-in window that hides itself takes its frame along, and the window it covered comes
    // back as it was.
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // A plug-in window has saved the settings: every plug-in loaded takes them up.
    void relaySettingsSaved();

private:
    void forgetWindow(QWidget *destroyed, QWidget **window);

    std::vector<std::unique_ptr<ModuleHandle>> handles;
    QString loadError;
    // The frame that was active when a plug-in's frame was shown, and its state then: the
    // workspace maximises a frame shown over a maximised one and restores the one below, which
    // must come back maximised when the frame above goes.
    struct Covered
    {
        QPointer<QMdiSubWindow> frame;
        Qt::WindowStates state;
    };
    QHash<QMdiSubWindow *, Covered> covered;
};

#endif
