/*
 * Loads the staged lexDrill plug-in the way the host does and checks that it yields a single root
 * object implementing ModuleLoadInterface, then exercises createWindow and showWindow.
 * initTestCase loads it once and fills the Environment with a temporary main directory ending in a
 * slash and an INI settings file. Each test creates its own window, which cleanup deletes so the
 * next test starts without one.
 */
#include "environment.h"
#include "moduleloadinterface.h"
#include "moduletable.h"
#include "testmain.h"

#include <QPluginLoader>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The real plug-in file from the staged tree, loaded as the host loads it.
class TestModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void oneRootObject();
    void createWindow();
    void showWindowRestoresAMinimisedWindow();
    void showWindowShowsAHiddenWindow();

private:
    QObject *root = nullptr;
    ModuleLoadInterface *module = nullptr;
    QTemporaryDir home;
    Environment environment;
    // createWindow takes pointers to pointers, so these fields supply addresses that stay valid
    // for the whole test case.
    Environment *environmentPointer = &environment;
    ModuleTable table;
    ModuleTable *tablePointer = &table;
    // The trainer window of the running test function; each makes its own.
    QWidget *window = nullptr;
};

void TestModule::initTestCase()
{
    QPluginLoader loader(QStringLiteral(MEMORANT_STAGE_DIR "/Forms/lexDrill/lexDrill.so"));
    root = loader.instance();
    QVERIFY2(root, qPrintable(loader.errorString()));
    module = qobject_cast<ModuleLoadInterface *>(root);
    QVERIFY(module);
    environment.mainDir = home.path() + QLatin1Char('/');
    environment.settings =
        new QSettings(home.path() + QStringLiteral("/s.ini"), QSettings::IniFormat);
}

void TestModule::cleanup()
{
    delete window;
    window = nullptr;
}

void TestModule::oneRootObject()
{
    QCOMPARE(root->metaObject()->className(), "Module");
    // A second loader for the same file must return the same root instance rather than a new
    // object.
    QCOMPARE(
        QPluginLoader(QStringLiteral(MEMORANT_STAGE_DIR "/Forms/lexDrill/lexDrill.so")).instance(),
        root);
    // Casting by the interface IID must give the same address that qobject_cast returned.
    QCOMPARE(root->qt_metacast(ModuleLoadInterface_iid), static_cast<void *>(module));
    QCOMPARE(root->qt_metacast("Module"), static_cast<void *>(root));
    QCOMPARE(QPluginLoader(QStringLiteral(MEMORANT_STAGE_DIR "/Forms/lexDrill/lexDrill.so"))
                 .metaData()
                 .value(QStringLiteral("IID"))
                 .toString(),
             QStringLiteral(ModuleLoadInterface_iid));
}

void TestModule::createWindow()
{
    QVERIFY(module->createWindow(&window, &environmentPointer, &tablePointer));
    QVERIFY(window);
    QCOMPARE(window->metaObject()->className(), "LexDrill");
    // No parent means nothing else owns the window, which is why cleanup deletes it.
    QVERIFY(!window->parent());
    QCOMPARE(window->windowTitle(), QStringLiteral("Учить слова"));
}

void TestModule::showWindowRestoresAMinimisedWindow()
{
    QVERIFY(module->createWindow(&window, &environmentPointer, &tablePointer));
    QVERIFY(window);
    window->showMinimized();
    QVERIFY(window->isMinimized());
    // showWindow takes no window, so the module must act on the one it made in createWindow.
    QVERIFY(module->showWindow());
    QVERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());
}

void TestModule::showWindowShowsAHiddenWindow()
{
    QVERIFY(module->createWindow(&window, &environmentPointer, &tablePointer));
    QVERIFY(window);
    window->move(40, 30);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, windowTimeoutMs));
    // The position is read after exposure because the window manager may shift the requested
    // 40,30.
    const QPoint place = window->pos();
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(module->showWindow());
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos(), place);
    QVERIFY(QTest::qWaitForWindowActive(window, windowTimeoutMs));
}

MEMORANT_TEST_MAIN(TestModule)
#include "tst_module.moc"
