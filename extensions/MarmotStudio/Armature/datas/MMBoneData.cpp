/*
 * Keeps the displays of a bone in an array made by init; the rest pose lives in the inherited
 * fields. The factory falls back on that pose to place skins of older armatures.
 */
#include "extensions/MarmotStudio/Armature/datas/MMBoneData.h"

#include "extensions/MarmotStudio/Armature/datas/MMDisplayData.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace extension {

MMBoneData* MMBoneData::create()
{
    MMBoneData* data = new MMBoneData();
    if (data->init()) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

MMBoneData::MMBoneData() : displayDataList(nullptr) {}

MMBoneData::~MMBoneData() { MM_SAFE_RELEASE(displayDataList); }

bool MMBoneData::init()
{
    MM_SAFE_RELEASE(displayDataList);
    displayDataList = new MMArray();
    return true;
}

void MMBoneData::addDisplayData(MMDisplayData* displayData)
{
    if (displayDataList && displayData) displayDataList->addObject(displayData);
}

MMDisplayData* MMBoneData::getDisplayData(int index)
{
    // The sign is tested before the cast to unsigned. With two displays, 0 and 1 are found, while
    // 2 and the "no display" index -1 give null.
    if (!displayDataList || index < 0 || static_cast<unsigned int>(index) >= displayDataList->count()) return nullptr;
    return static_cast<MMDisplayData*>(displayDataList->objectAtIndex(static_cast<unsigned int>(index)));
}

}  // namespace extension
}  // namespace marmot
