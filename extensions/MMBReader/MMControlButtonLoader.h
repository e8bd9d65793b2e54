/*
 * Declares a loader that adds the button's own properties to those handled by MMControlLoader. The
 * overrides are grouped by value type, not by meaning, so a title's text, font, size and colour
 * arrive through four different handlers.
 */
#pragma once
// Loader of control buttons. Per-state properties end in "|1", "|2" or "|3",
// which address the states normal (1), highlighted (2) and disabled (4).
#include "extensions/MMBReader/MMControlLoader.h"

namespace marmot {
namespace extension {

class MMControlButtonLoader : public MMControlLoader {
public:
    static MMControlButtonLoader* loader();

protected:
    // Returns a bare button and uses neither the parent nor the reader.
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    void onHandlePropTypePoint(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPoint, MMBReader* pReader) override;
    void onHandlePropTypeSize(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMSize& pSize, MMBReader* pReader) override;
    // Takes the title's font size for each state.
    void onHandlePropTypeFloatScale(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloatScale, MMBReader* pReader) override;
    void onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader) override;
    // The frame may be null, in which case a per-state background stays as it was.
    void onHandlePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMSpriteFrame* pSpriteFrame, MMBReader* pReader) override;
    void onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader) override;
    // A null string is taken as an empty title.
    void onHandlePropTypeString(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pString, MMBReader* pReader) override;
    void onHandlePropTypeFontTTF(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const char* pFontTTF, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
