#ifndef MEMORANT_ICESTYLE_H
#define MEMORANT_ICESTYLE_H

#include "paintedstyle.h"

// Frosted textures on a pale blue palette.
class iceStyle : public PaintedStyle
{
    Q_OBJECT

public:
    iceStyle();
};

#endif
