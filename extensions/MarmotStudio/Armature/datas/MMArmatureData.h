#pragma once
// One armature: its bones by name and the export version they were read with.

#include <string>

#include "marmot/cocoa/MMObject.h"

namespace marmot {
class MMDictionary;
namespace extension {

class MMBoneData;

class MMArmatureData : public marmot::MMObject {
public:
    // Initialised, autoreleased.
    static MMArmatureData* create();

    MMArmatureData();
    ~MMArmatureData() override;

    virtual bool init();
    // Stores under the bone's name, replacing an earlier bone of that name.
    void addBoneData(MMBoneData* boneData);
    // Null for a name that is not stored.
    MMBoneData* getBoneData(const char* boneName);

    std::string name;
    // Bone name -> MMBoneData.
    marmot::MMDictionary* boneDataDic;
    // Export version of the armature; decides how poses combine with the rest pose.
    float dataVersion;
};

}  // namespace extension
}  // namespace marmot
