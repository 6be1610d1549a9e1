#ifndef MEMORANT_NORWEGIANWOODSTYLE_H
#define MEMORANT_NORWEGIANWOODSTYLE_H

#include "paintedstyle.h"

// Wood textures on a brown palette, with white texts.
class NorwegianWoodStyle : public PaintedStyle
{
    Q_OBJECT

public:
    NorwegianWoodStyle();
};

#endif
