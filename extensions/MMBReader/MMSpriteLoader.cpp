/*
 * Builds sprites and fills them from the named properties of a layout. Each handler tests the
 * node's class and the property name, then sets the value on the sprite; a mismatch in either
 * sends the call on to the MMNodeLoader handler of the same type.
 */
#include "extensions/MMBReader/MMSpriteLoader.h"

#include "marmot/sprite_nodes/MMSprite.h"

#include <cstring>

namespace marmot {
namespace extension {

// Autoreleased, so a caller that stores the loader must retain it.
MMSpriteLoader* MMSpriteLoader::loader()
{
    MMSpriteLoader* ret = new MMSpriteLoader();
    ret->autorelease();
    return ret;
}

// The sprite is created without a frame; one is set later if the layout gives a "displayFrame".
MMNode* MMSpriteLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    return MMSprite::create();
}

void MMSpriteLoader::onHandlePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMSpriteFrame* pSpriteFrame, MMBReader* pReader)
{
    MMSprite* sprite = dynamic_cast<MMSprite*>(pNode);
    if (sprite && std::strcmp(pPropertyName, "displayFrame") == 0) {
        // With a null frame the sprite keeps what it shows now. The property still counts as
        // handled, so the base handler is not called.
        if (pSpriteFrame) sprite->setDisplayFrame(pSpriteFrame);
    } else {
        MMNodeLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pSpriteFrame, pReader);
    }
}

// pFlip must point to two flags, horizontal first: {true, false} turns on the X flip and turns off
// the Y flip.
void MMSpriteLoader::onHandlePropTypeFlip(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool* pFlip, MMBReader* pReader)
{
    MMSprite* sprite = dynamic_cast<MMSprite*>(pNode);
    if (sprite && std::strcmp(pPropertyName, "flip") == 0) {
        sprite->setFlipX(pFlip[0]);
        sprite->setFlipY(pFlip[1]);
    } else {
        MMNodeLoader::onHandlePropTypeFlip(pNode, pParent, pPropertyName, pFlip, pReader);
    }
}

void MMSpriteLoader::onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader)
{
    MMSprite* sprite = dynamic_cast<MMSprite*>(pNode);
    if (sprite && std::strcmp(pPropertyName, "color") == 0) {
        sprite->setColor(pColor3B);
    } else {
        MMNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pColor3B, pReader);
    }
}

// An unsigned char holds just 0 to 255, so the opacity is passed on without a range check.
void MMSpriteLoader::onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader)
{
    MMSprite* sprite = dynamic_cast<MMSprite*>(pNode);
    if (sprite && std::strcmp(pPropertyName, "opacity") == 0) {
        sprite->setOpacity(pByte);
    } else {
        MMNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pReader);
    }
}

// Unlike the nine-slice loader, which drops this property, the sprite takes the blend function
// from the layout.
void MMSpriteLoader::onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader)
{
    MMSprite* sprite = dynamic_cast<MMSprite*>(pNode);
    if (sprite && std::strcmp(pPropertyName, "blendFunc") == 0) {
        sprite->setBlendFunc(pBlendFunc);
    } else {
        MMNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pBlendFunc, pReader);
    }
}

} // namespace extension
} // namespace marmot
