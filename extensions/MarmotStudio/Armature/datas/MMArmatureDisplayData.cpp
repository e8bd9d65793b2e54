/*
 * Marks the record as a nested armature, the kind by which the display factory picks
 * createArmatureDisplay; the name and copying come from the base.
 */
#include "extensions/MarmotStudio/Armature/datas/MMArmatureDisplayData.h"

namespace marmot {
namespace extension {

MMArmatureDisplayData* MMArmatureDisplayData::create()
{
    MMArmatureDisplayData* data = new MMArmatureDisplayData();
    data->autorelease();
    return data;
}

MMArmatureDisplayData::MMArmatureDisplayData() { displayType = DISPLAY_ARMATURE; }

MMArmatureDisplayData::~MMArmatureDisplayData() = default;

}  // namespace extension
}  // namespace marmot
