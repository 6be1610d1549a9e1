/*
 * Drives the real start-up of the main window over a settings file written into a test tree, and
 * checks what it makes of it: the values it keeps, the error boxes it shows and the settings store
 * it opens. fileValues writes each table row as the settings file, or removes that file. It then
 * builds a Memorant window while a ModalAnswerer rejects every box, and compares the environment's
 * fields and the box texts in order. settingsStore checks that the window and its environment
 * share one QSettings object named after the user, and that its values reach the disk once the
 * window is gone.
 */
#include "environment.h"
#include "hosttree.h"
#include "memorant.h"
#include "modalanswerer.h"
#include "testmain.h"

#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QtTest>

class TestEnvironment_ : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileValues_data();
    void fileValues();
    void settingsStore();
};

namespace {
// Error texts the start-up shows for a missing user name and for a missing calc command; rows list
// them in this order when both apply.
const QString userBox = QStringLiteral("Не определен пользователь\nОбратитесь к программисту");
const QString calcBox = QStringLiteral(
    "Не определена комманда для запуска программы OOo calc\nОбратитесь к программисту");
// Marker value for the file column: fileValues removes the settings file instead of writing these
// bytes.
const QByteArray missingFile = "<no file>";

template <int N> QByteArray bytes(const char (&literal)[N])
{
    // N - 1 drops the literal's terminating NUL but keeps the NULs inside it, which a plain const
    // char * constructor would stop at.
    return QByteArray(literal, N - 1);
}
} // namespace

void TestEnvironment_::fileValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("mainDir"); // empty: the default next to the program
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("calc");
    QTest::addColumn<QString>("tempDirWine");
    // The error boxes expected before the trainer box, which fileValues appends itself.
    QTest::addColumn<QStringList>("boxes");

    const QStringList none;
    // calc turns each %_% into a space, since a value cannot hold white space: soffice%_%--calc
    // gives soffice --calc.
    QTest::addRow("one line")
        << QByteArray("mainDir /opt/m/ userName anna calc soffice%_%--calc tempDirWine /tmp/w")
        << "/opt/m/"
        << "anna"
        << "soffice --calc"
        << "/tmp/w" << none;
    QTest::addRow("many lines, tabs and CR LF")
        << QByteArray("mainDir\t/opt/m/\r\nuserName\r\n\n   anna\ncalc\tsoffice%_%--calc\r\n"
                      "tempDirWine /tmp/w\r\n")
        << "/opt/m/"
        << "anna"
        << "soffice --calc"
        << "/tmp/w" << none;
    QTest::addRow("repeated key: the last wins")
        << QByteArray("userName first calc c userName second") << ""
        << "second"
        << "c"
        << "" << none;
    // Tokens pair up as key and value whatever the key is, so colour red and size 12 are skipped
    // as whole pairs.
    QTest::addRow("unknown keys are skipped in pairs")
        << QByteArray("colour red userName anna size 12 calc c") << ""
        << "anna"
        << "c"
        << "" << none;
    QTest::addRow("mainDir without separator kept as it is")
        << QByteArray("mainDir /opt/m userName a calc c") << "/opt/m"
        << "a"
        << "c"
        << "" << none;
    QTest::addRow("calc with two spaces") << QByteArray("userName a calc a%_%b%_%c") << ""
                                          << "a"
                                          << "a b c"
                                          << "" << none;
    // Only a complete %_% is replaced: in a%_b%%_%%c the first %_ has no closing %, and the %_%
    // between the two extra % signs becomes the space, giving a%_b% %c.
    QTest::addRow("calc with a broken marker") << QByteArray("userName a calc a%_b%%_%%c") << ""
                                               << "a"
                                               << "a%_b% %c"
                                               << "" << none;
    QTest::addRow("tempDirWine exactly NULL")
        << QByteArray("userName a calc c tempDirWine NULL") << ""
        << "a"
        << "c"
        << "" << none;
    // NULL is taken out wherever it stands in tempDirWine, so /a/NULL/b keeps the two slashes
    // around it; only the upper-case spelling counts.
    QTest::addRow("tempDirWine NULL between separators")
        << QByteArray("userName a calc c tempDirWine /a/NULL/b") << ""
        << "a"
        << "c"
        << "/a//b" << none;
    QTest::addRow("tempDirWine lower-case null kept")
        << QByteArray("userName a calc c tempDirWine /a/null/b") << ""
        << "a"
        << "c"
        << "/a/null/b" << none;
    // With an odd count the last key gets no value, so calc stays empty and its box appears, while
    // userName is still kept.
    QTest::addRow("odd count: last key has no value") << QByteArray("userName anna calc") << ""
                                                      << "anna"
                                                      << ""
                                                      << "" << QStringList{calcBox};
    // A missing user name falls back to None and brings up the user box.
    QTest::addRow("only the key userName") << QByteArray("userName") << ""
                                           << "None"
                                           << ""
                                           << "" << QStringList{userBox, calcBox};
    QTest::addRow("keys are case-sensitive") << QByteArray("username anna Calc c") << ""
                                             << "None"
                                             << ""
                                             << "" << QStringList{userBox, calcBox};
    QTest::addRow("empty file") << QByteArray() << ""
                                << "None"
                                << ""
                                << "" << QStringList{userBox, calcBox};
    QTest::addRow("no file") << missingFile << ""
                             << "None"
                             << ""
                             << "" << QStringList{userBox, calcBox};
    QTest::addRow("binary") << bytes("\x00\x01\xff\xfe\x80 garbage\x00\x00 \xc3\x28\n\x7f") << ""
                            << "None"
                            << ""
                            << "" << QStringList{userBox, calcBox};
    // Unreadable bytes before the keys still split at spaces into two tokens that pair with each
    // other, so the real keys keep their key positions.
    QTest::addRow("binary then the keys")
        << bytes("\x80\x00\x01\xfe \xff\x81 userName anna calc c") << ""
        << "anna"
        << "c"
        << "" << none;
}

