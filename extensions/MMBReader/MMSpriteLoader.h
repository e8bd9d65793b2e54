/*
 * Declares a node loader that overrides creation and the handlers for frame, flip, colour, opacity
 * and blending, leaving other properties to MMNodeLoader.
 */
#pragma once
// Loader of sprites.
#include "extensions/MMBReader/MMNodeLoader.h"

namespace marmot {
namespace extension {

class MMSpriteLoader : public MMNodeLoader {
public:
    // Returns an autoreleased loader; retain it to keep it.
    static MMSpriteLoader* loader();

protected:
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    void onHandlePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMSpriteFrame* pSpriteFrame, MMBReader* pReader) override;
    void onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader) override;
    void onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader) override;
    // pFlip points to two flags, X and then Y.
    void onHandlePropTypeFlip(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool* pFlip, MMBReader* pReader) override;
    void onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
