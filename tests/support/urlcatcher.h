#ifndef MEMORANT_TESTS_URLCATCHER_H
#define MEMORANT_TESTS_URLCATCHER_H

#include <QList>
#include <QObject>
#include <QUrl>

// Receives what the program hands to the desktop, once set as a URL handler of
// QDesktopServices with the slot "open".
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url);
};

#endif
