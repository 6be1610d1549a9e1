#include "news.h"

#include "environment.h"
#include "newsbrowser.h"
#include "newsmarkup.h"
#include "settingkeys.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

News::News(const QString &textHtmlNews, Environment *environment, QWidget *parent)
    : QDialog(parent), environment(environment)
{
    setWindowTitle(tr("Новости программы"));
    setWindowModality(Qt::WindowModal);
    layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // Server text, inserted as HTML on purpose so that its links work, but only the little
    // markup that the window can lay out at once; the browser loads nothing that it names.
    browser = new NewsBrowser(this);
    browser->setAccessibleName(windowTitle());
    browser->setHtml(NewsMarkup::filter(textHtmlNews));
    // The news come from outside: a link opens in the system's browser only when it is a web
    // or mail address, and never inside the dialog.
    browser->setOpenLinks(false);
    connect(browser, &QTextBrowser::anchorClicked, this, &News::openLink);
    layout->addWidget(browser);
    programNoticeBox = new QCheckBox(tr("Уведомлять о выходах новых версий программы"), this);
    siteNoticeBox = new QCheckBox(tr("Уведомлять о новостях сайта"), this);
    layout->addWidget(programNoticeBox);
    layout->addWidget(siteNoticeBox);
    buttonsLayout = new QHBoxLayout;
    closeButton = new QPushButton(tr("Закрыть"), this);
    buttonsLayout->addStretch();
    buttonsLayout->addWidget(closeButton);
    buttonsLayout->addStretch();
    layout->addLayout(buttonsLayout);

    QSettings *settings = environment->settings;
    programNoticeBox->setChecked(SettingKeys::noticeOn(*settings, SettingKeys::newsProgramNotice));
    siteNoticeBox->setChecked(SettingKeys::noticeOn(*settings, SettingKeys::newsSiteNotice));

    // Connected only now, so that the initial states write nothing.
    connect(programNoticeBox, &QCheckBox::stateChanged, this, &News::newsProgramNoticeSet);
    connect(siteNoticeBox, &QCheckBox::stateChanged, this, &News::newsSiteNoticeSet);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

bool News::openLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}

void News::newsProgramNoticeSet()
{
    SettingKeys::newsProgramNotice.write(*environment->settings,
                                         SettingKeys::noticeValue(programNoticeBox->isChecked()));
}

void News::newsSiteNoticeSet()
{
    SettingKeys::newsSiteNotice.write(*environment->settings,
                                      SettingKeys::noticeValue(siteNoticeBox->isChecked()));
}
