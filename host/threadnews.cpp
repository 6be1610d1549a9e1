#include "threadnews.h"

#include "environment.h"
#include "http.h"
#include "settingkeys.h"

#include <QSettings>
#include <QTextCodec>
#include <QUrl>

ThreadNews::ThreadNews(Environment *environment, const QString &host, quint16 port)
    : environment(environment), httpRun(std::make_unique<Http>()),
      httpSetup(std::make_unique<Http>()), httpProgram(std::make_unique<Http>()),
      httpSite(std::make_unique<Http>())
{
    // The clients block on their sockets in run(), so they belong to this thread.
    for (Http *http : {httpRun.get(), httpSetup.get(), httpProgram.get(), httpSite.get()}) {
        http->setHost(host, port);
        http->moveToThread(this);
    }
    httpProgram->setResponseLimit(maxAnswerSize);
    httpSite->setResponseLimit(maxAnswerSize);
}

ThreadNews::~ThreadNews()
{
    stop();
    wait();
}

void ThreadNews::stop()
{
    requestInterruption();
    for (Http *http : {httpRun.get(), httpSetup.get(), httpProgram.get(), httpSite.get()})
        http->requestStop();
}

void ThreadNews::setTimeouts(int connectMs, int writeMs, int readMs)
{
    for (Http *http : {httpRun.get(), httpSetup.get(), httpProgram.get(), httpSite.get()})
        http->setTimeouts(connectMs, writeMs, readMs);
}

QUrl ThreadNews::userProxy()
{
    QString server;
#ifdef Q_OS_WIN
    QSettings internet(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\"
                                      "CurrentVersion\\Internet Settings"),
                       QSettings::NativeFormat);
    server = internet.value(QStringLiteral("ProxyServer")).toString();
#else
    // Elsewhere the proxy comes from the environment.
    server = qEnvironmentVariable("http_proxy");
    if (server.isEmpty())
        server = qEnvironmentVariable("HTTP_PROXY");
#endif
    // "host", "host:port" or a whole address: a scheme, a user and password, an IPv6 address in
    // brackets. Without a port, the proxy is on port 80 as any HTTP server.
    server = server.trimmed();
    const QUrl url = server.isEmpty() ? QUrl() : QUrl::fromUserInput(server);
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    QUrl proxy;
    proxy.setScheme(QStringLiteral("http"));
    proxy.setHost(url.host());
    proxy.setPort(url.port() > 0 ? url.port() : 80);
    proxy.setUserName(url.userName());
    proxy.setPassword(url.password());
    return proxy;
}

QSettings *ThreadNews::store() const
{
    return runSettings ? runSettings : environment->settings;
}

QString ThreadNews::decode(const QByteArray &body, bool cut) const
{
    // The text ends at the first NUL byte; one that ends before the cut was not cut.
    QByteArray text = body;
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0) {
        text.truncate(nul);
        cut = false;
    }
    if (text.size() > maxAnswerSize) {
        text.truncate(maxAnswerSize);
        cut = true;
    }
    // A cut answer ends inside a piece, which goes whole: a half text or a half key would be
    // taken for a whole one. What lay past the cut was never read, so its keys do not count
    // either: the next start asks from the highest key read and gets those items then.
    if (cut)
        text.truncate(qMax<qsizetype>(text.lastIndexOf('|'), 0));
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->toUnicode(text) : QString::fromLatin1(text);
}

void ThreadNews::run()
{
    // A settings object of this thread's own on the user's store: it never shares state with
    // the window's, and every write is flushed at once so that quitting loses none.
    QSettings settings(environment->settings->fileName(), environment->settings->format());
    runSettings = &settings;
    const auto write = [&settings](const Setting<int> &key, int value) {
        key.write(settings, value);
        settings.sync();
    };

    setupState = SettingKeys::setupNS.read(settings);
    if (setupState == -1) {
        setupState = 1;
        write(SettingKeys::setupNS, 1);
    }
    programKey = SettingKeys::newsProgramKey.read(settings);
    siteKey = SettingKeys::newsSiteKey.read(settings);

    httpRun->post(QStringLiteral("/run.php"));
    if (httpRun->status() == 0) {
        const QUrl proxy = userProxy();
        for (Http *http : {httpRun.get(), httpSetup.get(), httpProgram.get(), httpSite.get()})
            http->setProxy(proxy.host(QUrl::FullyEncoded), quint16(proxy.port(0)), proxy.userName(),
                           proxy.password());
        httpRun->post(QStringLiteral("/run_proxy.php"));
    }
    if (setupState == 1)
        httpSetup->post(QStringLiteral("/setup.php"));
    if (httpSetup->status() == 200)
        write(SettingKeys::setupNS, 0);

    programNews.clear();
    if (SettingKeys::noticeOn(settings, SettingKeys::newsProgramNotice)) {
        const QByteArray body = httpProgram->post(QStringLiteral("/news_program.php?i_key=") +
                                                  QString::number(programKey));
        programNews = decode(body, httpProgram->responseCut());
    }
    siteNews.clear();
    if (SettingKeys::noticeOn(settings, SettingKeys::newsSiteNotice)) {
        const QByteArray body =
            httpSite->post(QStringLiteral("/news_site.php?i_key=") + QString::number(siteKey));
        siteNews = decode(body, httpSite->responseCut());
    }

    const QString news = newsTable(1) + newsTable(2);
    settings.sync();
    runSettings = nullptr;
    if (!news.isEmpty() && !isInterruptionRequested())
        emit newsTested(news);
}

QString ThreadNews::newsTable(int kind)
{
    if (kind != 1 && kind != 2)
        return QString();
    const QStringList pieces = (kind == 1 ? programNews : siteNews).split(QLatin1Char('|'));
    if (pieces.size() < 2)
        return QString();
    QString table = QStringLiteral("<table border>");
    table += kind == 1 ? tr("<tr><td ALIGN=\"center\">Выход новых версий</td>")
                       : tr("<tr><td ALIGN=\"center\">Новости сайта</td>");
    int highest = kind == 1 ? programKey : siteKey;
    // Every item counts for the stored key, so that the next start does not ask for the same
    // items again. Items are shown in order while they are few and short enough for the window
    // to lay them out at once; the rest, a flood of them or a huge one, are not shown.
    QString row; // the cells of the item being read; before the first key, the heading's
    int items = 0;
    bool showing = true;
    const auto endRow = [&] {
        showing = showing && items <= maxItemsShown && table.size() + row.size() <= maxTableSize;
        if (showing)
            table += row;
        row.clear();
    };
    for (int i = 0; i + 1 < pieces.size(); i += 2) {
        const QString name = pieces.at(i).trimmed();
        if (name.endsWith(QLatin1String("i_key"))) {
            endRow();
            ++items;
            highest = qMax(highest, pieces.at(i + 1).trimmed().toInt());
            row = QStringLiteral("</tr><tr>");
        } else if (!showing) {
            continue;
        } else if (name == QLatin1String("dat")) {
            row += QStringLiteral("<td>") + pieces.at(i + 1).trimmed() + QLatin1Char(' ');
        } else if (name == QLatin1String("text")) {
            row += pieces.at(i + 1).trimmed() + QStringLiteral("</td>");
        }
    }
    endRow();
    table += QStringLiteral("</tr></table>");
    QSettings *settings = store();
    (kind == 1 ? SettingKeys::newsProgramKey : SettingKeys::newsSiteKey).write(*settings, highest);
    if (settings == runSettings)
        settings->sync();
    return table;
}
