/*
 * Creates colour layers and applies their colour, opacity and blend function. Each handler tests
 * the node type and the property name, then either calls the setter or defers to MMLayerLoader.
 * That class does not override these three handlers, so an unmatched name ends in MMNodeLoader and
 * is logged as unexpected.
 */
#include "extensions/MMBReader/MMLayerColorLoader.h"

#include "marmot/layers_scenes_transitions_nodes/MMLayerColor.h"

#include <cstring>

namespace marmot {
namespace extension {

// Autoreleased like the other loaders: the caller retains it to keep it.
MMLayerColorLoader* MMLayerColorLoader::loader()
{
    MMLayerColorLoader* ret = new MMLayerColorLoader();
    ret->autorelease();
    return ret;
}

MMNode* MMLayerColorLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    return MMLayerColor::create();
}

void MMLayerColorLoader::onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader)
{
    MMLayerColor* layer = dynamic_cast<MMLayerColor*>(pNode);
    if (layer && std::strcmp(pPropertyName, "color") == 0) {
        layer->setColor(pColor3B);
    } else {
        MMLayerLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pColor3B, pReader);
    }
}

// Opacity is a separate byte property, so it can be set without touching the colour, which carries
// only red, green and blue.
void MMLayerColorLoader::onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader)
{
    MMLayerColor* layer = dynamic_cast<MMLayerColor*>(pNode);
    if (layer && std::strcmp(pPropertyName, "opacity") == 0) {
        layer->setOpacity(pByte);
    } else {
        MMLayerLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pReader);
    }
}

void MMLayerColorLoader::onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader)
{
    MMLayerColor* layer = dynamic_cast<MMLayerColor*>(pNode);
    if (layer && std::strcmp(pPropertyName, "blendFunc") == 0) {
        layer->setBlendFunc(pBlendFunc);
    } else {
        MMLayerLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pBlendFunc, pReader);
    }
}

} // namespace extension
} // namespace marmot
