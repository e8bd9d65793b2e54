#ifndef CLASSES_UI_BATTLE_DATA_FDTOOL_H
#define CLASSES_UI_BATTLE_DATA_FDTOOL_H

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMArray;
}

// Array helper of the replay sequencer.
class FDTool : public marmot::MMObject {
public:
    // A new autoreleased array with the same elements in the same order; an
    // empty or missing source gives an empty array.
    marmot::MMArray* createArr(const marmot::MMArray* source);
};

#endif
