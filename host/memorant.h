#ifndef MEMORANT_MEMORANT_H
#define MEMORANT_MEMORANT_H

#include "mainwindow.h"

#include <QString>

#include <memory>

class HelpBrowser;
class QAction;
class QFont;
class QSettings;
class ThreadNews;

// The host's main window: menus, tool bars, the application font and style, and the two plug-ins.
class Memorant : public MainWindow
{
    Q_OBJECT

public:
    explicit Memorant(QWidget *parent = nullptr);
    ~Memorant() override;

    // Reads "./settings" into a new Environment record and opens the user's settings store.
    void loadEnvironment();

public Q_SLOTS:
    // Opens the trainer, shows the window maximised, then starts the background work.
    void show();
    void newsShow(QString textHtmlNews);
    void doSettings();
    void doLexDrill();
    void doHelp();
    void doAboutProgram();

public:
    std::unique_ptr<QFont> font;
    QAction *actionSettings;
    QAction *actionExit;
    QAction *actionLexDrill;
    QAction *actionHelp;
    QAction *actionAbout;
    // Plug-ins receive the addresses of the next five fields and read them through those.
    QWidget *settingsWindow = nullptr;
    QWidget *lexDrillWindow = nullptr;
    ModuleTable *settingsModuleTable = nullptr;
    ModuleTable *lexDrillModuleTable = nullptr;
    Environment *environment = nullptr;
    QSettings *settings = nullptr;
    std::unique_ptr<ThreadNews> threadNews;
    // Where the news come from; kept beside the environment record, whose layout is fixed.
    QString newsHost;
    quint16 newsPort = 80;
    // The help pages, made at the first request and kept.
    HelpBrowser *helpWindow = nullptr;

private:
    void createActions();
    void createMenus();
    // The catalogues of the language chosen in the settings, before any menu is made.
    void chooseLanguage();
    void chooseFont();
    void chooseStyle();
};

#endif
