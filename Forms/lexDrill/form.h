#ifndef MEMORANT_FORM_H
#define MEMORANT_FORM_H

#include <QDialog>

struct Environment;
class ModuleTable;

// The base of the trainer's dialogs: the host's environment and table, the common keys, the
// question about unsaved changes on close, and a show() that keeps the window inside its area.
class Form : public QDialog
{
    Q_OBJECT

public:
    Form(Environment **environment, ModuleTable **table, QWidget *parent = nullptr);

    // A dialog that keeps data overrides these two; the base has nothing to save.
    virtual bool isChanged();
    virtual bool save();

    Environment *environment;
    ModuleTable *moduleTable;

Q_SIGNALS:
    void saved();

public Q_SLOTS:
    // Moves the window back inside its area where it sticks out, then shows it.
    void show();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The page shown now that answers Return and Enter itself, such as an exercise's; none by
    // default. While there is one, Return and Enter leave the focus where it is, and the arrows
    // move it only from one control of the page to the next, never off the page: a screen reader
    // tells of every move of the focus as of a new place.
    virtual QWidget *answeringPage() const;
    void closeEvent(QCloseEvent *event) override;

private:
    // The arrows: the next or the previous control of the dialog, or of the answering page.
    void moveFocus(bool next);
};

#endif
