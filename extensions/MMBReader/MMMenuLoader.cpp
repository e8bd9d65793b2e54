/*
 * Creates menus; their properties are handled entirely by the handlers inherited from
 * MMLayerLoader and MMNodeLoader.
 */
#include "extensions/MMBReader/MMMenuLoader.h"

#include "marmot/menu_nodes/MMMenu.h"

namespace marmot {
namespace extension {

MMMenuLoader* MMMenuLoader::loader()
{
    MMMenuLoader* ret = new MMMenuLoader();
    ret->autorelease();
    return ret;
}

MMNode* MMMenuLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    return MMMenu::create();
}

} // namespace extension
} // namespace marmot
