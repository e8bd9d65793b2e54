#pragma once
// A skin image shown by a bone, with its own offset inside the bone.

#include "extensions/MarmotStudio/Armature/datas/MMBaseData.h"
#include "extensions/MarmotStudio/Armature/datas/MMDisplayData.h"

namespace marmot {
namespace extension {

class MMSpriteDisplayData : public MMDisplayData {
public:
    static MMSpriteDisplayData* create();

    MMSpriteDisplayData();
    ~MMSpriteDisplayData() override;

    // The display copy, plus the skin when the source is a sprite display too.
    void copy(MMDisplayData* displayData) override;

    // Held by value: the skin's offset, scale and skew inside its bone.
    MMBaseData skinData;
};

}  // namespace extension
}  // namespace marmot
