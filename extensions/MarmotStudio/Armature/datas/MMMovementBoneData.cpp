/*
 * Holds the key frames of a bone in an array made by init, in the order they are added; nothing
 * here sorts them, so the caller must add them in time order. The defaults mean no delay and an
 * unchanged tween length.
 */
#include "extensions/MarmotStudio/Armature/datas/MMMovementBoneData.h"

#include "extensions/MarmotStudio/Armature/datas/MMFrameData.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace extension {

MMMovementBoneData* MMMovementBoneData::create()
{
    MMMovementBoneData* data = new MMMovementBoneData();
    if (data->init()) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

MMMovementBoneData::MMMovementBoneData() : delay(0.0f), scale(1.0f), duration(0.0f), frameList(nullptr) {}

MMMovementBoneData::~MMMovementBoneData() { MM_SAFE_RELEASE(frameList); }

bool MMMovementBoneData::init()
{
    MM_SAFE_RELEASE(frameList);
    frameList = new MMArray();
    return true;
}

void MMMovementBoneData::addFrameData(MMFrameData* frameData)
{
    if (frameList && frameData) frameList->addObject(frameData);
}

MMFrameData* MMMovementBoneData::getFrameData(int index)
{
    // With three frames, indexes 0 to 2 are found and -1 or 3 gives null, so callers can step past
    // either end.
    if (!frameList || index < 0 || static_cast<unsigned int>(index) >= frameList->count()) return nullptr;
    return static_cast<MMFrameData*>(frameList->objectAtIndex(static_cast<unsigned int>(index)));
}

}  // namespace extension
}  // namespace marmot
