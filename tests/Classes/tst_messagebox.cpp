/*
 * Drives each MessageBox operation through a ModalAnswerer that is told beforehand how to answer:
 * press a button with given text, press a key, or close the window. The answerer records in seen
 * what each modal box displayed. runOperation turns a row's operation name into the call.
 * operations compares its result and the single recorded box's title, icon, text, button set and,
 * for the three-way question, its explanation and focus. unusedButtonsAreFreed counts live Да
 * buttons to show that a box used only for a plain message does not keep the buttons it prepared.
 */
#include "messagebox.h"
#include "modalanswerer.h"
#include "testmain.h"

#include <QPushButton>
#include <QtTest>

class TestMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operations_data();
    void operations();
    void unusedButtonsAreFreed();
};

namespace {
// Returns the ask calls' answer, and 0 for the show calls, which return nothing; an unknown name
// opens no box and returns 0, which the one-box check in operations then rejects.
int runOperation(MessageBox &box, const QString &operation)
{
    // The text spans two lines, and operations expects it back character for character.
    const QString text = QStringLiteral("Первая строка\nвторая строка");
    if (operation == QLatin1String("ask"))
        return box.ask(text, QStringLiteral("Свой заголовок"), QMessageBox::Warning);
    if (operation == QLatin1String("askQuestion"))
        return box.askQuestion(text);
    if (operation == QLatin1String("askDelete"))
        return box.askDelete(text);
    if (operation == QLatin1String("askYesNoCancel"))
        return box.askYesNoCancel(text, QStringLiteral("Пояснение"));
    if (operation == QLatin1String("showError"))
        box.showError(text);
    else if (operation == QLatin1String("showWarning"))
        box.showWarning(text);
    else if (operation == QLatin1String("showWarning with a title"))
        box.showWarning(QStringLiteral("Свой заголовок"), text);
    else if (operation == QLatin1String("showInformation"))
        box.showInformation(text);
    else if (operation == QLatin1String("showMessage"))
        box.showMessage(QStringLiteral("Свой заголовок"), text);
    return 0;
}
} // namespace

void TestMessageBox::operations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("answer"); // a button text, or "Escape", "Return", "close"
    // The ask calls yield a QMessageBox::StandardButton such as Yes or No, askYesNoCancel yields
    // -1 for every way of backing out, and the show calls yield 0.
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("title");
    // Held as an int in the table and turned back into QMessageBox::Icon for the comparison.
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");

    const QStringList yesNo = {QStringLiteral("Да"), QStringLiteral("Нет")};
    const QStringList yesNoCancel = {QStringLiteral("Да"), QStringLiteral("Нет"),
                                     QStringLiteral("Отмена")};
    const QStringList ok = {QStringLiteral("OK")};
    const int question = QMessageBox::Question;
    const QString ask = QStringLiteral("Свой заголовок");

    QTest::addRow("ask yes") << "ask"
                             << "Да" << int(QMessageBox::Yes) << ask << int(QMessageBox::Warning)
                             << yesNo;
    QTest::addRow("ask no") << "ask"
                            << "Нет" << int(QMessageBox::No) << ask << int(QMessageBox::Warning)
                            << yesNo;
    QTest::addRow("askQuestion yes")
        << "askQuestion"
        << "Да" << int(QMessageBox::Yes) << "Вопрос" << question << yesNo;
    QTest::addRow("askQuestion no")
        << "askQuestion"
        << "Нет" << int(QMessageBox::No) << "Вопрос" << question << yesNo;
    QTest::addRow("askDelete yes")
        << "askDelete"
        << "Да" << int(QMessageBox::Yes) << "Удаление" << int(QMessageBox::Critical) << yesNo;
    QTest::addRow("askYesNoCancel yes")
        << "askYesNoCancel"
        << "Да" << int(QMessageBox::Yes) << "Вопрос" << question << yesNoCancel;
    QTest::addRow("askYesNoCancel no")
        << "askYesNoCancel"
        << "Нет" << int(QMessageBox::No) << "Вопрос" << question << yesNoCancel;
    QTest::addRow("askYesNoCancel cancel") << "askYesNoCancel"
                                           << "Отмена" << -1 << "Вопрос" << question << yesNoCancel;
    QTest::addRow("askYesNoCancel escape") << "askYesNoCancel"
                                           << "Escape" << -1 << "Вопрос" << question << yesNoCancel;
    QTest::addRow("askYesNoCancel window closed")
        << "askYesNoCancel"
        << "close" << -1 << "Вопрос" << question << yesNoCancel;
    // Return at once lands on Отмена, the default focus button checked in operations, so it gives
    // -1 like the other ways out.
    QTest::addRow("askYesNoCancel enter at once")
        << "askYesNoCancel"
        << "Return" << -1 << "Вопрос" << question << yesNoCancel;
    QTest::addRow("showError") << "showError"
                               << "OK" << 0 << "Ошибка" << int(QMessageBox::Critical) << ok;
    QTest::addRow("showWarning") << "showWarning"
                                 << "OK" << 0 << "Предупреждение" << int(QMessageBox::Warning)
                                 << ok;
    QTest::addRow("showWarning with a title")
        << "showWarning with a title"
        << "OK" << 0 << ask << int(QMessageBox::Warning) << ok;
    QTest::addRow("showInformation")
        << "showInformation"
        << "OK" << 0 << "Информация" << int(QMessageBox::Information) << ok;
    // showMessage takes its title from the caller and shows no icon.
    QTest::addRow("showMessage") << "showMessage"
                                 << "OK" << 0 << ask << int(QMessageBox::NoIcon) << ok;
}

