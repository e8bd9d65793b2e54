#pragma once
// Button backgrounds from plain colours: a 1 x 1 image of the colour,
// stretched over the whole button.

#include "extensions/GUI/MMControlExtension/MMControl.h"
#include "marmot/MMTypes.h"

namespace marmot {
class MMTexture2D;
namespace extension {
class MMControlButton;
}
}

class FillColor {
public:
    // A 1 x 1 texture of the colour (autoreleased); null without GL.
    static marmot::MMTexture2D* imageWithColor(const marmot::mmColor4F& color);
    // The button's background for the state becomes that image.
    static void setBackgroundColorForState(marmot::extension::MMControlButton* button,
                                           const marmot::mmColor4F& color,
                                           marmot::extension::MMControlState state);
};
