/*
 * Creates plain layers and applies their touch and accelerometer switches, leaving other check
 * properties to MMNodeLoader.
 */
#include "extensions/MMBReader/MMLayerLoader.h"

#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

#include <cstring>

namespace marmot {
namespace extension {

MMLayerLoader* MMLayerLoader::loader()
{
    MMLayerLoader* ret = new MMLayerLoader();
    ret->autorelease();
    return ret;
}

MMNode* MMLayerLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    return MMLayer::create();
}

// The mouse and keyboard names are matched without looking at the node type. Their empty branch is
// needed: if they fell through to the base, they would be stored among the custom properties as if
// the layout had defined them.
void MMLayerLoader::onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader)
{
    MMLayer* layer = dynamic_cast<MMLayer*>(pNode);
    if (layer && std::strcmp(pPropertyName, "isTouchEnabled") == 0) {
        layer->setTouchEnabled(pCheck);
    } else if (layer && std::strcmp(pPropertyName, "isAccelerometerEnabled") == 0) {
        layer->setAccelerometerEnabled(pCheck);
    } else if (std::strcmp(pPropertyName, "isMouseEnabled") == 0 || std::strcmp(pPropertyName, "isKeyboardEnabled") == 0) {
        // Accepted; nothing on this platform uses them.
    } else {
        MMNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pReader);
    }
}

} // namespace extension
} // namespace marmot
