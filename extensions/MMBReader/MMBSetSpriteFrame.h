#pragma once
// Shows a sprite frame on the target sprite.
#include "marmot/actions/MMActionInstant.h"

namespace marmot {
class MMSpriteFrame;

namespace extension {

class MMBSetSpriteFrame : public MMActionInstant {
public:
    MMBSetSpriteFrame() = default;
    ~MMBSetSpriteFrame() override;

    static MMBSetSpriteFrame* create(MMSpriteFrame* pSpriteFrame);
    bool initWithSpriteFrame(MMSpriteFrame* pSpriteFrame);

    MMObject* copyWithZone(MMZone* pZone) override;
    void update(float time) override;

private:
    MMSpriteFrame* mSpriteFrame = nullptr;
};

} // namespace extension
} // namespace marmot
