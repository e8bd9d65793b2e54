/*
 * Creates gradient layers and applies their two colours, two opacities, direction vector and blend
 * function. Start and end values share one handler per value type and are separated by property
 * name. Names that match neither go to MMLayerLoader, whose inherited handlers know nothing of
 * gradients.
 */
#include "extensions/MMBReader/MMLayerGradientLoader.h"

#include "marmot/layers_scenes_transitions_nodes/MMLayerGradient.h"

#include <cstring>

namespace marmot {
namespace extension {

// The caller receives an autoreleased loader and must retain it to hold on to it.
MMLayerGradientLoader* MMLayerGradientLoader::loader()
{
    MMLayerGradientLoader* ret = new MMLayerGradientLoader();
    ret->autorelease();
    return ret;
}

MMNode* MMLayerGradientLoader::createCCNode(MMNode* pParent, MMBReader* pReader)
{
    return MMLayerGradient::create();
}

void MMLayerGradientLoader::onHandlePropTypeColor3(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmColor3B pColor3B, MMBReader* pReader)
{
    MMLayerGradient* layer = dynamic_cast<MMLayerGradient*>(pNode);
    if (layer && std::strcmp(pPropertyName, "startColor") == 0) {
        layer->setStartColor(pColor3B);
    } else if (layer && std::strcmp(pPropertyName, "endColor") == 0) {
        layer->setEndColor(pColor3B);
    } else {
        // A plain "color" also lands here and is logged as unexpected, since the gradient has no
        // single colour to set.
        MMLayerLoader::onHandlePropTypeColor3(pNode, pParent, pPropertyName, pColor3B, pReader);
    }
}

void MMLayerGradientLoader::onHandlePropTypeByte(MMNode* pNode, MMNode* pParent, const char* pPropertyName, unsigned char pByte, MMBReader* pReader)
{
    MMLayerGradient* layer = dynamic_cast<MMLayerGradient*>(pNode);
    if (layer && std::strcmp(pPropertyName, "startOpacity") == 0) {
        layer->setStartOpacity(pByte);
    } else if (layer && std::strcmp(pPropertyName, "endOpacity") == 0) {
        layer->setEndOpacity(pByte);
    } else {
        // Likewise for a plain "opacity": only the start and end names are applied.
        MMLayerLoader::onHandlePropTypeByte(pNode, pParent, pPropertyName, pByte, pReader);
    }
}

void MMLayerGradientLoader::onHandlePropTypePoint(MMNode* pNode, MMNode* pParent, const char* pPropertyName, const MMPoint& pPoint, MMBReader* pReader)
{
    MMLayerGradient* layer = dynamic_cast<MMLayerGradient*>(pNode);
    if (layer && std::strcmp(pPropertyName, "vector") == 0) {
        layer->setVector(pPoint);
    } else {
        // This fallback matters for "anchorPoint", which has the same value type as the vector and
        // is applied by MMNodeLoader. Without it, gradient layers would lose their anchor point.
        MMLayerLoader::onHandlePropTypePoint(pNode, pParent, pPropertyName, pPoint, pReader);
    }
}

void MMLayerGradientLoader::onHandlePropTypeBlendFunc(MMNode* pNode, MMNode* pParent, const char* pPropertyName, mmBlendFunc pBlendFunc, MMBReader* pReader)
{
    MMLayerGradient* layer = dynamic_cast<MMLayerGradient*>(pNode);
    if (layer && std::strcmp(pPropertyName, "blendFunc") == 0) {
        layer->setBlendFunc(pBlendFunc);
    } else {
        MMLayerLoader::onHandlePropTypeBlendFunc(pNode, pParent, pPropertyName, pBlendFunc, pReader);
    }
}

} // namespace extension
} // namespace marmot
