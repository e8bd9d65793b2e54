/*
 * Describes a skin image and copies it together with its placement inside the bone.
 */
#include "extensions/MarmotStudio/Armature/datas/MMSpriteDisplayData.h"

namespace marmot {
namespace extension {

MMSpriteDisplayData* MMSpriteDisplayData::create()
{
    MMSpriteDisplayData* data = new MMSpriteDisplayData();
    data->autorelease();
    return data;
}

MMSpriteDisplayData::MMSpriteDisplayData() { displayType = DISPLAY_SPRITE; }

MMSpriteDisplayData::~MMSpriteDisplayData() = default;

void MMSpriteDisplayData::copy(MMDisplayData* displayData)
{
    MMDisplayData::copy(displayData);
    // The cast gives null for a null source or another kind, and the skin placement then stays as
    // it was.
    if (MMSpriteDisplayData* sprite = dynamic_cast<MMSpriteDisplayData*>(displayData)) {
        skinData.copy(&sprite->skinData);
    }
}

}  // namespace extension
}  // namespace marmot
