#pragma once
// A particle system shown by a bone; displayName is its property-list path.

#include "extensions/MarmotStudio/Armature/datas/MMDisplayData.h"

namespace marmot {
namespace extension {

class MMParticleDisplayData : public MMDisplayData {
public:
    static MMParticleDisplayData* create();

    MMParticleDisplayData();
    ~MMParticleDisplayData() override;
};

}  // namespace extension
}  // namespace marmot
