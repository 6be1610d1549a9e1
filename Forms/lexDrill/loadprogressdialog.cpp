#include "loadprogressdialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

LoadProgressDialog::LoadProgressDialog(int files, QWidget *parent)
    : QProgressDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(tr("Загрузка словарей"));
    setCancelButton(nullptr);
    setWindowModality(Qt::ApplicationModal);
    setMinimumDuration(0);
    setRange(0, files);
}

void LoadProgressDialog::setFilesDone(int files)
{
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
