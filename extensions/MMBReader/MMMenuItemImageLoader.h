/*
 * Declares the loader for image menu items; the enabled flag and tap callback are inherited from
 * MMMenuItemLoader.
 */
#pragma once
// Loader of image menu items.
#include "extensions/MMBReader/MMMenuItemLoader.h"

namespace marmot {
namespace extension {

class MMMenuItemImageLoader : public MMMenuItemLoader {
public:
    static MMMenuItemImageLoader* loader();

protected:
    // Supplies the creation step that MMMenuItemLoader leaves pure virtual.
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    void onHandlePropTypeSpriteFrame(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMSpriteFrame* pSpriteFrame, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
