#ifndef MEMORANT_FOLDERDIALOG_H
#define MEMORANT_FOLDERDIALOG_H

#include <QFileDialog>

class QScreen;

// The toolkit's dialog that chooses a folder, kept whole on the screen it opens on: on a small
// screen, or with a large font, it would otherwise open wider or lower than the screen and cut
// off its buttons. A dialog of the desktop's own places itself.
class FolderDialog : public QFileDialog
{
    Q_OBJECT

public:
    FolderDialog(QWidget *parent, const QString &caption, const QString &folder);

    // The folder the learner chose, or an empty text when they cancelled. The dialog opens at
    // the nearest part of folder that still exists.
    static QString choose(QWidget *parent, const QString &caption, const QString &folder);

    // path, or the nearest folder above it that exists; empty when none does.
    static QString nearestFolder(QString path);

    // The geometry of a window of this size and place, with a frame of these margins around it,
    // brought within area: no larger than fits, and moved in where it sticks out.
    static QRect fitted(const QRect &window, const QMargins &frame, const QRect &area);

protected:
    void showEvent(QShowEvent *event) override;
};

#endif
