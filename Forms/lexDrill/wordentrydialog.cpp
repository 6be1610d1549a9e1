/*
 * Builds the modal entry form: two fields whose text is read back trimmed and, only when both
 * start empty, a choice of dictionary whose items carry full paths. checkFilled runs on each edit
 * of either field, so the OK button follows what is typed.
 */
#include "wordentrydialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WordEntryDialog::WordEntryDialog(QWidget *parent, const QString &title, const QString &word,
                                 const QString &translations, const QStringList &files,
                                 const QString &folder)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    lineEditWord = new QLineEdit(word);
    lineEditTranslations = new QLineEdit(translations);
    lineEditTranslations->setToolTip(tr("Переводы через точку с запятой"));
    auto *form = new QFormLayout;
    auto *labelWord = new QLabel(tr("&Слово:"));
    labelWord->setBuddy(lineEditWord);
    form->addRow(labelWord, lineEditWord);
    auto *labelTranslations = new QLabel(tr("&Переводы:"));
    labelTranslations->setBuddy(lineEditTranslations);
    form->addRow(labelTranslations, lineEditTranslations);
    // An entry that starts with a word or translations is taken for a correction, so it gets no
    // dictionary choice.
    const bool adding = word.isEmpty() && translations.isEmpty();
    if (adding) {
        comboFile = new QComboBox;
        const QDir root(folder);
        for (const QString &path : files)
            comboFile->addItem(QDir::toNativeSeparators(root.relativeFilePath(path)), path);
        // Empty data marks the new dictionary, so file() gives "" for it.
        comboFile->addItem(tr("Новый словарь в папке"), QString());
        auto *labelFile = new QLabel(tr("&Записать в:"));
        labelFile->setBuddy(comboFile);
        form->addRow(labelFile, comboFile);
    }
    auto *buttons = new QDialogButtonBox;
    buttonOk =
        buttons->addButton(adding ? tr("Добавить") : tr("Сохранить"), QDialogButtonBox::AcceptRole);
    buttonOk->setDefault(true);
    buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lineEditWord, &QLineEdit::textChanged, this, &WordEntryDialog::checkFilled);
    connect(lineEditTranslations, &QLineEdit::textChanged, this, &WordEntryDialog::checkFilled);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Run once here so that an empty form opens with the button disabled.
    checkFilled();
}

void WordEntryDialog::checkFilled()
{
    // Text is trimmed, so fields holding only spaces count as empty.
    buttonOk->setEnabled(!word().isEmpty() && !translations().isEmpty());
}

QString WordEntryDialog::word() const
{
    return lineEditWord->text().trimmed();
}

QString WordEntryDialog::translations() const
{
    return lineEditTranslations->text().trimmed();
}

QString WordEntryDialog::file() const
{
    // Without the combo (a correction) the answer is "" as well, the same as for a new dictionary.
    return comboFile ? comboFile->currentData().toString() : QString();
}
