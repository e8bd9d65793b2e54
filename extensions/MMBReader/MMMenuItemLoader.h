#pragma once
// Base of the menu item loaders: "isEnabled" and the tap callback ("block").
#include "extensions/MMBReader/MMNodeLoader.h"

namespace marmot {
namespace extension {

class MMMenuItemLoader : public MMNodeLoader {
protected:
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override = 0;
    void onHandlePropTypeBlock(MMNode* pNode, MMNode* pParent, const char* pPropertyName, BlockData* pBlockData, MMBReader* pReader) override;
    void onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
