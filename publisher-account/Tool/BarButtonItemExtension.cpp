/*
 * Builds a touch button from two image names. The normal image makes the button and must load; the
 * highlighted image, size and action are then set on it, and a missing highlighted image just
 * leaves that state without a sprite of its own.
 */
#include "publisher-account/Tool/BarButtonItemExtension.h"

#include "extensions/GUI/MMControlExtension/MMControlButton.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"

using namespace marmot;
using namespace marmot::extension;

MMControlButton* BarButtonItemExtension::itemWithTarget(MMObject* target, SEL_CCControlHandler action,
                                                        const std::string& image, const std::string& highImage,
                                                        const MMSize& size)
{
    MMScale9Sprite* normal = MMScale9Sprite::create(image.c_str());
    if (!normal) return nullptr;
    const MMSize imageSize = normal->getContentSize();
    MMControlButton* button = MMControlButton::create(normal);
    if (!button) return nullptr;
    if (MMScale9Sprite* high = MMScale9Sprite::create(highImage.c_str())) {
        button->setBackgroundSpriteForState(high, MMControlStateHighlighted);
    }
    button->setAdjustBackgroundImage(false);
    // Only the width is tested: a size of 0 x 30 gives the image's own size, while 80 x 0 is
    // passed on as it is.
    button->setPreferredSize(size.width == 0 ? imageSize : size);
    if (target && action) button->addTargetWithActionForControlEvents(target, action, MMControlEventTouchUpInside);
    return button;
}
