#ifndef MEMORANT_HELPBROWSER_H
#define MEMORANT_HELPBROWSER_H

#include <QString>
#include <QTextBrowser>

// The program's own window for its help pages, so that help opens on a machine without a web
// browser too. It reads only regular files inside the help folder; a link to anything else on the
// machine shows nothing, and a web address goes to the desktop's browser.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(const QString &folder, QWidget *parent = nullptr);

    // Shows page, a file of the folder; false when it could not be read, with the reason in
    // problem().
    bool open(const QString &page);
    QString problem() const { return lastProblem; }

    QVariant loadResource(int type, const QUrl &name) override;

    // A help file larger than this is not read.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;

protected:
    // A link to a file that may not be read leaves the page shown as it is.
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    // The bytes of the file that url names, when it is a regular file inside the folder; sets
    // lastProblem otherwise.
    QByteArray read(const QUrl &url);

    QString folder;
    QString lastProblem;
};

#endif
