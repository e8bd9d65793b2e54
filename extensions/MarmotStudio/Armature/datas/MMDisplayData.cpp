/*
 * Holds the kind and name of a display. A plain record starts as DISPLAY_NONE, for which the
 * factory makes no node; derived records set their own kind in the constructor.
 */
#include "extensions/MarmotStudio/Armature/datas/MMDisplayData.h"

namespace marmot {
namespace extension {

MMDisplayData* MMDisplayData::create()
{
    MMDisplayData* data = new MMDisplayData();
    data->autorelease();
    return data;
}

MMDisplayData::MMDisplayData() : displayType(DISPLAY_NONE) {}

MMDisplayData::~MMDisplayData() = default;

void MMDisplayData::copy(MMDisplayData* displayData)
{
    if (!displayData) return;
    displayName = displayData->displayName;
    displayType = displayData->displayType;
}

}  // namespace extension
}  // namespace marmot
