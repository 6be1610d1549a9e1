#ifndef MEMORANT_LOADPROGRESSDIALOG_H
#define MEMORANT_LOADPROGRESSDIALOG_H

#include <QProgressDialog>

// The progress of a dictionary load. Its one way out is the button "Прервать", which stops the
// load and keeps the words read before it; there is no close button and Escape does nothing, so
// a stray key does not throw a long load away. Otherwise the box goes when the load is done.
class LoadProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    // Until setFileCount(), the box says that the dictionaries are being looked for.
    explicit LoadProgressDialog(QWidget *parent);

    void setFileCount(int files);
    // Shows how many of the files have been read.
    void setFilesDone(int files);
    // Whether "Прервать" was pressed. A press counts once made, also one that arrives while the
    // last count is shown: the box neither resets nor closes itself, its owner closes it.
    bool stopPressed() const { return pressed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool pressed = false;
    bool counted = false;
};

#endif
