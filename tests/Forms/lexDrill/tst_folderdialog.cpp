/*
 * Checks where the folder dialog lands, in two ways. FolderDialog::fitted is tested as a pure
 * function that moves a window rectangle, and shrinks it if needed, so that the window and its
 * frame margins fit a screen rectangle. The real dialog raised by loadWords must lie wholly on the
 * screen, with every visible button inside its frame, at font sizes up to the largest the settings
 * offer. main gives the offscreen platform a single 1280 × 800 screen through a configuration file
 * before QApplication exists, so the geometry the checks compare against is fixed.
 */
#include "folderdialog.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "wordsfixture.h"

#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// The folder dialog on a screen of 1280 by 800 pixels: the offscreen platform is given one of
// that size before the application starts.
class TestFolderDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitted_data();
    void fitted();
    void wholeOnTheScreen_data();
    void wholeOnTheScreen();
};

// The margins passed in fitted are 4 pixels left, right and bottom and 24 on top. Each expected
// rectangle keeps the window plus those margins inside 0,0 to 1280,800, and moves it no more than
// that needs.
void TestFolderDialog::fitted_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("expected");

    // Within a screen of 1280 × 800 and a frame of 4 pixels, 24 above.
    QTest::addRow("inside") << QRect(100, 100, 600, 400) << QRect(100, 100, 600, 400);
    // The bottom edge plus the 4-pixel frame would reach 500 + 400 + 4 = 904, past 800, so the
    // window moves up to 800 - 4 - 400 = 396.
    QTest::addRow("below the bottom") << QRect(300, 500, 600, 400) << QRect(300, 396, 600, 400);
    // 900 + 600 + 4 = 1504 is past 1280, so x becomes 1280 - 4 - 600 = 676.
    QTest::addRow("past the right") << QRect(900, 100, 600, 400) << QRect(676, 100, 600, 400);
    // The 24 pixels of frame above the window must stay on the screen, so y becomes 24.
    QTest::addRow("above the top") << QRect(300, -50, 600, 400) << QRect(300, 24, 600, 400);
    // 900 pixels cannot fit at all, so y goes to 24 and the height shrinks to 800 - 24 - 4 = 772.
    QTest::addRow("too high") << QRect(300, 100, 600, 900) << QRect(300, 24, 600, 772);
    // The width shrinks to 1280 - 4 - 4 = 1272 and x moves to the left margin, 4.
    QTest::addRow("too wide") << QRect(-20, 100, 1400, 400) << QRect(4, 100, 1272, 400);
}

void TestFolderDialog::fitted()
{
    QFETCH(QRect, window);
    QFETCH(QRect, expected);
    // window is the rectangle inside the frame, and the margins give the frame's left, top, right
    // and bottom thickness around it.
    QCOMPARE(FolderDialog::fitted(window, QMargins(4, 24, 4, 4), QRect(0, 0, 1280, 800)), expected);
}

void TestFolderDialog::wholeOnTheScreen_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<QPoint>("parentAt");

    QTest::addRow("ordinary font, parent at the top") << 10 << QPoint(0, 0);
    QTest::addRow("ordinary font, parent low on the screen") << 10 << QPoint(600, 640);
    QTest::addRow("large font") << 24 << QPoint(100, 500);
    QTest::addRow("the largest font the settings offer") << 72 << QPoint(0, 0);
}

void TestFolderDialog::wholeOnTheScreen()
{
    QFETCH(int, points);
    QFETCH(QPoint, parentAt);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // This checks first that the configuration written in main took effect; otherwise the
    // containment checks below would run against another screen.
    QCOMPARE(screen, QRect(0, 0, 1280, 800));
    // The font is saved and put back right after loadWords returns. That comes before any
    // comparison that could end the slot early and leave a large font for the later rows.
    const QFont before = QApplication::font();
    QFont font = before;
    font.setPointSize(points);
    QApplication::setFont(font);

    WordsFixture f;
    // A 600 × 150 parent is placed where the row says, so the dialog must end up on the screen
    // wherever its parent sits.
    f.dialog->setGeometry(QRect(parentAt, QSize(600, 150)));
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get(), windowTimeoutMs));
    QRect frame, buttons;
    QString className;
    ModalAnswerer answerer;
    // The answerer records the dialog's class, its frame and the union of the global rectangles of
    // its visible buttons, then rejects it so that loadWords can return.
    answerer.act([&](QWidget *dialog) {
        className = QString::fromLatin1(dialog->metaObject()->className());
        frame = dialog->frameGeometry();
        // The lowest and rightmost of its buttons, on the screen.
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->isVisible())
                buttons |= QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        static_cast<QDialog *>(dialog)->reject();
    });
    // A rejected folder dialog makes loadWords report failure.
    QVERIFY(!f.words->loadWords());
    QApplication::setFont(before);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(className, QStringLiteral("FolderDialog"));
    QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())));
    // A non-empty union means at least one visible button was found, so the containment check on
    // the next line tests something.
    QVERIFY(!buttons.isEmpty());
    QVERIFY(frame.contains(buttons));
}

// main is written out here because the platform variable must be set before QApplication is
// constructed.
int main(int argc, char *argv[])
{
    TestEnvironment environment;
    // One screen of 1280 × 800 at 96 dots per inch, as the offscreen platform reads it.
    QTemporaryDir folder;
    const QString configuration = folder.filePath(QStringLiteral("screen.json"));
    QFile file(configuration);
    // If the screen configuration cannot be written, the test exits with 1 before any application
    // exists.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280,
            "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    file.close();
    // The platform is read when QApplication is built, so this must come first. encodeName gives
    // the path in the local 8-bit form an environment variable carries.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration));
    QApplication application(argc, argv);
    environment.installLanguage();
    StrayDialogGuard guard;
    TestFolderDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_folderdialog.moc"
