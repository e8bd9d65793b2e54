/*
 * Applies the tap callback and the enabled flag to menu items, passing other names to
 * MMNodeLoader.
 */
#include "extensions/MMBReader/MMMenuItemLoader.h"

#include "marmot/menu_nodes/MMMenuItem.h"

#include <cstring>

namespace marmot {
namespace extension {

void MMMenuItemLoader::onHandlePropTypeBlock(MMNode* pNode, MMNode* pParent, const char* pPropertyName, BlockData* pBlockData, MMBReader* pReader)
{
    MMMenuItem* item = dynamic_cast<MMMenuItem*>(pNode);
    if (item && std::strcmp(pPropertyName, "block") == 0) {
        // parseProperties passes null when the callback could not be resolved or is handled by
        // script. The item then keeps its present target, and the known name is not logged as
        // unexpected.
        if (pBlockData) item->setTarget(pBlockData->mTarget, pBlockData->mSELMenuHandler);
    } else {
        MMNodeLoader::onHandlePropTypeBlock(pNode, pParent, pPropertyName, pBlockData, pReader);
    }
}

void MMMenuItemLoader::onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader)
{
    MMMenuItem* item = dynamic_cast<MMMenuItem*>(pNode);
    if (item && std::strcmp(pPropertyName, "isEnabled") == 0) {
        item->setEnabled(pCheck);
    } else {
        MMNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pReader);
    }
}

} // namespace extension
} // namespace marmot
