/*
 * Tests how the main window loads module plug-ins from its host tree and shows their windows in
 * the MDI workspace. Most tests copy a prebuilt test plug-in to the trainer's relative path under
 * tree.root(). They get its root object with testModule() before the host loads the same file, so
 * the test can set properties that steer the plug-in and read back counters and the addresses it
 * was given. A window is then shown with shownWindow(), a ModalAnswerer catches error boxes, and
 * doLexDrill, doSettings or openModule is called. The checks cover the error text, the fields the
 * host keeps and where the sub-window is placed.
 */
#include "environment.h"
#include "hosttree.h"
#include "memorant.h"
#include "modalanswerer.h"
#include "modulehandle.h"
#include "moduleloadinterface.h"
#include "testmain.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPluginLoader>
#include <QtTest>

#include <memory>

// As in the other host tests, each _data slot supplies rows to the slot whose name it extends.
class TestModuleLoading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFile_data();
    void missingFile();
    void firstOpen_data();
    void firstOpen();
    void secondOpenRaisesTheSameWindow();
    void fileRemovedAfterLoading();
    void brokenPlugins_data();
    void brokenPlugins();
};

namespace {
// Relative to the tree root; the host is expected to open the trainer at tree.root() followed by
// this path.
const QString trainerPath = QStringLiteral("Forms/lexDrill/lexDrill.so");

// Path of a prebuilt library in the test plug-in folder, chosen by name, such as testmodule,
// notaplugin or wrongmodule.
QString plugin(const char *name)
{
    return QStringLiteral(MEMORANT_TEST_PLUGIN_DIR "/") + QLatin1String(name) +
           QStringLiteral(".so");
}

// The root object of the stand-in plug-in at path; the host's loader gets the same object.
QObject *testModule(const QString &path)
{
    // The temporary loader is destroyed at once, but the QPluginLoader destructor does not unload
    // the library, so the returned object stays valid; null means the file could not be loaded as
    // a plug-in.
    return QPluginLoader(path).instance();
}

// A main window shown on the screen, so that the workspace has its real size.
std::unique_ptr<Memorant> shownWindow()
{
    // QWidget::show skips the window's own show(), which would try to open the trainer by itself.
    auto window = std::make_unique<Memorant>();
    window->QWidget::show();
    // Null when the window is not exposed in time; callers then fail on QVERIFY(window).
    if (!QTest::qWaitForWindowExposed(window.get(), windowTimeoutMs))
        return nullptr;
    return window;
}

// The box text for a module file that is missing: the fixed prefix, the full path, and the advice
// on a second line.
QString errorText(const QString &path)
{
    return QStringLiteral("Не удалось загрузить файл ") + path +
           QStringLiteral("\nОбратитесь к программисту");
}
} // namespace

void TestModuleLoading::missingFile_data()
{
    // trainer picks doLexDrill, otherwise doSettings; relative is the module path each of them
    // tries.
    QTest::addColumn<bool>("trainer");
    QTest::addColumn<QString>("relative");
    QTest::addRow("trainer") << true << trainerPath;
    QTest::addRow("settings") << false << QStringLiteral("Forms/Settings/Settings.so");
}

void TestModuleLoading::missingFile()
{
    QFETCH(bool, trainer);
    QFETCH(QString, relative);
    HostTree tree;
    Memorant window;
    ModalAnswerer answerer;
    // Neither module file exists in the tree, so each call must stop at an error box.
    if (trainer)
        window.doLexDrill();
    else
        window.doSettings();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Ошибка"));
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
    // The full path that was tried, starting with mainDir.
    QCOMPARE(answerer.seen[0].text, errorText(tree.root() + relative));
    // A failed open leaves both module window pointers null and records no module.
    QVERIFY(!window.lexDrillWindow && !window.settingsWindow);
    QVERIFY(window.modules.isEmpty());
}

void TestModuleLoading::firstOpen_data()
{
    // size is the window size the plug-in is told to create; fits tells whether the framed window
    // fits the workspace and must be centred, or else be put at the top left corner.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QString>("mode"); // for the stand-in plug-in
    QTest::addRow("smaller than the workspace: centred") << QSize(200, 100) << true << QString();
    // With 201 by 97 the halves are truncated, and the expected position below uses the same
    // integer division.
    QTest::addRow("odd sizes: halves truncated") << QSize(201, 97) << true << QString();
    QTest::addRow("larger than the workspace: at the corner")
        << QSize(3000, 2000) << false << QString();
    // The host goes by the window, not by what createWindow returns.
    QTest::addRow("createWindow makes a window but returns false")
        << QSize(200, 100) << true << QStringLiteral("false with window");
}

