/*
 * Exercises Form, a dialog base, on four points. It keeps the host pointers it reads through its
 * pointer-to-pointer arguments. It handles keys: Enter, Down and Up move the focus, and Ctrl+Enter
 * saves and closes. It asks a question on close when isChanged is true. Its show places it inside
 * a QMdiArea or on the desktop. EditingForm overrides isChanged and save with fields each row
 * sets, and counts the saves. The test object owns the Environment and ModuleTable that every Form
 * in the slots is built on.
 */
#include "environment.h"
#include "form.h"
#include "modalanswerer.h"
#include "moduletable.h"
#include "testmain.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

// A dialog that has something to save.
class EditingForm : public Form
{
public:
    using Form::Form;
    // This is what isChanged reports. It is true by default, so a close asks the question unless a
    // row turns it off.
    bool changed = true;
    // This is what save returns. False makes a save-and-close leave the form open.
    bool saveWorks = true;
    // Counts the calls to save, for comparison with each row's expected count.
    int saves = 0;
    bool isChanged() override { return changed; }
    bool save() override
    {
        ++saves;
        return saveWorks;
    }
};

class TestForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheHostPointers();
    void keys_data();
    void keys();
    void closeQuestion_data();
    void closeQuestion();
    void showInWorkspace_data();
    void showInWorkspace();
    void showOnDesktop();

private:
    // Form is given the address of each pointer, not the object itself. These members outlive
    // every Form made in the slots, and keepsTheHostPointers checks that the form reaches the
    // objects through them.
    Environment environment;
    Environment *environmentPointer = &environment;
    ModuleTable table;
    ModuleTable *tablePointer = &table;
};

void TestForm::keepsTheHostPointers()
{
    // A plain Form reports nothing changed and a save that fails.
    Form form(&environmentPointer, &tablePointer);
    QCOMPARE(form.environment, &environment);
    QCOMPARE(form.moduleTable, &table);
    QVERIFY(!form.isChanged());
    QVERIFY(!form.save());
}

// The focus starts on the middle of three edits, index 1. Enter and Down move it to 2 and Up moves
// it to 0. Ctrl+Enter keeps it at 1 and closes the form only when save returns true.
void TestForm::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("saveWorks");
    QTest::addColumn<int>("focus"); // index of the edit that has the focus afterwards
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("saves");
    QTest::addRow("Enter moves on") << int(Qt::Key_Return) << 0 << true << 2 << true << 0;
    QTest::addRow("keypad Enter moves on") << int(Qt::Key_Enter) << 0 << true << 2 << true << 0;
    QTest::addRow("Down moves on") << int(Qt::Key_Down) << 0 << true << 2 << true << 0;
    QTest::addRow("Up moves back") << int(Qt::Key_Up) << 0 << true << 0 << true << 0;
    QTest::addRow("Ctrl+Enter saves and closes")
        << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << 1 << false << 1;
    QTest::addRow("Ctrl+Enter when saving fails")
        << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << 1 << true << 1;
}

void TestForm::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, saveWorks);
    QFETCH(int, focus);
    QFETCH(bool, open);
    QFETCH(int, saves);

    EditingForm form(&environmentPointer, &tablePointer);
    // With changed off, no close question follows Ctrl+Enter. The single save the rows expect then
    // shows that Ctrl+Enter calls save whatever isChanged returns.
    form.changed = false;
    form.saveWorks = saveWorks;
    auto *layout = new QVBoxLayout(&form);
    QList<QLineEdit *> edits;
    for (int i = 0; i < 3; ++i) {
        edits << new QLineEdit;
        layout->addWidget(edits.last());
    }
    // The qualified call uses QDialog's own show, so the placement done by Form's show, tested
    // further down, plays no part here.
    form.QDialog::show();
    // Focus moves need an active window, so the key click waits for one.
    QVERIFY(QTest::qWaitForWindowActive(&form, windowTimeoutMs));
    edits[1]->setFocus();
    QTest::keyClick(edits[1], Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(form.isVisible(), open);
    QCOMPARE(form.saves, saves);
    // The focus is only checked while the form is open, since a closed form holds none.
    if (open)
        QCOMPARE(QApplication::focusWidget(), edits[focus]);
}

