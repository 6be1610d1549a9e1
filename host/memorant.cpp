/*
 * Memorant is the program's main window on top of MainWindow. The constructor reads the settings
 * file into a shared Environment and sets the language, actions, menus, news thread, plug-in
 * tables, font and style from it. show() opens the word-drill plug-in maximised, then starts the
 * news thread, whose newsTested signal opens a News window. Each plug-in is opened through
 * openModule with the address of its own window field, the shared environment and its own table.
 * The destructor stops the news thread before the plug-in windows close, and frees the tables and
 * the environment only after that.
 */
#include "memorant.h"

#include "environment.h"
#include "environmentfile.h"
#include "helpbrowser.h"
#include "interfacelanguage.h"
#include "messagebox.h"
#include "moduletable.h"
#include "news.h"
#include "settingkeys.h"
#include "stylefactory.h"
#include "threadnews.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QMenuBar>
#include <QSettings>
#include <QStyle>
#include <QToolBar>

Memorant::Memorant(QWidget *parent) : MainWindow(parent)
{
    setWindowTitle(tr("Memorant"));
    QApplication::setWindowIcon(QIcon(QStringLiteral("../../resources/ico/myico_small.ico")));
    // This must come first: chooseLanguage, chooseFont and chooseStyle read the settings store it
    // creates, and ThreadNews takes the newsHost and newsPort it fills.
    loadEnvironment();
    chooseLanguage();
    createActions();
    createMenus();
    // The thread is only built here; show() starts it once the window is visible.
    threadNews = std::make_unique<ThreadNews>(environment, newsHost, newsPort);
    connect(threadNews.get(), &ThreadNews::newsTested, this, &Memorant::newsShow);
    settingsModuleTable = new ModuleTable;
    lexDrillModuleTable = new ModuleTable;
    chooseFont();
    chooseStyle();
}

Memorant::~Memorant()
{
    // The news thread may be waiting on the network: it stops within a moment, and what it
    // stored is on disk already.
    threadNews.reset();
    // Plug-in windows borrow the environment and the tables, so they go first.
    closeModuleWindows();
    delete settingsModuleTable;
    delete lexDrillModuleTable;
    delete environment;
}

void Memorant::loadEnvironment()
{
    environment = new Environment;

    // The path is relative to the working directory, not to the executable. A missing or
    // unreadable file leaves values empty, so every key below takes its fallback.
    QFile file(QStringLiteral("./settings"));
    QMap<QString, QString> values;
    if (file.open(QIODevice::ReadOnly))
        values = EnvironmentFile::read(&file);
    file.close();

    const QString mainDir = values.value(QStringLiteral("mainDir"));
    // Plug-in and translation paths are appended to mainDir with no separator, so a value given
    // here needs its trailing slash, as the default has.
    if (mainDir.trimmed().isEmpty())
        environment->mainDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../");
    else
        environment->mainDir = mainDir;

    const QString userName = values.value(QStringLiteral("userName"));
    if (userName.trimmed().isEmpty()) {
        MessageBox box(nullptr);
        box.showError(tr("Не определен пользователь\nОбратитесь к программисту"));
        // The fallback name also names the settings store below, so every run without a user name
        // shares one store.
        environment->userName = QStringLiteral("None");
    } else {
        environment->userName = userName;
    }

    const QString calc = values.value(QStringLiteral("calc"));
    if (calc.trimmed().isEmpty()) {
        MessageBox box(nullptr);
        box.showError(
            tr("Не определена комманда для запуска программы OOo calc\nОбратитесь к программисту"));
    } else {
        // Each "%_%" stands for a space, so "a%_%b" becomes "a b".
        environment->calc = QString(calc).replace(QStringLiteral("%_%"), QStringLiteral(" "));
    }

    const QString tempDirWine = values.value(QStringLiteral("tempDirWine"));
    if (!tempDirWine.trimmed().isEmpty())
        environment->tempDirWine = QString(tempDirWine).remove(QStringLiteral("NULL"));

    const auto [host, port] = EnvironmentFile::newsServer(values.value(QStringLiteral("newsHost")));
    newsHost = host;
    newsPort = port;

    // The user name is the application name of the store, so each user keeps separate settings;
    // the settings member points to the same object.
    environment->settings = new QSettings(QStringLiteral("Memorant"), environment->userName);
    settings = environment->settings;
}

void Memorant::createActions()
{
    actionSettings = new QAction(tr("&Настройки"), this);
    actionExit = new QAction(tr("&Выход"), this);
    actionLexDrill = new QAction(tr("&Учить слова"), this);
    actionHelp = new QAction(tr("Помощь"), this);
    actionAbout = new QAction(tr("О программе"), this);

    // Exit only asks the window to close, which runs the usual close handling.
    connect(actionExit, &QAction::triggered, this, &QWidget::close);
    connect(actionLexDrill, &QAction::triggered, this, &Memorant::doLexDrill);
    connect(actionSettings, &QAction::triggered, this, &Memorant::doSettings);
    connect(actionHelp, &QAction::triggered, this, &Memorant::doHelp);
    connect(actionAbout, &QAction::triggered, this, &Memorant::doAboutProgram);
}

void Memorant::createMenus()
{
    QMenu *menu = menuBar()->addMenu(tr("&Файл"));
    menu->addAction(actionExit);
    menu = menuBar()->addMenu(tr("&Упражнения"));
    menu->addAction(actionLexDrill);
    menu = menuBar()->addMenu(tr("&Сервис"));
    menu->addAction(actionSettings);
    menu = menuBar()->addMenu(tr("&Помощь"));
    menu->addAction(actionHelp);
    menu->addSeparator();
    menu->addAction(actionAbout);

    // Named as their menus, without the menus' accelerator marks, which a screen reader would
    // read out.
    addToolBar(tr("&Файл").remove(QLatin1Char('&')))->addAction(actionExit);
    addToolBar(tr("&Упражнения").remove(QLatin1Char('&')))->addAction(actionLexDrill);
}

