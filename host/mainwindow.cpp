#include "mainwindow.h"

#include "accessiblefactory.h"
#include "messagebox.h"
#include "modulehandle.h"
#include "moduleloadinterface.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPluginLoader>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    AccessibleFactory::install();
    setWindowState(Qt::WindowMaximized);
    setMinimumSize(640, 480);
    workspace = new QMdiArea(this);
    setCentralWidget(workspace);
}

MainWindow::~MainWindow()
{
    closeModuleWindows();
}

void MainWindow::closeModuleWindows()
{
    delete workspace;
    workspace = nullptr;
}

bool MainWindow::openModule(QWidget **window, Environment **environment, ModuleTable **table,
                            const QString &path)
{
    // The file is looked for on every request, even when its window already exists.
    if (!QFile::exists(path)) {
        MessageBox box(nullptr);
        box.showError(tr("Не удалось загрузить файл ") + path + QLatin1Char('\n') +
                      tr("Обратитесь к программисту"));
        return false;
    }

    if (!*window) {
        auto handle = std::make_unique<ModuleHandle>();
        loadError.clear();
        // The value createWindow returns does not count: the window it left does.
        loadModule(handle.get(), window, environment, table, path);
        if (!handle->moduleInterface || !*window) {
            if (loadError.isEmpty())
                loadError = tr("Модуль не создал своё окно.");
            MessageBox box(nullptr);
            box.showError(tr("Не удалось загрузить файл ") + path + QLatin1Char('\n') + loadError +
                          QLatin1Char('\n') + tr("Обратитесь к программисту"));
            return false;
        }

        QWidget *createdWindow = *window;
        modules.insert(createdWindow, handle.get());
        handles.push_back(std::move(handle));
        // A plug-in that deletes its own window must not leave a dangling field behind.
        connect(createdWindow, &QObject::destroyed, this,
                [this, createdWindow, window] { forgetWindow(createdWindow, window); });
        // The plug-ins know nothing of each other: the one whose window saves the settings says
        // so by a signal of that name, and the host passes it on.
        if (createdWindow->metaObject()->indexOfSignal("settingsSaved()") >= 0)
            connect(createdWindow, SIGNAL(settingsSaved()), this, SLOT(relaySettingsSaved()));

        // The frame wraps the window at the size the plug-in gave it, or at its preferred size.
        const bool sized = createdWindow->testAttribute(Qt::WA_Resized);
        const QSize size = createdWindow->size();
        QMdiSubWindow *frame = workspace->addSubWindow(createdWindow);
        createdWindow->installEventFilter(this);
        // Closing a plug-in window hides it; the next request shows the same window again.
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        if (sized)
            frame->resize(size.grownBy(frame->contentsMargins()));
        else
            frame->adjustSize();

        const QRect area = workspace->geometry();
        const QRect box = frame->geometry();
        int x = (area.right() - area.left() + 1) / 2 - (box.right() - box.left() + 1) / 2;
        int y = (area.bottom() - area.top() + 1) / 2 - (box.bottom() - box.top() + 1) / 2;
        frame->move(qMax(x, 0), qMax(y, 0));
    }

    auto *frame = qobject_cast<QMdiSubWindow *>((*window)->parentWidget());
    QMdiSubWindow *below = workspace->activeSubWindow();
    if (frame && below && below != frame && below->isVisible() && !frame->isVisible())
        covered.insert(frame, {below, below->windowState()});
    if (ModuleHandle *handle = modules.value(*window))
        handle->moduleInterface->showWindow();
    if (frame)
        workspace->setActiveSubWindow(frame);
    return true;
}

void MainWindow::relaySettingsSaved()
{
    for (const auto &handle : handles)
        if (handle->moduleInterface)
            handle->moduleInterface->settingsSaved();
}

bool MainWindow::loadModule(ModuleHandle *handle, QWidget **window, Environment **environment,
                            ModuleTable **table, const QString &path)
{
    const QString file = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(path);
    QPluginLoader loader(file);
    QObject *root = loader.instance();
    if (!root) {
        loadError = loader.errorString();
        return false;
    }
    handle->moduleInterface = qobject_cast<ModuleLoadInterface *>(root);
    if (!handle->moduleInterface) {
        loadError =
            tr("Модуль не предоставляет интерфейс %1.").arg(QLatin1String(ModuleLoadInterface_iid));
        return false;
    }
    // The loader goes out of scope here; the library and its root object stay loaded.
    return handle->moduleInterface->createWindow(window, environment, table);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Closing a plug-in dialog (Escape, its own buttons) hides the dialog only; without this
    // an empty frame would stay in the workspace. Showing it again shows the frame by itself.
    if (event->type() == QEvent::HideToParent) {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && modules.contains(window)) {
            if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
                frame->hide();
                const Covered below = covered.take(frame);
                if (below.frame && below.frame->isVisible()) {
                    if (below.state.testFlag(Qt::WindowMaximized) && !below.frame->isMaximized())
                        below.frame->showMaximized();
                    workspace->setActiveSubWindow(below.frame);
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::forgetWindow(QWidget *destroyed, QWidget **window)
{
    modules.remove(destroyed);
    if (*window == destroyed)
        *window = nullptr;
}
