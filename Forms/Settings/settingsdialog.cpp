/*
 * Edits the user's settings store in one modal dialog. The constructor builds the widgets and
 * calls load(), which fills them from the store; accept() writes every key back, syncs the store,
 * and closes only after a write that succeeded. The store is reached through the host's
 * environment field at each use, so the dialog follows whatever environment the host holds then,
 * and it touches no store when there is none. Lists keep stored values they do not offer, added as
 * extra entries, so that saving writes back what was read. The retention box drives a
 * RetentionPreview, which reads the learner's answer history on a thread of its own.
 */
#include "settingsdialog.h"

#include "environment.h"
#include "history/answerhistory.h"
#include "interfacelanguage.h"
#include "messagebox.h"
#include "retentionpreview.h"
#include "settingkeys.h"
#include "speechengine.h"
#include "stylefactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

// environment is the address of the host's field, not its value, so settings() and load() read the
// current value through it each time.
SettingsDialog::SettingsDialog(Environment **environment, QWidget *parent)
    : QDialog(parent), environment(environment)
{
    setWindowTitle(tr("Настройки"));

    comboFontName = new QComboBox;
    // These are the families the font database knows. A stored family missing from it is added by
    // selectText().
    comboFontName->addItems(QFontDatabase::families());
    spinFontSize = new QSpinBox;
    // A stored size outside 6..72 shows, and is saved, as its nearest end. An absent size or 0
    // reads as fontSizeDefault, 14.
    spinFontSize->setRange(6, 72);
    comboStyleName = new QComboBox;
    comboStyleName->addItems(StyleFactory::names());
    comboLanguage = new QComboBox;
    // Each entry carries its code as data, and the first one carries "system". accept() stores the
    // data, never the shown name.
    comboLanguage->addItem(tr("Как в системе"), SettingKeys::languageSystem);
    for (const QString &code : InterfaceLanguage::codes())
        comboLanguage->addItem(InterfaceLanguage::nativeName(code), code);
    // Worded as in the news dialog, which switches the same two settings.
    checkProgramNotice = new QCheckBox(tr("Уведомлять о выходах новых версий программы"));
    checkSiteNotice = new QCheckBox(tr("Уведомлять о новостях сайта"));
    checkOpenLastFolder = new QCheckBox(tr("Открывать последнюю папку при запуске"));

    comboFontName->setObjectName(QStringLiteral("comboFontName"));
    spinFontSize->setObjectName(QStringLiteral("spinFontSize"));
    comboStyleName->setObjectName(QStringLiteral("comboStyleName"));
    comboLanguage->setObjectName(QStringLiteral("comboLanguage"));
    checkProgramNotice->setObjectName(QStringLiteral("checkProgramNotice"));
    checkSiteNotice->setObjectName(QStringLiteral("checkSiteNotice"));
    checkOpenLastFolder->setObjectName(QStringLiteral("checkOpenLastFolder"));

    // A list box is otherwise named by its choice ("автоматически" twice in the speech group).
    comboFontName->setAccessibleName(tr("Шрифт"));
    spinFontSize->setAccessibleName(tr("Размер шрифта"));
    comboStyleName->setAccessibleName(tr("Оформление"));
    comboLanguage->setAccessibleName(tr("Язык интерфейса"));

    auto *form = new QFormLayout;
    form->addRow(tr("Шрифт:"), comboFontName);
    form->addRow(tr("Размер шрифта:"), spinFontSize);
    form->addRow(tr("Оформление:"), comboStyleName);
    form->addRow(tr("Язык интерфейса:"), comboLanguage);
    form->addRow(checkProgramNotice);
    form->addRow(checkSiteNotice);
    form->addRow(checkOpenLastFolder);

    groupBoxSpeech = new QGroupBox(tr("Произношение"));
    groupBoxSpeech->setObjectName(QStringLiteral("groupBoxSpeech"));
    checkSpeech = new QCheckBox(tr("Произносить слова, для которых нет записи"));
    checkSpeech->setObjectName(QStringLiteral("checkSpeech"));
    comboWordsVoice = voiceCombo(QStringLiteral("comboWordsVoice"));
    comboTranslationsVoice = voiceCombo(QStringLiteral("comboTranslationsVoice"));
    // The trainer reads these settings at every word.
    auto *speechNote =
        new QLabel(tr("Произношение изменится сразу после сохранения, со следующего слова."));
    speechNote->setWordWrap(true);
    auto *speechForm = new QFormLayout(groupBoxSpeech);
    speechForm->addRow(checkSpeech);
    speechForm->addRow(tr("Язык слов"), comboWordsVoice);
    speechForm->addRow(tr("Язык переводов"), comboTranslationsVoice);
    comboWordsVoice->setAccessibleName(tr("Язык слов"));
    comboTranslationsVoice->setAccessibleName(tr("Язык переводов"));
    speechForm->addRow(speechNote);
    // toggled fires only when the state changes, so load() also sets the lists' enabled state
    // itself.
    connect(checkSpeech, &QCheckBox::toggled, comboWordsVoice, &QWidget::setEnabled);
    connect(checkSpeech, &QCheckBox::toggled, comboTranslationsVoice, &QWidget::setEnabled);

    // The trainer reads these at every entry too.
    groupBoxTyping = new QGroupBox(tr("Ввод перевода"));
    groupBoxTyping->setObjectName(QStringLiteral("groupBoxTyping"));
    checkIgnoreCase = new QCheckBox(tr("Не различать заглавные и строчные буквы"));
    checkIgnoreCase->setObjectName(QStringLiteral("checkIgnoreCase"));
    checkYoAsYe = new QCheckBox(tr("Считать е и ё одной буквой"));
    checkYoAsYe->setObjectName(QStringLiteral("checkYoAsYe"));
    checkTrimSpaces = new QCheckBox(tr("Не учитывать пробелы в начале и в конце"));
    checkTrimSpaces->setObjectName(QStringLiteral("checkTrimSpaces"));
    checkAccents = new QCheckBox(tr("Прощать ошибку только в ударении или диакритическом знаке"));
    checkAccents->setObjectName(QStringLiteral("checkAccents"));
    checkArticles = new QCheckBox(tr("Прощать пропущенный артикль"));
    checkArticles->setObjectName(QStringLiteral("checkArticles"));
    auto *typingLayout = new QVBoxLayout(groupBoxTyping);
    typingLayout->addWidget(checkIgnoreCase);
    typingLayout->addWidget(checkYoAsYe);
    typingLayout->addWidget(checkTrimSpaces);
    typingLayout->addWidget(checkAccents);
    typingLayout->addWidget(checkArticles);

    // The trainer reads it whenever it chooses the words of an exercise.
    groupBoxReview = new QGroupBox(tr("Повторение"));
    groupBoxReview->setObjectName(QStringLiteral("groupBoxReview"));
    spinRetention = new QSpinBox;
    spinRetention->setObjectName(QStringLiteral("spinRetention"));
    // These are the same bounds as the key's, 70..99, so the box itself brings a stored value that
    // is out of range to its nearest end.
    spinRetention->setRange(SettingKeys::desiredRetentionLowest,
                            SettingKeys::desiredRetentionHighest);
    spinRetention->setSuffix(tr(" %"));
    auto *retentionNote = new QLabel(
        tr("Слово возвращается к повторению, когда вероятность вспомнить его падает до этой доли. "
           "Чем она выше, тем больше повторений, зато меньше забытых слов; чем ниже, тем реже "
           "повторения, но больше слов забывается. Изменится при следующем выборе слов."));
    retentionNote->setWordWrap(true);
    auto *reviewForm = new QFormLayout(groupBoxReview);
    reviewForm->addRow(tr("Желаемая доля вспоминаемых слов"), spinRetention);
    spinRetention->setAccessibleName(tr("Желаемая доля вспоминаемых слов"));
    // What the value chosen would do, from the learner's own words, before it is saved.
    retentionPreview = new RetentionPreview;
    retentionPreview->setObjectName(QStringLiteral("retentionPreview"));
    reviewForm->addRow(retentionPreview);
    // Each step of the box redraws the preview at once from the counts it already holds; no new
    // read is started.
    connect(spinRetention, &QSpinBox::valueChanged, retentionPreview, &RetentionPreview::setChosen);
    reviewForm->addRow(retentionNote);

    // The host and the trainer read these settings once, at start-up.
    auto *note = new QLabel(tr("Шрифт, его размер, оформление, язык, новости и открытие последней "
                               "папки изменятся при следующем запуске программы."));
    note->setWordWrap(true);

    // Saving runs accept() below, which keeps the dialog open if the write fails. Отмена closes
    // the dialog with nothing written.
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(tr("Сохранить"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(groupBoxSpeech);
    layout->addWidget(groupBoxTyping);
    layout->addWidget(groupBoxReview);
    layout->addStretch();
    layout->addWidget(buttons);

    // This runs last, because load() fills every widget made above.
    load();
}

// Returns null when the host holds no environment. load() and accept() then leave the store alone.
QSettings *SettingsDialog::settings() const
{
    return *environment ? (*environment)->settings : nullptr;
}

void SettingsDialog::selectText(QComboBox *combo, const QString &text)
{
    // A stored font the system no longer offers is still shown, so saving does not silently
    // replace it.
    if (combo->findText(text) < 0)
        combo->addItem(text);
    // The text is looked up again, because addItem() puts a new entry at the end.
    combo->setCurrentIndex(combo->findText(text));
}

// Builds a voice list in which the item data, not the text, is what gets stored. The list starts
// with the auto and off entries, then shows each installed voice as "name (language)" with the
// bare name as its data.
QComboBox *SettingsDialog::voiceCombo(const QString &name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->addItem(tr("автоматически"), SettingKeys::voiceAutomatic);
    combo->addItem(tr("не произносить"), SettingKeys::voiceOff);
    QList<SpeechVoice> voices = SpeechEngine::voices();
    // Sorted by name in the user's locale rather than in the engine's order.
    std::sort(voices.begin(), voices.end(), [](const SpeechVoice &a, const SpeechVoice &b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });
    for (const SpeechVoice &voice : voices)
        combo->addItem(QStringLiteral("%1 (%2)").arg(voice.name, voice.language), voice.name);
    combo->setToolTip(tr("Автоматически: кириллица - русский голос, латиница - английский,\n"
                         "другое письмо - голос этого письма, если он установлен"));
    return combo;
}

void SettingsDialog::selectVoice(QComboBox *combo, const QString &voice)
{
    // An empty stored value means automatic, as the key defines, so it selects the auto entry
    // instead of adding an empty one.
    const QString value = voice.isEmpty() ? SettingKeys::voiceAutomatic : voice;
    // A voice since removed is still shown, so saving does not silently replace it.
    if (combo->findData(value) < 0)
        combo->addItem(value, value);
    combo->setCurrentIndex(combo->findData(value));
}

void SettingsDialog::load()
{
    QSettings *store = settings();
    if (!store)
        return;
    // Spaces around a stored name are dropped. An empty name shows the family the application uses
    // now.
    QString family = SettingKeys::fontName.read(*store).trimmed();
    if (family.isEmpty())
        family = QApplication::font().family();
    selectText(comboFontName, family);
    spinFontSize->setValue(SettingKeys::fontSizeOf(*store));
    // Only the styles the program can make are on offer. A stored name that it cannot make
    // leaves the toolkit's default style in place, so that style is shown, and saving keeps it.
    QString style = StyleFactory::listedName(SettingKeys::styleName.read(*store));
    // An empty result means the stored name is not on offer, so the style in use gives the entry,
    // mapped the same way.
    if (style.isEmpty())
        style = StyleFactory::listedName(QApplication::style()->name());
    comboStyleName->setCurrentIndex(comboStyleName->findText(style));
    const QString language = SettingKeys::language.read(*store);
    // Like a style name, a language this version does not know is shown and kept.
    if (comboLanguage->findData(language) < 0)
        comboLanguage->addItem(language, language);
    comboLanguage->setCurrentIndex(comboLanguage->findData(language));
    checkProgramNotice->setChecked(SettingKeys::noticeOn(*store, SettingKeys::newsProgramNotice));
    checkSiteNotice->setChecked(SettingKeys::noticeOn(*store, SettingKeys::newsSiteNotice));
    checkOpenLastFolder->setChecked(SettingKeys::openLastFolder.read(*store));
    // Speech is on only for exactly 1, the rule the key states; accept() writes 1 or 0.
    checkSpeech->setChecked(SettingKeys::speechOn.read(*store) == 1);
    selectVoice(comboWordsVoice, SettingKeys::wordsVoice.read(*store));
    selectVoice(comboTranslationsVoice, SettingKeys::translationsVoice.read(*store));
    // Set here because setChecked() emits toggled only on a change, and the connections above
    // would miss a box whose state stays the same.
    comboWordsVoice->setEnabled(checkSpeech->isChecked());
    comboTranslationsVoice->setEnabled(checkSpeech->isChecked());
    checkIgnoreCase->setChecked(SettingKeys::typingIgnoreCase.read(*store));
    checkYoAsYe->setChecked(SettingKeys::typingYoAsYe.read(*store));
    checkTrimSpaces->setChecked(SettingKeys::typingTrimSpaces.read(*store));
    checkAccents->setChecked(SettingKeys::typingAccents.read(*store));
    checkArticles->setChecked(SettingKeys::typingArticles.read(*store));
    // A stored value out of the range shows, and is saved, as its nearest end.
    spinRetention->setValue(SettingKeys::desiredRetention.read(*store));
    // Saved and chosen are both set explicitly. If the stored value equals what the box already
    // holds, for example 70 on a fresh box whose range starts at 70, setValue() emits no
    // valueChanged and setChosen would never run. Both start equal, so the preview shows a single
    // number.
    retentionPreview->setSaved(spinRetention->value());
    retentionPreview->setChosen(spinRetention->value());
    // A store that is not null means *environment is set, so the user name can be read here. The
    // path is the data folder, a slash, and the user's history file name. today is the day number
    // of the current time.
    retentionPreview->read(AnswerHistory::dataFolder() + QLatin1Char('/') +
                               AnswerHistory::fileName((*environment)->userName),
                           AnswerHistory::dayOf(QDateTime::currentDateTime()));
}

void SettingsDialog::accept()
{
    // Every key is written from the widgets, changed or not, so one save leaves the store matching
    // the dialog.
    if (QSettings *store = settings()) {
        SettingKeys::fontName.write(*store, comboFontName->currentText());
        SettingKeys::fontSize.write(*store, spinFontSize->value());
        SettingKeys::styleName.write(*store, comboStyleName->currentText());
        // The data is written, so the store gets "system" or a code and never the native name
        // shown.
        SettingKeys::language.write(*store, comboLanguage->currentData().toString());
        SettingKeys::newsProgramNotice.write(
            *store, SettingKeys::noticeValue(checkProgramNotice->isChecked()));
        SettingKeys::newsSiteNotice.write(*store,
                                          SettingKeys::noticeValue(checkSiteNotice->isChecked()));
        SettingKeys::openLastFolder.write(*store, checkOpenLastFolder->isChecked());
        // Writes 1 or 0, to match the read that counts only 1 as on.
        SettingKeys::speechOn.write(*store, checkSpeech->isChecked() ? 1 : 0);
        SettingKeys::wordsVoice.write(*store, comboWordsVoice->currentData().toString());
        SettingKeys::translationsVoice.write(*store,
                                             comboTranslationsVoice->currentData().toString());
        SettingKeys::typingIgnoreCase.write(*store, checkIgnoreCase->isChecked());
        SettingKeys::typingYoAsYe.write(*store, checkYoAsYe->isChecked());
        SettingKeys::typingTrimSpaces.write(*store, checkTrimSpaces->isChecked());
        SettingKeys::typingAccents.write(*store, checkAccents->isChecked());
        SettingKeys::typingArticles.write(*store, checkArticles->isChecked());
        SettingKeys::desiredRetention.write(*store, spinRetention->value());
        // sync() writes the store out now, so status() reports whether that write succeeded.
        store->sync();
        // On failure the dialog stays open with the user's choices, and settingsSaved is not
        // emitted, so nothing takes up values that were never written.
        if (store->status() != QSettings::NoError) {
            MessageBox box(this);
            box.showError(tr("Не удалось сохранить настройки в %1").arg(store->fileName()));
            return;
        }
        // Sent only after a write that succeeded, so whoever listens reads values that are really
        // in the store.
        emit settingsSaved();
    }
    // This message is shown even when there is no store.
    MessageBox box(this);
    box.showInformation(
        tr("Настройки сохранены. Произношение и ввод перевода изменятся со следующего слова, "
           "доля вспоминаемых слов — при следующем выборе слов, остальное — при следующем "
           "запуске программы."));
    // The dialog closes with Accepted only after the message, so the caller's exec() returns once
    // the user has dismissed it.
    QDialog::accept();
}
