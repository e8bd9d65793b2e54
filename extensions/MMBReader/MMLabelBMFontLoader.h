/*
 * Declares the bitmap-font label loader, which adds five typed property handlers to MMNodeLoader
 * and replaces the node it creates.
 */
#pragma once
// Loader of bitmap-font labels.
#include "extensions/MMBReader/MMNodeLoader.h"

namespace marmot {
namespace extension {

class MMLabelBMFontLoader : public MMNodeLoader {
public:
    static MMLabelBMFontLoader* loader();

protected:
    // Called through loadCCNode of the base, which also empties the custom properties.
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    // An override sees each property of its value type, whatever its name, so it must forward
    // unknown names to the base or they are lost silently.
    void onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader) override;
    void onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader) override;
    void onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader) override;
    void onHandlePropTypeFntFile(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pFntFile, MMBReader* pReader) override;
    void onHandlePropTypeText(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pText, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
