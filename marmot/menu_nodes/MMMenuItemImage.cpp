/*
 * Wraps sprite frames in new sprites and passes them to the sprite item's image setters, which
 * handle child nodes, size and visibility.
 */
#include "marmot/menu_nodes/MMMenuItemImage.h"

#include "marmot/sprite_nodes/MMSprite.h"

namespace marmot {

MMMenuItemImage* MMMenuItemImage::create()
{
    MMMenuItemImage* item = new MMMenuItemImage();
    if (item->init()) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MMMenuItemImage::init()
{
    // Five nulls still run the full base setup, so the item ends up enabled but without images or
    // listener.
    return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr);
}

void MMMenuItemImage::setNormalSpriteFrame(MMSpriteFrame* frame)
{
    // The base setter also takes the item's content size from this sprite.
    setNormalImage(MMSprite::createWithSpriteFrame(frame));
}

void MMMenuItemImage::setSelectedSpriteFrame(MMSpriteFrame* frame)
{
    setSelectedImage(MMSprite::createWithSpriteFrame(frame));
}

void MMMenuItemImage::setDisabledSpriteFrame(MMSpriteFrame* frame)
{
    setDisabledImage(MMSprite::createWithSpriteFrame(frame));
}

}  // namespace marmot
