/*
 * Declares the gradient-layer loader, a sibling of the colour-layer loader under MMLayerLoader.
 */
#pragma once
// Loader of gradient layers (not a colour-layer loader: "color" is unexpected here).
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
namespace extension {

class MMLayerGradientLoader : public MMLayerLoader {
public:
    static MMLayerGradientLoader* loader();

protected:
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    // Receives every property of the point type, so the anchor point passes through here on its
    // way to the base.
    void onHandlePropTypePoint(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPoint, MMBReader* pReader) override;
    void onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader) override;
    // Serves both "startColor" and "endColor"; the two may come in either order, as each has its
    // own setter.
    void onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader) override;
    void onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
