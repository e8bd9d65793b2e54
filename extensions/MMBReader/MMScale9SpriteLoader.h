/*
 * Declares a node loader that overrides creation and the handlers for sizes, insets, frame,
 * opacity, colour and blending. Other properties fall back to MMNodeLoader.
 */
#pragma once
// Loader of nine-slice sprites: its size comes from "preferedSize"; the
// layout's content size and blend function are ignored.
#include "extensions/MMBReader/MMNodeLoader.h"

namespace marmot {
namespace extension {

class MMScale9SpriteLoader : public MMNodeLoader {
public:
    // Returns an autoreleased loader; retain it to keep it.
    static MMScale9SpriteLoader* loader();

protected:
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    // Must stay overridden even for the size it ignores, since the base handler would otherwise
    // receive "contentSize".
    void onHandlePropTypeSize(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMSize& pSize, MMBReader* pReader) override;
    void onHandlePropTypeFloat(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloat, MMBReader* pReader) override;
    void onHandlePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMSpriteFrame* pSpriteFrame, MMBReader* pReader) override;
    void onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader) override;
    void onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader) override;
    // Overridden to stop "blendFunc" from reaching the base handler; it sets nothing itself.
    void onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
