#ifndef MEMORANT_NEWS_H
#define MEMORANT_NEWS_H

#include <QDialog>

class NewsBrowser;
class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QUrl;
class QVBoxLayout;
struct Environment;

// Shows the news over the main window and lets the user switch each kind of news off.
class News : public QDialog
{
    Q_OBJECT

public:
    News(const QString &textHtmlNews, Environment *environment, QWidget *parent = nullptr);

    // Opens a link of the news in the system's browser: web and mail links only.
    static bool openLink(const QUrl &url);

    Environment *environment;
    QVBoxLayout *layout;
    NewsBrowser *browser;
    QCheckBox *programNoticeBox;
    QCheckBox *siteNoticeBox;
    QHBoxLayout *buttonsLayout;
    QPushButton *closeButton;

public Q_SLOTS:
    void newsProgramNoticeSet();
    void newsSiteNoticeSet();
};

#endif