void Memorant::chooseLanguage()
{
    // The translator is replaced only when the stored choice differs from the one main installed.
    // This path is built from mainDir, while main's path is built from the executable's folder.
    const QString code = InterfaceLanguage::resolve(SettingKeys::language.read(*settings));
    if (code != InterfaceLanguage::current())
        InterfaceLanguage::install(code, environment->mainDir + QStringLiteral("translations"));
    // The title was made before the store told the language.
    setWindowTitle(tr("Memorant"));
}

void Memorant::chooseFont()
{
    const int size = SettingKeys::fontSizeOf(*settings);
    // A stored 0 is replaced by the computed size, so the store holds an explicit size from then
    // on.
    if (SettingKeys::fontSize.read(*settings) == 0)
        SettingKeys::fontSize.write(*settings, size);
    QString family = SettingKeys::fontName.read(*settings).trimmed();
    if (family.isEmpty()) {
        // The preferred family is used only when it is installed.
        family = QFontDatabase::families().contains(SettingKeys::fontNamePreferred)
                     ? SettingKeys::fontNamePreferred
                     : SettingKeys::fontNameFallback;
        SettingKeys::fontName.write(*settings, family);
    }
    // The font is kept as a member for as long as the window exists.
    font = std::make_unique<QFont>(family, size, -1, false);
    QApplication::setFont(*font);
}

void Memorant::chooseStyle()
{
    const QString name = SettingKeys::styleName.read(*settings);
    // An unknown name keeps the default style; the application owns a style it is given.
    if (QStyle *style = StyleFactory::create(name))
        QApplication::setStyle(style);
}

void Memorant::show()
{
    // When loading fails, lexDrillWindow stays null, hence the check. When it succeeds, its parent
    // widget is the workspace frame, which is shown maximised.
    doLexDrill();
    if (lexDrillWindow)
        lexDrillWindow->parentWidget()->showMaximized();
    MainWindow::show();
    // The signal crosses threads, so newsShow runs on the GUI thread.
    threadNews->start(QThread::InheritPriority);
}

void Memorant::newsShow(QString textHtmlNews)
{
    auto *news = new News(textHtmlNews, environment, this);
    // Each signal makes a new News window, at least 85% of this window's height: 800 gives 680.
    news->setMinimumHeight(int(height() * 0.85));
    news->show();
}

void Memorant::doSettings()
{
    // The address of the window field lets openModule fill it on the first request and clear it if
    // the plug-in's window is destroyed.
    openModule(&settingsWindow, &environment, &settingsModuleTable,
               environment->mainDir + QStringLiteral("Forms/Settings/Settings.so"));
}

void Memorant::doLexDrill()
{
    openModule(&lexDrillWindow, &environment, &lexDrillModuleTable,
               environment->mainDir + QStringLiteral("Forms/lexDrill/lexDrill.so"));
}

void Memorant::doHelp()
{
    // The page in the language shown where there is one, and the Russian page otherwise.
    QString name = QStringLiteral("../../doc/help.html");
    const QString language = InterfaceLanguage::current();
    const QString translated = QStringLiteral("../../doc/help_%1.html").arg(language);
    // The first code is taken as the language of the untranslated page. For example, "en" looks
    // for "../../doc/help_en.html", relative to the working directory.
    if (language != InterfaceLanguage::codes().constFirst() && QFileInfo::exists(translated))
        name = translated;
    const QString page = QDir::cleanPath(QDir::current().absoluteFilePath(name));
    // A window of the program's own, which needs no web browser on the machine.
    if (!helpWindow) {
        // The window is made once, so its base folder is the folder of the first page opened. The
        // Qt::Window flag makes this child its own top-level window.
        helpWindow = new HelpBrowser(QFileInfo(page).path(), this);
        helpWindow->setObjectName(QStringLiteral("helpWindow"));
        helpWindow->setWindowFlag(Qt::Window);
        helpWindow->setWindowTitle(tr("Помощь"));
        // For example, a 1200×900 main window gives 800×675, never less than 640×480.
        helpWindow->resize(qMax(640, width() * 2 / 3), qMax(480, height() * 3 / 4));
    }
    if (!helpWindow->open(page)) {
        MessageBox box(this);
        // On failure the window stays as it was, and the message shows the page and the browser's
        // own problem text.
        box.showError(tr("Не удалось открыть справку ") + page + QStringLiteral(": ") +
                      helpWindow->problem());
        return;
    }
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
}

void Memorant::doAboutProgram()
{
    MessageBox box(this);
    box.setTextFormat(Qt::RichText);
    // MEMORANT_VERSION must be defined at build time for this line to compile.
    box.showMessage(tr("О программе"),
                    tr("<h3>Memorant %1</h3>"
                       "<p>Программа для запоминания иностранных слов: выбор перевода из пяти, "
                       "вспоминание с проверкой и набор всех переводов слова.</p>"
                       "<p>© 2026 Команда Memorant</p>"
                       "<p>Сайт программы: <a href=\"https://memorant.example.org/\">"
                       "memorant.example.org</a><br>"
                       "Поддержка: <a href=\"mailto:support@memorant.example.org\">"
                       "support@memorant.example.org</a></p>")
                        .arg(QStringLiteral(MEMORANT_VERSION)));
}
