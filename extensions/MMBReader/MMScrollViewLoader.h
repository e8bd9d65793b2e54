#pragma once
// Loader of scroll views: the layout's content size is the visible view size,
// and the container is read from a sub-layout.
#include "extensions/MMBReader/MMNodeLoader.h"

namespace marmot {
namespace extension {

class MMScrollViewLoader : public MMNodeLoader {
public:
    static MMScrollViewLoader* loader();

protected:
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    void onHandlePropTypeSize(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMSize& pSize, MMBReader* pReader) override;
    void onHandlePropTypeFloat(MMNode* pNode, MMNode* pParent, const char* pPropertyName, float pFloat, MMBReader* pReader) override;
    void onHandlePropTypeIntegerLabeled(MMNode* pNode, MMNode* pParent, const char* pPropertyName, int pIntegerLabeled, MMBReader* pReader) override;
    void onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader) override;
    void onHandlePropTypeCCBFile(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMNode* pCCBFileNode, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