void TestForm::closeQuestion_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("answer"); // a button, or "Escape"
    QTest::addColumn<bool>("saveWorks");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("saves");
    // An empty answer means no reply is set up. With nothing changed, no question may appear, and
    // the seen count checks that.
    QTest::addRow("nothing changed: no question") << false << "" << true << false << 0;
    QTest::addRow("Нет closes without saving") << true << "Нет" << true << false << 0;
    QTest::addRow("Да saves and closes") << true << "Да" << true << false << 1;
    QTest::addRow("Да when saving fails stays") << true << "Да" << false << true << 1;
    QTest::addRow("Отмена stays") << true << "Отмена" << true << true << 0;
    QTest::addRow("Escape in the question stays") << true << "Escape" << true << true << 0;
}

void TestForm::closeQuestion()
{
    QFETCH(bool, changed);
    QFETCH(QString, answer);
    QFETCH(bool, saveWorks);
    QFETCH(bool, open);
    QFETCH(int, saves);

    EditingForm form(&environmentPointer, &tablePointer);
    form.changed = changed;
    form.saveWorks = saveWorks;
    form.QDialog::show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, windowTimeoutMs));
    // The reply is registered before Escape is pressed, because the question is modal and would
    // otherwise wait for input inside keyClick.
    ModalAnswerer answerer;
    if (answer == QLatin1String("Escape"))
        answerer.pressKey(Qt::Key_Escape);
    else if (!answer.isEmpty())
        answerer.pressButton(answer);
    // Escape on the dialog goes through the same close.
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(form.isVisible(), open);
    QCOMPARE(form.saves, saves);
    // Exactly one question is expected when something changed, and none otherwise.
    QCOMPARE(answerer.seen.size(), changed ? 1 : 0);
    if (changed) {
        QCOMPARE(answerer.seen[0].text, QStringLiteral("Данные были изменены"));
        QCOMPARE(answerer.seen[0].informativeText, QStringLiteral("Хотите сохранить изменения?"));
    }
}

void TestForm::showInWorkspace_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("expected"); // relative to the area's size; -1 means area - frame
    QTest::addRow("inside: not moved") << QRect(10, 20, 200, 100) << QPoint(10, 20);
    // 700 + 200 = 900 passes the 800-pixel width, so the expected x is 800 - 200 = 600.
    QTest::addRow("out to the right") << QRect(700, 20, 200, 100) << QPoint(-1, 20);
    QTest::addRow("out at the bottom") << QRect(10, 700, 200, 100) << QPoint(10, -1);
    // A frame wider than the area cannot fit, so it goes to the left edge.
    QTest::addRow("wider than the area") << QRect(50, 20, 2000, 100) << QPoint(0, 20);
    QTest::addRow("taller than the area") << QRect(10, 20, 200, 3000) << QPoint(10, 0);
}

void TestForm::showInWorkspace()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, expected);
    QMainWindow window;
    window.resize(800, 600);
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, windowTimeoutMs));

    auto *form = new Form(&environmentPointer, &tablePointer);
    // addSubWindow wraps the form in a QMdiSubWindow. The geometry is set before show, so the
    // form's show finds its frame out of place.
    QMdiSubWindow *sub = area->addSubWindow(form);
    sub->setGeometry(frame);
    form->show();
    QVERIFY(form->isVisible());
    // The area is the widget that holds the workspace.
    const QSize size = window.size();
    // -1 stands for the window's size less the frame's; for the bottom row that is 600 - 100 =
    // 500.
    const QPoint want(expected.x() < 0 ? size.width() - frame.width() : expected.x(),
                      expected.y() < 0 ? size.height() - frame.height() : expected.y());
    QCOMPARE(sub->pos(), want);
}

// The form is moved so that only 100 × 50 pixels of it remain on the desktop, and show must bring
// it whole into the bottom-right corner. On a 1280 × 800 desktop it goes from 1180,750 to 980,600.
void TestForm::showOnDesktop()
{
    const QSize desktop = QApplication::primaryScreen()->availableGeometry().size();
    Form form(&environmentPointer, &tablePointer);
    form.resize(300, 200);
    form.move(desktop.width() - 100, desktop.height() - 50);
    form.show();
    QVERIFY(form.isVisible());
    QCOMPARE(form.pos(), QPoint(desktop.width() - 300, desktop.height() - 200));
}

MEMORANT_TEST_MAIN(TestForm)
#include "tst_form.moc"
