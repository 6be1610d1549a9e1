#ifndef MEMORANT_ANSWERBUTTON_H
#define MEMORANT_ANSWERBUTTON_H

#include <QPushButton>

// An answer button of the choice exercise that can show, after a wrong press, which answer was
// right (bold, with a solid frame in the accent colour) and which was pressed wrongly (struck
// through, with a dashed frame). The marks are drawn over whatever the style paints, so they show
// in every look, and they are said in the button's accessible description beside its key, so that
// a screen reader tells them too.
class AnswerButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(Mark mark READ mark WRITE setMark)

public:
    enum Mark { NoMark, RightMark, WrongMark };
    Q_ENUM(Mark)

    // key is the digit that presses the button, from 1.
    explicit AnswerButton(int key = 1);

    Mark mark() const { return current; }
    void setMark(Mark mark);
    // Shows caption as written, an ampersand included. A button without a caption is named
    // after its key for a screen reader.
    void setCaption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void describe();

    int key;
    Mark current = NoMark;
};

#endif
