#ifndef MEMORANT_MESSAGEBOX_H
#define MEMORANT_MESSAGEBOX_H

#include <QMessageBox>

class QPushButton;

// A modal message box with Russian buttons. Create it on the stack, call exactly one operation,
// and let it go: every operation adds its own buttons.
class MessageBox : public QMessageBox
{
    Q_OBJECT

public:
    explicit MessageBox(QWidget *parent = nullptr);
    ~MessageBox() override;

    // The questions answer QMessageBox::Yes for "Да", QMessageBox::No for "Нет" and -1 for
    // anything else ("Отмена", Escape, the window's close button).
    int ask(const QString &text, const QString &title, QMessageBox::Icon icon);
    int askQuestion(const QString &text);
    int askDelete(const QString &text);
    int askYesNoCancel(const QString &text, const QString &informativeText);

    void showError(const QString &text);
    void showWarning(const QString &text);
    // A warning under a title of the caller's own.
    void showWarning(const QString &title, const QString &text);
    void showInformation(const QString &text);
    void showMessage(const QString &title, const QString &text);

private:
    void prepare(QMessageBox::Icon icon, const QString &title, const QString &text);
    int answer();
    void showPlain(QMessageBox::Icon icon, const QString &title, const QString &text);

    QPushButton *buttonYes;
    QPushButton *buttonNo;
    QPushButton *buttonCancel;
};

#endif
