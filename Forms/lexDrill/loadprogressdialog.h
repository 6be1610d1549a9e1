#ifndef MEMORANT_LOADPROGRESSDIALOG_H
#define MEMORANT_LOADPROGRESSDIALOG_H

#include <QProgressDialog>

// The progress of a dictionary load. The user cannot close it (no close button, no Escape): a
// load cannot be stopped half-way, and the box goes when the load is done.
class LoadProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    LoadProgressDialog(int files, QWidget *parent);

    // Shows how many of the files have been read.
    void setFilesDone(int files);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

#endif
