/*
 * Creates image menu items and sets the sprite frames of their normal, selected and disabled
 * states. Other sprite-frame names pass through MMMenuItemLoader to MMNodeLoader and are logged.
 */
#include "extensions/MMBReader/MMMenuItemImageLoader.h"

#include "marmot/menu_nodes/MMMenuItemImage.h"

#include <cstring>

namespace marmot {
namespace extension {

MMMenuItemImageLoader* MMMenuItemImageLoader::loader()
{
    MMMenuItemImageLoader* ret = new MMMenuItemImageLoader();
    ret->autorelease();
    return ret;
}

MMNode* MMMenuItemImageLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    return MMMenuItemImage::create();
}

// The frame can be null, for instance after a failed read or when no frame was found. A known name
// with a null frame is dropped without a log entry, and the item keeps the picture it has for that
// state.
void MMMenuItemImageLoader::onHandlePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMSpriteFrame* pSpriteFrame, MMBReader* pReader)
{
    MMMenuItemImage* item = dynamic_cast<MMMenuItemImage*>(pNode);
    if (item && std::strcmp(pPropertyName, "normalSpriteFrame") == 0) {
        if (pSpriteFrame) item->setNormalSpriteFrame(pSpriteFrame);
    } else if (item && std::strcmp(pPropertyName, "selectedSpriteFrame") == 0) {
        if (pSpriteFrame) item->setSelectedSpriteFrame(pSpriteFrame);
    } else if (item && std::strcmp(pPropertyName, "disabledSpriteFrame") == 0) {
        if (pSpriteFrame) item->setDisabledSpriteFrame(pSpriteFrame);
    } else {
        MMMenuItemLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pSpriteFrame, pReader);
    }
}

} // namespace extension
} // namespace marmot
