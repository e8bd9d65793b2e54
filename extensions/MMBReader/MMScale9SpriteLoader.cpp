/*
 * Builds nine-slice sprites and fills them from the named properties of a layout. Each handler
 * checks the node's class and the property name, then calls the matching setter, or else passes
 * the call on to MMNodeLoader. Two properties are recognised only to be dropped, which keeps the
 * base handlers from applying them.
 */
#include "extensions/MMBReader/MMScale9SpriteLoader.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"

#include <cstring>

namespace marmot {
namespace extension {

// Autoreleased, so the loader must be retained by whoever stores it.
MMScale9SpriteLoader* MMScale9SpriteLoader::loader()
{
    MMScale9SpriteLoader* ret = new MMScale9SpriteLoader();
    ret->autorelease();
    return ret;
}

MMNode* MMScale9SpriteLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    (void)pParent;
    (void)pReader;
    return MMScale9Sprite::create();
}

// The class test comes first in the condition, so the property name is compared only for a
// nine-slice sprite.
void MMScale9SpriteLoader::onHandlePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMSpriteFrame* pSpriteFrame, MMBReader* pReader)
{
    MMScale9Sprite* sprite = dynamic_cast<MMScale9Sprite*>(pNode);
    if (sprite && std::strcmp(pPropertyName, "spriteFrame") == 0)
        sprite->setSpriteFrame(pSpriteFrame);
    else
        MMNodeLoader::onHandlePropTypeSpriteFrame(pNode, pParent, pPropertyName, pSpriteFrame, pReader);
}

void MMScale9SpriteLoader::onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader)
{
    MMScale9Sprite* sprite = dynamic_cast<MMScale9Sprite*>(pNode);
    if (sprite && std::strcmp(pPropertyName, "color") == 0)
        sprite->setColor(pColor3B);
    else
        MMNodeLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pColor3B, pReader);
}

// The value is already an unsigned char, so it lies in 0 to 255 and needs no clamping.
void MMScale9SpriteLoader::onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader)
{
    MMScale9Sprite* sprite = dynamic_cast<MMScale9Sprite*>(pNode);
    if (sprite && std::strcmp(pPropertyName, "opacity") == 0)
        sprite->setOpacity(pByte);
    else
        MMNodeLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pReader);
}

void MMScale9SpriteLoader::onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader)
{
    // The cast serves only as a class test. A "blendFunc" meant for a node of another class still
    // goes to the base handler.
    if (dynamic_cast<MMScale9Sprite*>(pNode) && std::strcmp(pPropertyName, "blendFunc") == 0)
        return;  // the slices keep their own blending
    MMNodeLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pBlendFunc, pReader);
}

// Since "contentSize" is swallowed before the base handler can see it, the two sizes may come in
// either order without one overwriting the other here.
void MMScale9SpriteLoader::onHandlePropTypeSize(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMSize& pSize, MMBReader* pReader)
{
    MMScale9Sprite* sprite = dynamic_cast<MMScale9Sprite*>(pNode);
    if (sprite && std::strcmp(pPropertyName, "contentSize") == 0)
        return;  // the size comes from "preferedSize"
    // The key has a single r while the setter has two. It is compared letter by letter, so
    // respelling it would stop layouts that use this key from matching.
    if (sprite && std::strcmp(pPropertyName, "preferedSize") == 0)
        sprite->setPreferredSize(pSize);
    else
        MMNodeLoader::onHandlePropTypeSize(pNode, pParent, pPropertyName, pSize, pReader);
}

// Each inset is a property of its own and is set alone: "insetLeft" with 12 calls setInsetLeft(12)
// and none of the other three setters.
void MMScale9SpriteLoader::onHandlePropTypeFloat(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloat, MMBReader* pReader)
{
    MMScale9Sprite* sprite = dynamic_cast<MMScale9Sprite*>(pNode);
    if (sprite && std::strcmp(pPropertyName, "insetLeft") == 0)
        sprite->setInsetLeft(pFloat);
    else if (sprite && std::strcmp(pPropertyName, "insetTop") == 0)
        sprite->setInsetTop(pFloat);
    else if (sprite && std::strcmp(pPropertyName, "insetRight") == 0)
        sprite->setInsetRight(pFloat);
    else if (sprite && std::strcmp(pPropertyName, "insetBottom") == 0)
        sprite->setInsetBottom(pFloat);
    else
        MMNodeLoader::onHandlePropTypeFloat(pNode, pParent, pPropertyName, pFloat, pReader);
}

} // namespace extension
} // namespace marmot
