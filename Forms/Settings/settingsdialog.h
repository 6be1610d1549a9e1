#ifndef MEMORANT_SETTINGSDIALOG_H
#define MEMORANT_SETTINGSDIALOG_H

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSettings;
class QSpinBox;
class RetentionPreview;
struct Environment;

// Edits the appearance, language and news settings of the host; they take effect at the next start.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(Environment **environment, QWidget *parent = nullptr);

    // Fills the controls from the settings store.
    void load();

    QComboBox *comboFontName;
    QSpinBox *spinFontSize;
    QComboBox *comboStyleName;
    QComboBox *comboLanguage;
    QCheckBox *checkProgramNotice;
    QCheckBox *checkSiteNotice;
    QCheckBox *checkOpenLastFolder;
    QGroupBox *groupBoxSpeech;
    QCheckBox *checkSpeech;
    QComboBox *comboWordsVoice;
    QComboBox *comboTranslationsVoice;
    QGroupBox *groupBoxTyping;
    QCheckBox *checkIgnoreCase;
    QCheckBox *checkYoAsYe;
    QCheckBox *checkTrimSpaces;
    QCheckBox *checkAccents;
    QCheckBox *checkArticles;
    QGroupBox *groupBoxReview;
    QSpinBox *spinRetention;
    RetentionPreview *retentionPreview;

public Q_SLOTS:
    void accept() override;

Q_SIGNALS:
    // The store holds what the dialog shows now; the host tells every plug-in.
    void settingsSaved();

private:
    QSettings *settings() const;
    static void selectText(QComboBox *combo, const QString &text);
    QComboBox *voiceCombo(const QString &name);
    static void selectVoice(QComboBox *combo, const QString &voice);

    Environment **environment;
};

#endif
