#pragma once
// A bar button made from two images: one for the normal state, one for the
// highlighted state.

#include <string>

#include "extensions/GUI/MMControlExtension/MMInvocation.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMObject;
namespace extension {
class MMControlButton;
}
}

class BarButtonItemExtension {
public:
    // Touch-up-inside sends the action to the target. The button takes the
    // given size, or its normal image's size when the given width is 0.
    // Null when the normal image cannot be loaded.
    static marmot::extension::MMControlButton* itemWithTarget(marmot::MMObject* target,
                                                              marmot::extension::SEL_CCControlHandler action,
                                                              const std::string& image, const std::string& highImage,
                                                              const marmot::MMSize& size);
};
