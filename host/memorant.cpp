#include "memorant.h"

#include "environment.h"
#include "icestyle.h"
#include "messagebox.h"
#include "moduletable.h"
#include "news.h"
#include "norwegianwoodstyle.h"
#include "threadnews.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QMenuBar>
#include <QSettings>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QUrl>

Memorant::Memorant(QWidget *parent) : MainWindow(parent)
{
    setWindowTitle(tr("Memorant"));
    QApplication::setWindowIcon(QIcon(QStringLiteral("../../resources/ico/myico_small.ico")));
    loadEnvironment();
    createActions();
    createMenus();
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

QMap<QString, QString> Memorant::readEnvironment(QIODevice *file)
{
    static const QStringList known = {QStringLiteral("mainDir"), QStringLiteral("userName"),
                                      QStringLiteral("calc"), QStringLiteral("tempDirWine"),
                                      QStringLiteral("newsHost")};
    // No known key is longer than this: a longer key is an unknown one and need not be kept.
    constexpr qsizetype keyLimit = 16;

    // Tokens are separated by any white space and alternate key and value, whatever the lines.
    // The text is in the system's encoding unless it starts with a byte order mark. It is read
    // a piece at a time, and only the values of known keys are kept, so that a huge or hostile
    // file costs neither memory nor time.
    QMap<QString, QString> values;
    QByteArray chunk = file->read(64 * 1024);
    QStringDecoder decoder(
        QStringConverter::encodingForData(chunk).value_or(QStringConverter::System));
    QString key;
    QString token;
    bool inToken = false;
    bool readingKey = true;
    bool keep = true;
    const auto endToken = [&] {
        if (readingKey) {
            key = token;
            keep = known.contains(key);
        } else if (keep) {
            values.insert(key, token);
        }
        token.clear();
        readingKey = !readingKey;
    };
    while (!chunk.isEmpty()) {
        const QString text = decoder.decode(chunk);
        for (const QChar c : text) {
            if (c.isSpace()) {
                if (inToken)
                    endToken();
                inToken = false;
                continue;
            }
            inToken = true;
            if (readingKey ? token.size() <= keyLimit : keep)
                token.append(c);
        }
        chunk = file->read(64 * 1024);
    }
    if (inToken)
        endToken();
    // A key left without a value gets an empty one.
    if (!readingKey && keep)
        values.insert(key, QString());
    return values;
}

void Memorant::loadEnvironment()
{
    environment = new Environment;

    QFile file(QStringLiteral("./settings"));
    QMap<QString, QString> values;
    if (file.open(QIODevice::ReadOnly))
        values = readEnvironment(&file);
    file.close();

    const QString mainDir = values.value(QStringLiteral("mainDir"));
    if (mainDir.trimmed().isEmpty())
        environment->mainDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../");
    else
        environment->mainDir = mainDir;

    const QString userName = values.value(QStringLiteral("userName"));
    if (userName.trimmed().isEmpty()) {
        QMessageBox::critical(nullptr, tr("Ошибка"),
                              tr("Не определен пользователь\nОбратитесь к программисту"));
        environment->userName = QStringLiteral("None");
    } else {
        environment->userName = userName;
    }

    const QString calc = values.value(QStringLiteral("calc"));
    if (calc.trimmed().isEmpty()) {
        QMessageBox::critical(
            nullptr, tr("Ошибка"),
            tr("Не определена комманда для запуска программы OOo calc\nОбратитесь к программисту"));
    } else {
        environment->calc = QString(calc).replace(QStringLiteral("%_%"), QStringLiteral(" "));
    }

    const QString tempDirWine = values.value(QStringLiteral("tempDirWine"));
    if (!tempDirWine.trimmed().isEmpty())
        environment->tempDirWine = QString(tempDirWine).remove(QStringLiteral("NULL"));

    const auto [host, port] = newsServer(values.value(QStringLiteral("newsHost")));
    newsHost = host;
    newsPort = port;

    environment->settings = new QSettings(QStringLiteral("Memorant"), environment->userName);
    settings = environment->settings;
}

std::pair<QString, quint16> Memorant::newsServer(const QString &value)
{
    // Without a setting the news go nowhere: the name cannot resolve.
    const QString text = value.trimmed();
    if (text.isEmpty())
        return {QStringLiteral("news.memorant.invalid"), 80};
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return {text, 80};
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    return {text.left(colon), quint16(ok && port > 0 && port <= 65535 ? port : 80)};
}

void Memorant::createActions()
{
    actionSettings = new QAction(tr("&Настройки"), this);
    actionExit = new QAction(tr("&Выход"), this);
    actionLexDrill = new QAction(tr("&Учить слова"), this);
    actionHelp = new QAction(tr("Помощь"), this);
    actionAbout = new QAction(tr("О программе"), this);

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

    addToolBar(tr("&Файл"))->addAction(actionExit);
    addToolBar(tr("&Упражнения"))->addAction(actionLexDrill);
}

void Memorant::chooseFont()
{
    int size = settings->value(QStringLiteral("fontSize"), 0).toInt();
    if (size == 0) {
        size = 14;
        settings->setValue(QStringLiteral("fontSize"), size);
    }
    QString family = settings->value(QStringLiteral("fontName"), QString()).toString().trimmed();
    if (family.isEmpty()) {
        family = QFontDatabase::families().contains(QStringLiteral("Comic Sans MS"))
                     ? QStringLiteral("Comic Sans MS")
                     : QStringLiteral("DejaVu Serif");
        settings->setValue(QStringLiteral("fontName"), family);
    }
    font = std::make_unique<QFont>(family, size, -1, false);
    QApplication::setFont(*font);
}

void Memorant::chooseStyle()
{
    const QString name =
        settings->value(QStringLiteral("styleName"), QStringLiteral("Plastique")).toString();
    QStyle *style = paintedStyle(name);
    if (!style)
        style = QStyleFactory::create(name);
    // An unknown name keeps the default style; the application owns a style it is given.
    if (style)
        QApplication::setStyle(style);
}

QStyle *Memorant::paintedStyle(const QString &name)
{
    // Our own styles answer to their exact names only.
    if (name == QLatin1String("NorwegianWood"))
        return new NorwegianWoodStyle;
    if (name == QLatin1String("Ice"))
        return new iceStyle;
    return nullptr;
}

void Memorant::show()
{
    doLexDrill();
    if (lexDrillWindow)
        lexDrillWindow->parentWidget()->showMaximized();
    MainWindow::show();
    threadNews->start(QThread::InheritPriority);
}

void Memorant::newsShow(QString textHtmlNews)
{
    auto *news = new News(textHtmlNews, environment, this);
    news->setMinimumHeight(int(height() * 0.85));
    news->show();
}

void Memorant::doSettings()
{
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
    // The desktop does not resolve relative file URLs reliably, so hand it an absolute one.
    const QString page = QDir::current().absoluteFilePath(QStringLiteral("../../doc/help.html"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(page)));
}

void Memorant::doAboutProgram()
{
    MessageBox box(this);
    box.showMessage(tr("О программе"),
                    tr("<h3>Memorant 1.0</h3>"
                       "<p>Программа для запоминания иностранных слов: выбор перевода из пяти, "
                       "вспоминание с проверкой и набор всех переводов слова.</p>"
                       "<p>© 2026 Команда Memorant</p>"
                       "<p>Сайт программы: <a href=\"https://memorant.example.org/\">"
                       "memorant.example.org</a><br>"
                       "Поддержка: <a href=\"mailto:support@memorant.example.org\">"
                       "support@memorant.example.org</a></p>"));
}
