/*
 * Declares the colour-layer loader. Deriving from MMLayerLoader keeps the touch and accelerometer
 * checks working for these layers.
 */
#pragma once
// Loader of colour layers.
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
namespace extension {

class MMLayerColorLoader : public MMLayerLoader {
public:
    static MMLayerColorLoader* loader();

protected:
    // Must return an MMLayerColor or a subclass, because the handlers cast the node to that type
    // before they apply anything.
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    void onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader) override;
    void onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader) override;
    void onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
