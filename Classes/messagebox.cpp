#include "messagebox.h"

#include <QLabel>
#include <QPushButton>

// The box's own texts live in the QMessageBox translation context, as the buttons Qt adds itself.

MessageBox::MessageBox(QWidget *parent)
    : QMessageBox(parent), buttonYes(new QPushButton(QMessageBox::tr("Да"))),
      buttonNo(new QPushButton(QMessageBox::tr("Нет"))),
      buttonCancel(new QPushButton(QMessageBox::tr("Отмена")))
{
}

MessageBox::~MessageBox()
{
    // Buttons that an operation added belong to the box now; the others are still ours.
    for (QPushButton *button : {buttonYes, buttonNo, buttonCancel}) {
        if (!button->parent())
            delete button;
    }
}

void MessageBox::prepare(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    setIcon(icon);
    setWindowTitle(title);
    // Texts name words, files and folders as they are written: markup only where the caller
    // asked for it.
    if (textFormat() == Qt::AutoText)
        setTextFormat(Qt::PlainText);
    setText(text);
    // The picture says what kind of message this is; a screen reader would find it nameless.
    if (auto *picture = findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"))) {
        switch (icon) {
        case QMessageBox::Warning:
            picture->setAccessibleName(QMessageBox::tr("Предупреждение"));
            break;
        case QMessageBox::Critical:
            picture->setAccessibleName(QMessageBox::tr("Ошибка"));
            break;
        case QMessageBox::Question:
            picture->setAccessibleName(QMessageBox::tr("Вопрос"));
            break;
        case QMessageBox::Information:
            picture->setAccessibleName(QMessageBox::tr("Информация"));
            break;
        case QMessageBox::NoIcon:
            break;
        }
    }
}

int MessageBox::answer()
{
    exec();
    QAbstractButton *pressed = clickedButton();
    if (pressed == buttonYes)
        return QMessageBox::Yes;
    if (pressed == buttonNo)
        return QMessageBox::No;
    return -1;
}

int MessageBox::ask(const QString &text, const QString &title, QMessageBox::Icon icon)
{
    prepare(icon, title, text);
    addButton(buttonYes, QMessageBox::YesRole);
    addButton(buttonNo, QMessageBox::NoRole);
    return answer();
}

int MessageBox::askQuestion(const QString &text)
{
    return ask(text, QMessageBox::tr("Вопрос"), QMessageBox::Question);
}

int MessageBox::askDelete(const QString &text)
{
    return ask(text, QMessageBox::tr("Удаление"), QMessageBox::Critical);
}

int MessageBox::askYesNoCancel(const QString &text, const QString &informativeText)
{
    prepare(QMessageBox::Question, QMessageBox::tr("Вопрос"), text);
    setInformativeText(informativeText);
    addButton(buttonYes, QMessageBox::YesRole);
    addButton(buttonNo, QMessageBox::NoRole);
    addButton(buttonCancel, QMessageBox::RejectRole);
    setDefaultButton(buttonCancel);
    buttonCancel->setFocus();
    return answer();
}

void MessageBox::showPlain(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    prepare(icon, title, text);
    // With no button of ours the box adds its own OK button.
    exec();
}

void MessageBox::showError(const QString &text)
{
    showPlain(QMessageBox::Critical, QMessageBox::tr("Ошибка"), text);
}

void MessageBox::showWarning(const QString &text)
{
    showPlain(QMessageBox::Warning, QMessageBox::tr("Предупреждение"), text);
}

void MessageBox::showWarning(const QString &title, const QString &text)
{
    showPlain(QMessageBox::Warning, title, text);
}

void MessageBox::showInformation(const QString &text)
{
    showPlain(QMessageBox::Information, QMessageBox::tr("Информация"), text);
}

void MessageBox::showMessage(const QString &title, const QString &text)
{
    showPlain(QMessageBox::NoIcon, title, text);
}
