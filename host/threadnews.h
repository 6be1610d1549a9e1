#ifndef MEMORANT_THREADNEWS_H
#define MEMORANT_THREADNEWS_H

#include <QString>
#include <QThread>
#include <QUrl>

#include <memory>

class Http;
class QSettings;
struct Environment;

// Once per start: reports to the program's web server and fetches the program and site news
// that are newer than those seen before, then hands them over as HTML.
class ThreadNews : public QThread
{
    Q_OBJECT

public:
    ThreadNews(Environment *environment, const QString &host, quint16 port);
    ~ThreadNews() override;

    // The HTML table of program news (kind 1) or site news (kind 2), which also stores the
    // highest item key of the whole answer; empty for an answer without items and for any other
    // kind. It shows the first items only: at most maxItemsShown, in at most maxTableSize
    // characters.
    QString newsTable(int kind);
    // Ends a run that waits on the network within about 100 ms. Safe from any thread.
    void stop();
    // The waits of the four clients, in milliseconds (the defaults are 30000, 2000, 30000).
    void setTimeouts(int connectMs, int writeMs, int readMs);
    // The user's proxy from the system's settings: host, port (80 when none is given) and any
    // user and password; empty when there is none or it is no address.
    static QUrl userProxy();

    // The bounds on what the news may cost the window: the bytes of one news answer that are
    // read, and the items of each kind that are shown and the characters of their table.
    static constexpr qsizetype maxAnswerSize = 1024 * 1024;
    static constexpr int maxItemsShown = 200;
    static constexpr qsizetype maxTableSize = 32 * 1024;

    Environment *environment;
    qint32 setupState = -1;
    qint32 programKey = -1;
    qint32 siteKey = -1;
    std::unique_ptr<Http> httpRun;
    std::unique_ptr<Http> httpSetup;
    std::unique_ptr<Http> httpProgram;
    std::unique_ptr<Http> httpSite;
    QString programNews;
    QString siteNews;

Q_SIGNALS:
    void newsTested(QString textHtmlNews);

protected:
    void run() override;

private:
    // The answer's text, up to its first NUL byte; cut tells that the answer was cut at
    // maxAnswerSize.
    QString decode(const QByteArray &body, bool cut) const;
    QSettings *store() const;

    // The run's own settings object on the user's store; null outside a run.
    QSettings *runSettings = nullptr;
};

#endif
