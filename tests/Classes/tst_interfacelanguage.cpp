/*
 * Checks how the interface language is resolved from a stored choice and a desktop locale, and
 * what QCoreApplication::translate returns after InterfaceLanguage::install loads catalogues from
 * a folder. The program's source texts are Russian, so Russian means the sources plus the
 * toolkit's Russian texts, while English needs the program's memorant_en.qm. A folder with no
 * catalogue, or with junk or a cut file, must leave the Russian sources showing. cleanup
 * reinstalls Russian after every test function, so each one starts from the state
 * testsRunOnARussianDesktop expects.
 */
#include "interfacelanguage.h"
#include "testmain.h"

#include <QCoreApplication>
#include <QtTest>

class TestInterfaceLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void choice_data();
    void choice();
    void testsRunOnARussianDesktop();
    void catalogues_data();
    void catalogues();
    void switchingBackLeavesTheSources();

private:
    // Each folder gets a memorant_en.qm in initTestCase and lives as long as the test object, so
    // data rows can point at it.
    QTemporaryDir junk;
    QTemporaryDir truncated;
};

namespace {
const QString catalogueFolder = QStringLiteral(MEMORANT_STAGE_DIR "/translations");

QString translated(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}
} // namespace

void TestInterfaceLanguage::initTestCase()
{
    const auto write = [](const QTemporaryDir &dir, const QByteArray &bytes) {
        QFile file(dir.filePath(QStringLiteral("memorant_en.qm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Three hundred bytes of one letter carry no catalogue header, so loading must refuse the
    // file.
    write(junk, QByteArray(300, 'x'));
    // The catalogue's magic number, then a block that claims far more than the file holds.
    write(truncated, QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd42ffffffff") +
                         QByteArray(40, '\xff'));
}

void TestInterfaceLanguage::cleanup()
{
    // Without this reset, a row that installs English would leave later functions, including the
    // one that expects Russian, reading English.
    InterfaceLanguage::install(QStringLiteral("ru"), catalogueFolder);
}

void TestInterfaceLanguage::choice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QLocale>("desktop");
    QTest::addColumn<QString>("language");

    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Only a Russian desktop maps "system" to ru; German, English, Ukrainian and the C locale all
    // get English.
    QTest::addRow("system on a Russian desktop") << "system" << russian << "ru";
    QTest::addRow("system on a German desktop") << "system" << german << "en";
    QTest::addRow("system on an English desktop")
        << "system" << QLocale(QLocale::English, QLocale::UnitedKingdom) << "en";
    QTest::addRow("system on a Ukrainian desktop")
        << "system" << QLocale(QLocale::Ukrainian, QLocale::Ukraine) << "en";
    QTest::addRow("system on a C locale desktop") << "system" << QLocale::c() << "en";
    QTest::addRow("nothing stored follows the desktop") << "" << russian << "ru";
    QTest::addRow("English chosen on a Russian desktop") << "en" << russian << "en";
    QTest::addRow("Russian chosen on a German desktop") << "ru" << german << "ru";
    // A stored code that resolve does not offer falls back to the desktop, here giving ru.
    QTest::addRow("a language this version lacks follows the desktop") << "de" << russian << "ru";
    // Matching is case-sensitive, so "EN" counts as unknown and the Russian desktop wins.
    QTest::addRow("codes are exact") << "EN" << russian << "ru";
}

void TestInterfaceLanguage::choice()
{
    QFETCH(QString, stored);
    QFETCH(QLocale, desktop);
    QFETCH(QString, language);
    QCOMPARE(InterfaceLanguage::resolve(stored, desktop), language);
}

void TestInterfaceLanguage::testsRunOnARussianDesktop()
{
    // With no desktop given, resolve must still yield ru, so this passes only where the
    // environment resolves to Russian and the toolkit's Russian texts are loaded at start.
    QCOMPARE(InterfaceLanguage::resolve(QStringLiteral("system")), QStringLiteral("ru"));
    QCOMPARE(InterfaceLanguage::current(), QStringLiteral("ru"));
    QCOMPARE(translated("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
}

void TestInterfaceLanguage::catalogues_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("cancel");

    QTest::addRow("Russian: the sources and the toolkit's Russian")
        << "ru" << catalogueFolder << "&Файл"
        << "Отмена";
    QTest::addRow("English: the program's catalogue and the toolkit's own texts")
        << "en" << catalogueFolder << "&File"
        << "Cancel";
    QTest::addRow("English without its catalogue: the sources")
        << "en" << QStringLiteral("/nonexistent") << "&Файл"
        << "Cancel";
    QTest::addRow("English with a catalogue of junk: the sources") << "en" << junk.path() << "&Файл"
                                                                   << "Cancel";
    QTest::addRow("English with a cut catalogue: the sources")
        << "en" << truncated.path() << "&Файл"
        << "Cancel";
}

void TestInterfaceLanguage::catalogues()
{
    QFETCH(QString, language);
    QFETCH(QString, folder);
    QFETCH(QString, menu);
    QFETCH(QString, cancel);
    // current must report the requested language even when its catalogue failed to load, as the
    // rows with the missing, junk and cut folders require.
    InterfaceLanguage::install(language, folder);
    QCOMPARE(InterfaceLanguage::current(), language);
    QCOMPARE(translated("Memorant", "&Файл"), menu);
    // The trainer's texts come from the same catalogue.
    QCOMPARE(translated("Words", " Обзор ... ") == QStringLiteral(" Обзор ... "), menu == "&Файл");
    // Every English row expects "Cancel", even without the program catalogue, so installing
    // English always drops the toolkit's Russian texts.
    QCOMPARE(translated("QPlatformTheme", "Cancel"), cancel);
}

void TestInterfaceLanguage::switchingBackLeavesTheSources()
{
    InterfaceLanguage::install(QStringLiteral("en"), catalogueFolder);
    QCOMPARE(translated("QMessageBox", "Ошибка"), QStringLiteral("Error"));
    InterfaceLanguage::install(QStringLiteral("ru"), catalogueFolder);
    // Back in Russian, the English catalogue must be gone, so the source text returns unchanged.
    QCOMPARE(translated("QMessageBox", "Ошибка"), QStringLiteral("Ошибка"));
    QCOMPARE(translated("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    // Installing twice keeps one toolkit catalogue, not a pile of them.
    InterfaceLanguage::install(QStringLiteral("en"), catalogueFolder);
    InterfaceLanguage::install(QStringLiteral("en"), catalogueFolder);
    InterfaceLanguage::install(QStringLiteral("ru"), catalogueFolder);
    // Had a second English install left its own translator loaded, the menu would still read &File
    // after the switch to Russian.
    QCOMPARE(translated("Memorant", "&Файл"), QStringLiteral("&Файл"));
}

MEMORANT_TEST_MAIN(TestInterfaceLanguage)
#include "tst_interfacelanguage.moc"