void TestEnvironment_::fileValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, mainDir);
    QFETCH(QString, userName);
    QFETCH(QString, calc);
    QFETCH(QString, tempDirWine);
    QFETCH(QStringList, boxes);

    HostTree tree;
    // The missing-file row deletes the settings file in the tree's bin folder, and the test fails
    // if there was none to delete.
    if (file == missingFile)
        QVERIFY(QFile::remove(tree.bin() + QStringLiteral("/settings")));
    else
        tree.writeSettings(file);
    if (mainDir.isEmpty())
        mainDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../");

    // The real start-up, as main has it. At each box, look whether a window of the program is on
    // the screen already.
    ModalAnswerer answerer;
    QList<bool> windowOnScreen;
    // Each box records whether any other visible top-level widget exists at that moment, then is
    // rejected so that start-up goes on.
    const auto look = [&windowOnScreen](QWidget *box) {
        bool onScreen = false;
        for (QWidget *widget : QApplication::topLevelWidgets())
            onScreen = onScreen || (widget != box && widget->isVisible());
        windowOnScreen << onScreen;
        static_cast<QDialog *>(box)->reject();
    };
    // One handler for each box that can appear: at most three, the user, calc and trainer boxes.
    for (int i = 0; i < 3; ++i)
        answerer.act(look);
    Memorant window;
    window.show();
    QVERIFY(window.environment);
    QCOMPARE(window.environment->mainDir, mainDir);
    QCOMPARE(window.environment->userName, userName);
    QCOMPARE(window.environment->calc, calc);
    QCOMPARE(window.environment->tempDirWine, tempDirWine);

    QStringList shown;
    // Every box must be a critical error with the same title and only an OK button; their texts
    // are collected in the order they were shown.
    for (const ModalAnswerer::Seen &box : answerer.seen) {
        QCOMPARE(box.title, QStringLiteral("Ошибка"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        shown << box.text;
    }
    // The trainer is not in this tree: its box comes last.
    boxes << QStringLiteral("Не удалось загрузить файл ") + mainDir +
                 QStringLiteral("Forms/lexDrill/lexDrill.so\nОбратитесь к программисту");
    QCOMPARE(shown, boxes);
    // The boxes come before any window is shown.
    QCOMPARE(windowOnScreen, QList<bool>(boxes.size(), false));
    // Start-up goes on past the rejected boxes and the window is shown.
    QVERIFY(window.isVisible());
}

void TestEnvironment_::settingsStore()
{
    HostTree tree;
    tree.writeSettings("userName anna calc c");
    {
        Memorant window;
        QVERIFY(window.settings);
        // The window and its environment share one settings object.
        QCOMPARE(window.settings, window.environment->settings);
        QCOMPARE(window.settings->organizationName(), QStringLiteral("Memorant"));
        QCOMPARE(window.settings->applicationName(), QStringLiteral("anna"));
        // The store is named after the user and lies under XDG_CONFIG_HOME as
        // organisation/user.conf.
        QCOMPARE(window.settings->fileName(),
                 qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Memorant/anna.conf"));
        window.settings->setValue(QStringLiteral("probe"), 7);
    }
    // Closing the window writes what the settings object still held.
    QSettings stored(QStringLiteral("Memorant"), QStringLiteral("anna"));
    // A fresh QSettings on the same names reads the value back from the disk.
    QCOMPARE(stored.value(QStringLiteral("probe")).toInt(), 7);

    // Without a user name the branch is that of "None".
    tree.writeSettings("calc c");
    // Without a user name a box appears, so the answerer has to exist before the window is built.
    ModalAnswerer answerer;
    Memorant window;
    QCOMPARE(window.settings->applicationName(), QStringLiteral("None"));
}

MEMORANT_TEST_MAIN(TestEnvironment_)
#include "tst_environment.moc"
