#include "helpbrowser.h"

#include "regularfile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

HelpBrowser::HelpBrowser(const QString &folder, QWidget *parent)
    : QTextBrowser(parent), folder(QFileInfo(folder).canonicalFilePath())
{
    setOpenExternalLinks(true);
}

bool HelpBrowser::open(const QString &page)
{
    lastProblem.clear();
    // doSetSource() refuses a page it may not read and says why in lastProblem.
    setSource(QUrl::fromLocalFile(page), QTextDocument::HtmlResource);
    return lastProblem.isEmpty();
}

void HelpBrowser::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    if (read(name).isNull())
        return;
    QTextBrowser::doSetSource(name, type);
}

QVariant HelpBrowser::loadResource(int, const QUrl &name)
{
    // An image the page names that may not be read is left out; the page itself stays shown.
    const QString pageProblem = lastProblem;
    const QByteArray bytes = read(name);
    lastProblem = pageProblem;
    // Empty data rather than none: on none the document would open the file by itself.
    return bytes.isNull() ? QVariant(QByteArray()) : QVariant(bytes);
}

QByteArray HelpBrowser::read(const QUrl &url)
{
    if (!url.isLocalFile()) {
        lastProblem = tr("это не файл справки");
        return QByteArray();
    }
    const QFileInfo info(url.toLocalFile());
    const QString path = info.canonicalFilePath();
    if (path.isEmpty()) {
        lastProblem = tr("файл не найден");
        return QByteArray();
    }
    if (folder.isEmpty() || !path.startsWith(folder + QLatin1Char('/'))) {
        lastProblem = tr("файл лежит вне папки справки");
        return QByteArray();
    }
    QFile file;
    switch (RegularFile::open(file, QFile::encodeName(path))) {
    case RegularFile::Opened:
        break;
    case RegularFile::NotRegular:
        lastProblem = tr("не обычный файл");
        return QByteArray();
    case RegularFile::Failed:
        lastProblem = tr("файл не удаётся открыть");
        return QByteArray();
    }
    // The size read, not the size told: a file may grow meanwhile.
    QByteArray bytes = file.read(maxFileSize + 1);
    if (bytes.size() > maxFileSize) {
        lastProblem = tr("файл слишком велик");
        return QByteArray();
    }
    // An empty page is a page.
    return bytes.isNull() ? QByteArray("") : bytes;
}
