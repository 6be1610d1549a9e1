#ifndef MEMORANT_HELPBROWSER_H
#define MEMORANT_HELPBROWSER_H

#include <QList>
#include <QString>
#include <QTextBrowser>

// The program's own window for its help pages, so that help opens on a machine without a web
// browser too. It reads only regular files inside the help folder; a link to anything else on the
// machine shows nothing, and a web address goes to the desktop's browser. A page keeps only the
// markup that NewsMarkup::filterHelp() lets through, so no page can hold the window in the
// toolkit's layout of deeply nested tables. Escape and Ctrl+W close the window; Tab goes from
// link to link, and the arrows move a cursor through the text, which a screen reader follows
// (HelpBrowserAccessible tells it the page's headings and links).
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    // A heading or a link of the page shown: where its text lies in the document.
    struct Part
    {
        bool link = false;
        int level = 0; // of a heading, from 1
        int start = 0;
        int end = 0;
        QString text;
        QString href;
    };

    explicit HelpBrowser(const QString &folder, QWidget *parent = nullptr);

    // Shows page, a file of the folder; false when it could not be read, with the reason in
    // problem().
    bool open(const QString &page);
    QString problem() const { return lastProblem; }

    QVariant loadResource(int type, const QUrl &name) override;

    // The headings and links of the page, in reading order.
    QList<Part> parts() const;
    // Goes where the link href leads, as a click on it does.
    void follow(const QString &href);
    // Changes, from 1, whenever the text of the page does.
    quint64 pageVersion() const { return version; }

    // A help file larger than this is not read.
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024;

protected:
    // A link to a file that may not be read leaves the page shown as it is.
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    // The bytes of the file that url names, when it is a regular file inside the folder; sets
    // lastProblem otherwise.
    QByteArray read(const QUrl &url);
    // Tells a screen reader of the link that Tab has reached.
    void announceLink();

    QString folder;
    QString lastProblem;
    quint64 version = 1;
};

#endif
