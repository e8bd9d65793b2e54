#ifndef CLASSES_FRAMEWORK_UTILS_EDITTOOL_H
#define CLASSES_FRAMEWORK_UTILS_EDITTOOL_H

#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
namespace extension {
class MMEditBox;
}
}  // namespace marmot

// The game's single-line edit boxes in one call.
class EditTool {
public:
    // A box of `size` with an empty frame, `position` its lower-left corner,
    // the placeholder, at most `maxLength` characters and a "done" return
    // key. Autoreleased; null when the box cannot be made.
    static marmot::extension::MMEditBox* createEditbox(const char* placeholder, const marmot::MMPoint& position,
                                                       const marmot::MMSize& size, int maxLength);
    // The popups' text field: 228 x 36, at most 20 characters, text and
    // placeholder in the light bold 24-point face.
    static marmot::extension::MMEditBox* createPopupEditbox(const char* placeholder, const marmot::MMPoint& position);
};

#endif
