#include "loadprogressdialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

LoadProgressDialog::LoadProgressDialog(QWidget *parent)
    : QProgressDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(tr("Загрузка словарей"));
    // Only a deliberate click stops a load: the button takes no focus and is no default, so
    // Space or Enter typed as the box comes up does not press it.
    auto *stop = new QPushButton(tr("Прервать"), this);
    stop->setFocusPolicy(Qt::NoFocus);
    stop->setAutoDefault(false);
    setCancelButton(stop);
    setWindowModality(Qt::ApplicationModal);
    setMinimumDuration(0);
    // The box lets events through inside setValue(); a press there must not be cleared by the
    // reset that would follow the last value.
    setAutoReset(false);
    setAutoClose(false);
    connect(this, &QProgressDialog::canceled, this, [this] { pressed = true; });
    // A bar that moves to and fro while the folders are walked.
    setRange(0, 0);
    setLabelText(tr("Поиск словарей..."));
    // The bar is the box's own; a screen reader names it after the box.
    if (auto *bar = findChild<QProgressBar *>())
        bar->setAccessibleName(windowTitle());
}

void LoadProgressDialog::setFileCount(int files)
{
    counted = true;
    setRange(0, files);
    setFilesDone(0);
}

void LoadProgressDialog::setFilesDone(int files)
{
    if (!counted)
        return;
    setLabelText(tr("Прочитано файлов: %1 из %2").arg(files).arg(maximum()));
    setValue(files);
}

void LoadProgressDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QProgressDialog::keyPressEvent(event);
}

void LoadProgressDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
