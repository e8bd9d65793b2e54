/*
 * Marks the record as a particle system, the kind by which the display factory picks
 * createParticleDisplay; the name and copying come from the base.
 */
#include "extensions/MarmotStudio/Armature/datas/MMParticleDisplayData.h"

namespace marmot {
namespace extension {

MMParticleDisplayData* MMParticleDisplayData::create()
{
    MMParticleDisplayData* data = new MMParticleDisplayData();
    data->autorelease();
    return data;
}

MMParticleDisplayData::MMParticleDisplayData() { displayType = DISPLAY_PARTICLE; }

MMParticleDisplayData::~MMParticleDisplayData() = default;

}  // namespace extension
}  // namespace marmot
