#pragma once
// One bone of an armature: its rest transform (the base fields), parent and displays.

#include <string>

#include "extensions/MarmotStudio/Armature/datas/MMBaseData.h"

namespace marmot {
class MMArray;
namespace extension {

class MMDisplayData;

class MMBoneData : public MMBaseData {
public:
    // Initialised, autoreleased.
    static MMBoneData* create();

    MMBoneData();
    ~MMBoneData() override;

    virtual bool init();
    // Appends and retains.
    void addDisplayData(MMDisplayData* displayData);
    // The display at a list position, or null outside the list.
    MMDisplayData* getDisplayData(int index);

    std::string name;
    // Empty for a root bone.
    std::string parentName;
    // MMDisplayData in file order; a frame's display index indexes it.
    marmot::MMArray* displayDataList;
};

}  // namespace extension
}  // namespace marmot
