#include "settingsdialog.h"

#include "environment.h"
#include "interfacelanguage.h"
#include "messagebox.h"
#include "settingkeys.h"
#include "stylefactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

SettingsDialog::SettingsDialog(Environment **environment, QWidget *parent)
    : QDialog(parent), environment(environment)
{
    setWindowTitle(tr("Настройки"));

    comboFontName = new QComboBox;
    comboFontName->addItems(QFontDatabase::families());
    spinFontSize = new QSpinBox;
    spinFontSize->setRange(6, 72);
    comboStyleName = new QComboBox;
    comboStyleName->addItems(StyleFactory::names());
    comboLanguage = new QComboBox;
    comboLanguage->addItem(tr("Как в системе"), SettingKeys::languageSystem);
    for (const QString &code : InterfaceLanguage::codes())
        comboLanguage->addItem(InterfaceLanguage::nativeName(code), code);
    checkProgramNotice = new QCheckBox(tr("Сообщать о новых версиях программы"));
    checkSiteNotice = new QCheckBox(tr("Сообщать о новостях сайта"));

    comboFontName->setObjectName(QStringLiteral("comboFontName"));
    spinFontSize->setObjectName(QStringLiteral("spinFontSize"));
    comboStyleName->setObjectName(QStringLiteral("comboStyleName"));
    comboLanguage->setObjectName(QStringLiteral("comboLanguage"));
    checkProgramNotice->setObjectName(QStringLiteral("checkProgramNotice"));
    checkSiteNotice->setObjectName(QStringLiteral("checkSiteNotice"));

    auto *form = new QFormLayout;
    form->addRow(tr("Шрифт:"), comboFontName);
    form->addRow(tr("Размер шрифта:"), spinFontSize);
    form->addRow(tr("Оформление:"), comboStyleName);
    form->addRow(tr("Язык интерфейса:"), comboLanguage);
    form->addRow(checkProgramNotice);
    form->addRow(checkSiteNotice);

    auto *note = new QLabel(tr("Изменения вступят в силу при следующем запуске программы."));
    note->setWordWrap(true);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(tr("Сохранить"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addStretch();
    layout->addWidget(buttons);

    load();
}

QSettings *SettingsDialog::settings() const
{
    return *environment ? (*environment)->settings : nullptr;
}

void SettingsDialog::selectText(QComboBox *combo, const QString &text)
{
    // A stored value the system does not offer (a font since removed, an old style name) is
    // still shown, so saving does not silently replace it.
    if (combo->findText(text) < 0)
        combo->addItem(text);
    combo->setCurrentIndex(combo->findText(text));
}

void SettingsDialog::load()
{
    QSettings *store = settings();
    if (!store)
        return;
    QString family = store->value(SettingKeys::fontName).toString().trimmed();
    if (family.isEmpty())
        family = QApplication::font().family();
    selectText(comboFontName, family);
    const int size = store->value(SettingKeys::fontSize, 0).toInt();
    spinFontSize->setValue(size == 0 ? SettingKeys::fontSizeDefault : size);
    selectText(comboStyleName,
               store->value(SettingKeys::styleName, SettingKeys::styleNameDefault).toString());
    const QString language =
        store->value(SettingKeys::language, SettingKeys::languageSystem).toString();
    // Like a style name, a language this version does not know is shown and kept.
    if (comboLanguage->findData(language) < 0)
        comboLanguage->addItem(language, language);
    comboLanguage->setCurrentIndex(comboLanguage->findData(language));
    checkProgramNotice->setChecked(SettingKeys::noticeOn(*store, SettingKeys::newsProgramNotice));
    checkSiteNotice->setChecked(SettingKeys::noticeOn(*store, SettingKeys::newsSiteNotice));
}

void SettingsDialog::accept()
{
    if (QSettings *store = settings()) {
        store->setValue(SettingKeys::fontName, comboFontName->currentText());
        store->setValue(SettingKeys::fontSize, spinFontSize->value());
        store->setValue(SettingKeys::styleName, comboStyleName->currentText());
        store->setValue(SettingKeys::language, comboLanguage->currentData().toString());
        store->setValue(SettingKeys::newsProgramNotice,
                        SettingKeys::noticeValue(checkProgramNotice->isChecked()));
        store->setValue(SettingKeys::newsSiteNotice,
                        SettingKeys::noticeValue(checkSiteNotice->isChecked()));
        store->sync();
        if (store->status() != QSettings::NoError) {
            MessageBox box(this);
            box.showError(tr("Не удалось сохранить настройки в %1").arg(store->fileName()));
            return;
        }
    }
    MessageBox box(this);
    box.showInformation(tr("Настройки сохранены. Изменения вступят в силу при следующем "
                           "запуске программы."));
    QDialog::accept();
}
