#ifndef MEMORANT_ANSWERBUTTON_H
#define MEMORANT_ANSWERBUTTON_H

#include <QPushButton>

// An answer button of the choice exercise that can show, after a wrong press, which answer was
// right (bold, with a solid frame in the accent colour) and which was pressed wrongly (struck
// through, with a dashed frame). The marks are drawn over whatever the style paints, so they show
// in every look.
class AnswerButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(Mark mark READ mark WRITE setMark)

public:
    enum Mark { NoMark, RightMark, WrongMark };
    Q_ENUM(Mark)

    AnswerButton();

    Mark mark() const { return current; }
    void setMark(Mark mark);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Mark current = NoMark;
};

#endif
