/*
 * Declares the loader for system-font labels, built on MMNodeLoader. Outline and shadow settings
 * reach it through handlers of different value types, so a change to either effect usually touches
 * more than one of them.
 */
#pragma once
// Loader of system-font labels, with their outline and shadow rules.
#include "extensions/MMBReader/MMNodeLoader.h"

namespace marmot {
namespace extension {

class MMLabelTTFLoader : public MMNodeLoader {
public:
    static MMLabelTTFLoader* loader();

protected:
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    // Takes both the label's dimensions and the shadow offset, since the layout stores each as a
    // size.
    void onHandlePropTypeSize(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMSize& pSize, MMBReader* pReader) override;
    // Font size, shadow opacity and shadow blur share this value type and are told apart by name
    // alone.
    void onHandlePropTypeFloatScale(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloatScale, MMBReader* pReader) override;
    // Carries the outline size; the matching outline colour comes through onHandlePropTypeColor3.
    void onHandlePropTypeInteger(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pInteger, MMBReader* pReader) override;
    void onHandlePropTypeIntegerLabeled(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pIntegerLabeled, MMBReader* pReader) override;
    void onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader) override;
    void onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader) override;
    void onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader) override;
    void onHandlePropTypeText(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pText, MMBReader* pReader) override;
    void onHandlePropTypeFontTTF(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pFontTTF, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
