#pragma once
// One display that a bone can show; the kinds derive from it.

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
namespace extension {

enum DisplayType {
    DISPLAY_SPRITE = 0,
    DISPLAY_ARMATURE = 1,
    DISPLAY_PARTICLE = 2,
    DISPLAY_NONE = 3,
};

class MMDisplayData : public marmot::MMObject {
public:
    static MMDisplayData* create();

    MMDisplayData();
    ~MMDisplayData() override;

    // Takes the name and kind of another display record.
    virtual void copy(MMDisplayData* displayData);

    int displayType;
    std::string displayName;
};

}  // namespace extension
}  // namespace marmot
