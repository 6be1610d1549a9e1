#include "folderdialog.h"

#include <QDir>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace {

// The frame a window manager drew around a window: the distance from each edge of the window to
// that of its frame.
QMargins frameOf(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

FolderDialog::FolderDialog(QWidget *parent, const QString &caption, const QString &folder)
    : QFileDialog(parent, caption, folder)
{
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
}

QString FolderDialog::choose(QWidget *parent, const QString &caption, const QString &folder)
{
    FolderDialog dialog(parent, caption, nearestFolder(folder));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString FolderDialog::nearestFolder(QString path)
{
    while (!path.isEmpty() && !QDir(path).exists()) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            path.clear();
        else
            path.truncate(slash);
    }
    return path;
}

QRect FolderDialog::fitted(const QRect &window, const QMargins &frame, const QRect &area)
{
    const QRect room = area.marginsRemoved(frame);
    if (room.isEmpty())
        return window;
    QRect result(window.topLeft(), window.size().boundedTo(room.size()));
    result.moveLeft(std::clamp(result.left(), room.left(), room.right() - result.width() + 1));
    result.moveTop(std::clamp(result.top(), room.top(), room.bottom() - result.height() + 1));
    return result;
}

void FolderDialog::showEvent(QShowEvent *event)
{
    // The dialog has its size, and its place over its parent, by now; the window is not on the
    // screen yet.
    QFileDialog::showEvent(event);
    QScreen *where = screen();
    if (event->spontaneous() || !where || !isWindow())
        return;
    // The frame is known once the window manager has framed a window: the parent's stands in.
    QMargins frame = frameOf(this);
    if (frame.isNull() && parentWidget())
        frame = frameOf(parentWidget()->window());
    const QRect area = where->availableGeometry();
    const QSize room = area.marginsRemoved(frame).size();
    // The layout would keep the dialog larger than the screen: its parts shrink instead.
    if (minimumWidth() > room.width() || minimumHeight() > room.height())
        setMinimumSize(minimumSize().boundedTo(room));
    const QRect place = fitted(geometry(), frame, area);
    if (place != geometry())
        setGeometry(place);
}
