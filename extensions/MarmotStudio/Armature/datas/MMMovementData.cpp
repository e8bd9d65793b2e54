/*
 * Stores the timelines of a movement under their names, which are the bone names used for lookup.
 * The dictionary exists from construction, so no separate init is needed.
 */
#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"

#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"
#include "marmot/cocoa/MMDictionary.h"

namespace marmot {
namespace extension {

MMMovementData* MMMovementData::create()
{
    MMMovementData* data = new MMMovementData();
    data->autorelease();
    return data;
}

MMMovementData::MMMovementData()
    : duration(0),
      scale(1.0f),
      durationTo(0),
      durationTween(0),
      loop(true),
      tweenEasing(0),
      movementBoneDataDic(new MMDictionary())
{
}

MMMovementData::~MMMovementData() { MM_SAFE_RELEASE(movementBoneDataDic); }

void MMMovementData::addMovementBoneData(MMMovementBoneData* movBoneData)
{
    // The key is read now: a timeline must have its name before it is added, and renaming it later
    // does not move the entry.
    if (movBoneData) movementBoneDataDic->setObject(movBoneData, movBoneData->name);
}

MMMovementBoneData* MMMovementData::getMovementBoneData(const char* boneName)
{
    if (!boneName) return nullptr;
    return static_cast<MMMovementBoneData*>(movementBoneDataDic->objectForKey(std::string(boneName)));
}

}  // namespace extension
}  // namespace marmot
