/*
 * Describes a skin image for the display factory, which turns the pivot into the skin's anchor
 * point and the contours into a collider detector. The default pivot is the middle of the image.
 * The contour array is made by init.
 */
#include "extensions/MarmotStudio/Armature/datas/MMTextureData.h"

#include "extensions/MarmotStudio/Armature/datas/MMContourData.h"
#include "marmot/cocoa/MMArray.h"

namespace marmot {
namespace extension {

MMTextureData* MMTextureData::create()
{
    MMTextureData* data = new MMTextureData();
    if (data->init()) {
        data->autorelease();
        return data;
    }
    delete data;
    return nullptr;
}

MMTextureData::MMTextureData() : height(0.0f), width(0.0f), pivotX(0.5f), pivotY(0.5f), contourDataList(nullptr) {}

MMTextureData::~MMTextureData() { MM_SAFE_RELEASE(contourDataList); }

bool MMTextureData::init()
{
    MM_SAFE_RELEASE(contourDataList);
    contourDataList = new MMArray();
    return true;
}

void MMTextureData::addContourData(MMContourData* contourData)
{
    if (contourDataList && contourData) contourDataList->addObject(contourData);
}

MMContourData* MMTextureData::getContourData(int index)
{
    // An index below zero is refused before the cast to unsigned; an image with no contours gives
    // null for index 0 too.
    if (!contourDataList || index < 0 || static_cast<unsigned int>(index) >= contourDataList->count()) return nullptr;
    return static_cast<MMContourData*>(contourDataList->objectAtIndex(static_cast<unsigned int>(index)));
}

}  // namespace extension
}  // namespace marmot
