/*
 * Builds and looks up the movements of an armature. The constructor makes the dictionary, so
 * adding, finding and counting need no check for it, and the destructor releases it.
 */
#include "extensions/MarmotStudio/Armature/datas/MMAnimationData.h"

#include "extensions/MarmotStudio/Armature/datas/MMMovementData.h"
#include "marmot/cocoa/MMDictionary.h"

namespace marmot {
namespace extension {

MMAnimationData* MMAnimationData::create()
{
    MMAnimationData* data = new MMAnimationData();
    data->autorelease();
    return data;
}

MMAnimationData::MMAnimationData() : movementDataDic(new MMDictionary()) {}

MMAnimationData::~MMAnimationData() { MM_SAFE_RELEASE(movementDataDic); }

// The name is the key at the time of the call, so set it before adding. Adding "run" twice leaves
// one movement but two list entries.
void MMAnimationData::addMovement(MMMovementData* movData)
{
    if (!movData) return;
    movementDataDic->setObject(movData, movData->name);
    movementNames.push_back(movData->name);
}

MMMovementData* MMAnimationData::getMovement(const char* movementName)
{
    if (!movementName) return nullptr;
    return static_cast<MMMovementData*>(movementDataDic->objectForKey(std::string(movementName)));
}

int MMAnimationData::getMovementCount() { return static_cast<int>(movementDataDic->count()); }

}  // namespace extension
}  // namespace marmot