void TestModuleLoading::firstOpen()
{
    QFETCH(QSize, size);
    QFETCH(bool, fits);
    QFETCH(QString, mode);
    HostTree tree;
    // copyFile returns the absolute path of the copy, which both testModule and the host load.
    const QString path = tree.copyFile(plugin("testmodule"), trainerPath);
    QObject *module = testModule(path);
    QVERIFY(module);
    // Set on the shared root object before the host opens the file, so the first open already sees
    // these values.
    module->setProperty("windowSize", size);
    module->setProperty("mode", mode);

    auto window = shownWindow();
    QVERIFY(window);
    // Created only after the window is shown, so only boxes raised by the open count, and there
    // must be none.
    ModalAnswerer answerer;
    window->doLexDrill();
    QVERIFY(answerer.seen.isEmpty());

    // The first open makes exactly one createWindow call and one show call.
    QCOMPARE(module->property("createCount").toInt(), 1);
    QCOMPARE(module->property("showCount").toInt(), 1);
    // The plug-in gets the addresses of the host's own fields.
    QCOMPARE(module->property("windowAddress").value<quintptr>(),
             quintptr(&window->lexDrillWindow));
    QCOMPARE(module->property("environmentAddress").value<quintptr>(),
             quintptr(&window->environment));
    QCOMPARE(module->property("tableAddress").value<quintptr>(),
             quintptr(&window->lexDrillModuleTable));

    QWidget *created = module->property("window").value<QWidget *>();
    QVERIFY(created);
    QCOMPARE(window->lexDrillWindow, created);
    QVERIFY(window->modules.contains(created));
    // The host's record for the window keeps the same interface pointer the test got from the root
    // object.
    QCOMPARE(window->modules.value(created)->moduleInterface,
             qobject_cast<ModuleLoadInterface *>(module));

    // The host wraps the plug-in's window in an MDI frame, which must be the only and active
    // sub-window.
    auto *frame = qobject_cast<QMdiSubWindow *>(created->parentWidget());
    QVERIFY(frame);
    QCOMPARE(window->workspace->subWindowList(), QList<QMdiSubWindow *>{frame});
    QCOMPARE(window->workspace->activeSubWindow(), frame);
    QVERIFY(created->isVisible());

    // The frame wraps the window at the size the plug-in gave it.
    QCOMPARE(created->size(), size);
    const QSize area = window->workspace->size();
    if (fits) {
        // Centring uses the frame's size, decorations included: with a workspace 800 wide and a
        // frame 211 wide, x is 400 - 105 = 295.
        QCOMPARE(frame->pos(), QPoint(area.width() / 2 - frame->width() / 2,
                                      area.height() / 2 - frame->height() / 2));
        // A fitting frame must also lie strictly inside the workspace, away from the corner.
        QVERIFY(frame->x() > 0 && frame->y() > 0);
    } else {
        // A frame larger than the workspace goes to the corner instead of the negative position
        // the centring formula would give.
        QCOMPARE(frame->pos(), QPoint(0, 0));
    }
}

void TestModuleLoading::secondOpenRaisesTheSameWindow()
{
    HostTree tree;
    QObject *module = testModule(tree.copyFile(plugin("testmodule"), trainerPath));
    QVERIFY(module);
    auto window = shownWindow();
    QVERIFY(window);
    window->doLexDrill();
    // A QPointer, so the checks below can tell whether closing the frame deleted the window.
    QPointer<QWidget> created = window->lexDrillWindow;
    auto *frame = qobject_cast<QMdiSubWindow *>(created->parentWidget());
    // Moved to a known place before closing, to show that the second open does not centre it
    // again.
    frame->move(7, 9);
    frame->close();
    QVERIFY(created);
    QVERIFY(!created->isVisible());

    // The second open goes through the menu action rather than doLexDrill.
    window->actionLexDrill->trigger();
    // The plug-in is asked to show again but not to create, and the same window and frame come
    // back visible, active and where they were left.
    QCOMPARE(module->property("createCount").toInt(), 1);
    QCOMPARE(module->property("showCount").toInt(), 2);
    QCOMPARE(window->lexDrillWindow, created.data());
    QCOMPARE(window->workspace->subWindowList().size(), 1);
    QVERIFY(created->isVisible());
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->pos(), QPoint(7, 9));
    QCOMPARE(window->workspace->activeSubWindow(), frame);
}

