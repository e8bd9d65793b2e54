#pragma once
// A sprite menu item fed with sprite frames; each setter makes a new sprite.

#include "marmot/menu_nodes/MMMenuItemSprite.h"

namespace marmot {

class MMSpriteFrame;

class MMMenuItemImage : public MMMenuItemSprite {
public:
    // No images and no callback: set them with the frame setters and setTarget.
    static MMMenuItemImage* create();

    bool init() override;

    void setNormalSpriteFrame(MMSpriteFrame* frame);
    void setSelectedSpriteFrame(MMSpriteFrame* frame);
    void setDisabledSpriteFrame(MMSpriteFrame* frame);
};

}  // namespace marmot
