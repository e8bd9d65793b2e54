/*
 * Holds a list of layers and shows one at a time by making it the only one of them added as a
 * child. Initialisation shows the first layer, and switching removes the child at the enabled
 * index before adding the new one. The list keeps its own references, so hidden layers survive
 * until they are replaced or the multiplexer is destroyed.
 */
#include "marmot/layers_scenes_transitions_nodes/MMLayerMultiplex.h"

#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"

#include <cstdarg>

namespace marmot {

MMLayerMultiplex::MMLayerMultiplex()
    : m_nEnabledLayer(0)
    , m_pLayers(nullptr)
{
}

MMLayerMultiplex::~MMLayerMultiplex()
{
    MM_SAFE_RELEASE(m_pLayers);
}

MMLayerMultiplex* MMLayerMultiplex::create()
{
    MMLayerMultiplex* pRet = new MMLayerMultiplex();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// The arguments must end with a null pointer, because the loop has no other way to find the end.
MMLayerMultiplex* MMLayerMultiplex::create(MMLayer* layer, ...)
{
    MMArray* layers = MMArray::create();
    va_list args;
    va_start(args, layer);
    for (MMLayer* l = layer; l != nullptr; l = va_arg(args, MMLayer*))
        layers->addObject(l);
    va_end(args);
    return createWithArray(layers);
}

MMLayerMultiplex* MMLayerMultiplex::createWithArray(MMArray* arrayOfLayers)
{
    MMLayerMultiplex* pRet = new MMLayerMultiplex();
    if (pRet->initWithArray(arrayOfLayers)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool MMLayerMultiplex::initWithArray(MMArray* arrayOfLayers)
{
    if (!MMLayer::init())
        return false;
    MM_SAFE_RELEASE(m_pLayers);
    // A null array is accepted and gives an empty list with no child.
    m_pLayers = MMArray::createWithCapacity(arrayOfLayers ? arrayOfLayers->count() : 1);
    m_pLayers->retain();
    if (arrayOfLayers)
        m_pLayers->addObjectsFromArray(arrayOfLayers);
    m_nEnabledLayer = 0;
    if (m_pLayers->count() > 0)
        addChild(static_cast<MMNode*>(m_pLayers->objectAtIndex(0)));
    return true;
}

// Only appends; the layer appears once switchTo is called with its index. The list is created here
// on first use, since plain create() leaves it null.
void MMLayerMultiplex::addLayer(MMLayer* layer)
{
    if (!layer)
        return;
    if (!m_pLayers) {
        m_pLayers = MMArray::createWithCapacity(4);
        m_pLayers->retain();
    }
    m_pLayers->addObject(layer);
}

void MMLayerMultiplex::switchTo(unsigned int n)
{
    // An index past the end leaves the current layer showing.
    if (!m_pLayers || n >= m_pLayers->count())
        return;
    if (m_nEnabledLayer < m_pLayers->count())
        removeChild(static_cast<MMNode*>(m_pLayers->objectAtIndex(m_nEnabledLayer)), true);
    m_nEnabledLayer = n;
    addChild(static_cast<MMNode*>(m_pLayers->objectAtIndex(n)));
}

// Also rejects the current index, as the layer being released would be the one to show. With
// layers A, B and C and A enabled, passing 2 shows C, and index 0 then holds an empty layer.
void MMLayerMultiplex::switchToAndReleaseMe(unsigned int n)
{
    if (!m_pLayers || n >= m_pLayers->count() || n == m_nEnabledLayer)
        return;
    MMNode* current = static_cast<MMNode*>(m_pLayers->objectAtIndex(m_nEnabledLayer));
    removeChild(current, true);
    // The slot keeps its place so the other indexes stay valid: an empty
    // layer stands in for the one let go.
    m_pLayers->replaceObjectAtIndex(m_nEnabledLayer, MMLayer::create());
    m_nEnabledLayer = n;
    addChild(static_cast<MMNode*>(m_pLayers->objectAtIndex(n)));
}

} // namespace marmot