void TestModuleLoading::fileRemovedAfterLoading()
{
    HostTree tree;
    const QString path = tree.copyFile(plugin("testmodule"), trainerPath);
    QObject *module = testModule(path);
    QVERIFY(module);
    auto window = shownWindow();
    QVERIFY(window);
    window->doLexDrill();
    QWidget *created = window->lexDrillWindow;
    // The frame is closed first, so its visibility afterwards tells whether the second request
    // raised the window.
    created->parentWidget()->close();

    // The file is removed while the library it held stays loaded.
    QVERIFY(QFile::remove(path));
    ModalAnswerer answerer;
    window->doLexDrill();
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].text, errorText(path));
    // The existence check comes first: the loaded window is not raised.
    QCOMPARE(module->property("showCount").toInt(), 1);
    QVERIFY(!created->isVisible());
    QCOMPARE(window->lexDrillWindow, created);
}

void TestModuleLoading::brokenPlugins_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("mode"); // for the stand-in plug-in

    // mode matters only for the testmodule rows, where it sets how createWindow fails.
    QTest::addRow("a folder") << "folder"
                              << "";
    QTest::addRow("an empty file") << "empty"
                                   << "";
    QTest::addRow("a text file") << "text"
                                 << "";
    QTest::addRow("a library without plug-in data") << "notaplugin"
                                                    << "";
    QTest::addRow("a plug-in of another interface") << "wrongmodule"
                                                    << "";
    QTest::addRow("createWindow returns false") << "testmodule"
                                                << "false";
    QTest::addRow("createWindow leaves the window null") << "testmodule"
                                                         << "null";
}

void TestModuleLoading::brokenPlugins()
{
    QFETCH(QString, kind);
    QFETCH(QString, mode);

    HostTree tree;
    // The host is asked to open this path for every kind, whether a folder, a file with the wrong
    // content or a library stands there.
    const QString path = tree.root() + trainerPath;
    QObject *module = nullptr;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("empty")) {
        tree.addFile(trainerPath, QByteArray());
    } else if (kind == QLatin1String("text")) {
        tree.addFile(trainerPath, "This is not a library.\n");
    } else {
        // Copied from the test plug-in folder under the row's kind: a library that is not a
        // plug-in, a plug-in of another interface, or the test plug-in.
        tree.copyFile(plugin(kind.toLatin1().constData()), trainerPath);
        if (kind == QLatin1String("testmodule")) {
            module = testModule(path);
            QVERIFY(module);
            module->setProperty("mode", mode);
        }
    }

    auto window = shownWindow();
    QVERIFY(window);
    ModalAnswerer answerer;
    // openModule is called directly, with the same field addresses that firstOpen checks, so its
    // false result can be tested.
    QVERIFY(!window->openModule(&window->lexDrillWindow, &window->environment,
                                &window->lexDrillModuleTable, path));
    QCOMPARE(answerer.seen.size(), 1);
    const ModalAnswerer::Seen &box = answerer.seen[0];
    QCOMPARE(box.title, QStringLiteral("Ошибка"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Не удалось загрузить файл ") + path + '\n'),
             qPrintable(box.text));
    QVERIFY(box.text.endsWith(QStringLiteral("\nОбратитесь к программисту")));
    // Between the two there is a reason.
    QVERIFY(box.text.count(QLatin1Char('\n')) >= 2);

    // A failed open keeps nothing: no window pointer, no module record, no sub-window.
    QVERIFY(!window->lexDrillWindow);
    QVERIFY(window->modules.isEmpty());
    QVERIFY(window->workspace->subWindowList().isEmpty());

    if (module) {
        // A failing createWindow must not be followed by a show call.
        QCOMPARE(module->property("showCount").toInt(), 0);
        // A later request tries again.
        module->setProperty("mode", QString());
        QVERIFY(window->openModule(&window->lexDrillWindow, &window->environment,
                                   &window->lexDrillModuleTable, path));
        QVERIFY(window->lexDrillWindow);
        // createCount 2 shows the failure was not remembered: the plug-in was asked to create
        // again.
        QCOMPARE(module->property("createCount").toInt(), 2);
        QCOMPARE(module->property("showCount").toInt(), 1);
    }
}

MEMORANT_TEST_MAIN(TestModuleLoading)
#include "tst_moduleloading.moc"
