/*
 * Writes INI text into a store.conf in a fresh temporary folder, opens it with QSettings in
 * IniFormat and reads it back through SettingKeys' typed keys and its fontSizeOf and noticeOn
 * helpers. storedFile reads one file with keys from the General, Words and Speech groups.
 * absentOrOdd does the same per data row for missing, zero, non-numeric and mistyped values.
 */
#include "settingkeys.h"
#include "testmain.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The keys of the settings store: a file written by an earlier version reads as it did, and what
// is absent or of another kind reads as the store has always read it.
class TestSettingKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedFile();
    void absentOrOdd_data();
    void absentOrOdd();
};

void TestSettingKeys::storedFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Notices are stored as 0 or 1 and read through noticeOn rather than a key's read; the
    // dictionary folder holds Cyrillic letters, which must come back intact.
    file.write("[General]\nfontSize=18\nfontName=Liberation Serif\nstyleName=Ice\nlanguage=en\n"
               "setupNS=0\nnewsProgramKey=41\nnewsSiteKey=7\nnewsProgramNotice=0\n"
               "newsSiteNotice=1\n\n[Words]\ndictDir=/home/learner/слова\nopenLastFolder=false\n\n"
               "[Speech]\nspeechOn=0\nwordsVoice=en-gb\ntranslationsVoice=off\n");
    file.close();
    const QSettings store(path, QSettings::IniFormat);
    QCOMPARE(SettingKeys::fontSizeOf(store), 18);
    QCOMPARE(SettingKeys::fontName.read(store), QStringLiteral("Liberation Serif"));
    QCOMPARE(SettingKeys::styleName.read(store), QStringLiteral("Ice"));
    QCOMPARE(SettingKeys::language.read(store), QStringLiteral("en"));
    QCOMPARE(SettingKeys::setupNS.read(store), 0);
    QCOMPARE(SettingKeys::newsProgramKey.read(store), 41);
    QCOMPARE(SettingKeys::newsSiteKey.read(store), 7);
    QVERIFY(!SettingKeys::noticeOn(store, SettingKeys::newsProgramNotice));
    QVERIFY(SettingKeys::noticeOn(store, SettingKeys::newsSiteNotice));
    QCOMPARE(SettingKeys::dictDir.read(store), QStringLiteral("/home/learner/слова"));
    QCOMPARE(SettingKeys::openLastFolder.read(store), false);
    QCOMPARE(SettingKeys::speechOn.read(store), 0);
    QCOMPARE(SettingKeys::wordsVoice.read(store), QStringLiteral("en-gb"));
    // The stored off must read back equal to the voiceOff constant.
    QCOMPARE(SettingKeys::translationsVoice.read(store), SettingKeys::voiceOff);
}

void TestSettingKeys::absentOrOdd_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("setupNS");
    QTest::addColumn<bool>("programNews");
    QTest::addColumn<bool>("openLastFolder");
    QTest::addColumn<QString>("wordsVoice");
    // With an empty file each value takes its default: font size 14, setupNS -1, program news on,
    // open last folder on and the voice auto.
    QTest::addRow("nothing stored") << QByteArray() << 14 << -1 << true << true << "auto";
    // A stored size of 0 counts as no size, so fontSizeOf still gives 14.
    QTest::addRow("a size of 0") << QByteArray("[General]\nfontSize=0\n") << 14 << -1 << true
                                 << true << "auto";
    // Text where a number belongs reads as 0: "no size" and "never run" no longer.
    QTest::addRow("words for numbers")
        << QByteArray("[General]\nfontSize=big\nsetupNS=soon\nnewsProgramNotice=yes\n") << 14 << 0
        << false << true << "auto";
    // The switch stored as 0 rather than false reads as false.
    QTest::addRow("a switch as a number")
        << QByteArray("[Words]\nopenLastFolder=0\n") << 14 << -1 << true << false << "auto";
    // A voice that is present but empty stays empty instead of taking the auto default.
    QTest::addRow("an empty voice")
        << QByteArray("[Speech]\nwordsVoice=\n") << 14 << -1 << true << true << "";
}

void TestSettingKeys::absentOrOdd()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, fontSize);
    QFETCH(int, setupNS);
    QFETCH(bool, programNews);
    QFETCH(bool, openLastFolder);
    QFETCH(QString, wordsVoice);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    // The store is only read, and each row writes its own file in a new folder, so rows never see
    // each other's values.
    const QSettings store(path, QSettings::IniFormat);
    QCOMPARE(SettingKeys::fontSizeOf(store), fontSize);
    QCOMPARE(SettingKeys::setupNS.read(store), setupNS);
    QCOMPARE(SettingKeys::noticeOn(store, SettingKeys::newsProgramNotice), programNews);
    QCOMPARE(SettingKeys::openLastFolder.read(store), openLastFolder);
    QCOMPARE(SettingKeys::wordsVoice.read(store), wordsVoice);
}

MEMORANT_TEST_MAIN(TestSettingKeys)
#include "tst_settingkeys.moc"