void TestMessageBox::operations()
{
    QFETCH(QString, operation);
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);

    // The answerer is armed before the call, because runOperation does not return until the modal
    // box has been answered.
    ModalAnswerer answerer;
    if (answer == QLatin1String("Escape"))
        answerer.pressKey(Qt::Key_Escape);
    else if (answer == QLatin1String("Return"))
        answerer.pressKey(Qt::Key_Return);
    else if (answer == QLatin1String("close"))
        answerer.closeWindow();
    else
        answerer.pressButton(answer);

    MessageBox box;
    QCOMPARE(runOperation(box, operation), result);
    // Each operation must open exactly one box.
    QCOMPARE(answerer.seen.size(), 1);
    const ModalAnswerer::Seen &seen = answerer.seen.first();
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.icon, QMessageBox::Icon(icon));
    QCOMPARE(seen.text, QStringLiteral("Первая строка\nвторая строка"));
    // The platform's button layout decides the order on screen, so compare the sets.
    QStringList shown = seen.buttons;
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    // Only askYesNoCancel passes an explanation and puts the focus on Отмена, which is why Return
    // gives -1 for it.
    if (operation == QLatin1String("askYesNoCancel")) {
        QCOMPARE(seen.informativeText, QStringLiteral("Пояснение"));
        QCOMPARE(seen.focusButton, QStringLiteral("Отмена"));
    }
}

void TestMessageBox::unusedButtonsAreFreed()
{
    // A box used for a plain message never adds its three buttons; they must not outlive it.
    const auto strayButtons = [] {
        int count = 0;
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *button = qobject_cast<QPushButton *>(widget);
            // Counts every live push button in the application that reads Да, not only the box's
            // own.
            if (button && button->text() == QStringLiteral("Да"))
                ++count;
        }
        return count;
    };
    {
        ModalAnswerer answerer;
        MessageBox box;
        // Before any message is shown the box already holds one Да button, so it builds its
        // buttons when constructed.
        QCOMPARE(strayButtons(), 1);
        box.showInformation(QStringLiteral("текст"));
    }
    // Once the block has destroyed the box and the answerer, no Да button may remain.
    QCOMPARE(strayButtons(), 0);
}

MEMORANT_TEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
