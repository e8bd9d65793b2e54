/*
 * Keeps two values each for colour and opacity: the real one, as set, and the displayed one,
 * scaled by the parent. A setter writes both and, if the node cascades, recomputes the displayed
 * value from the parent's. The update methods do that mixing and, on a cascading node, hand the
 * result to the children, whose own updates carry it down the tree.
 */
#include "marmot/base_nodes/MMNodeRGBA.h"

#include "marmot/cocoa/MMArray.h"

namespace marmot {

namespace rgba {

// dynamic_cast turns a null parent into null, so a node without a parent, a parent without the
// protocol and one that does not cascade all give 255, the factor that leaves a value unchanged in
// mix().
uint8_t parentOpacity(MMNode* parent)
{
    MMRGBAProtocol* p = dynamic_cast<MMRGBAProtocol*>(parent);
    if (p && p->isCascadeOpacityEnabled())
        return p->getDisplayedOpacity();
    return 255;
}

mmColor3B parentColor(MMNode* parent)
{
    MMRGBAProtocol* p = dynamic_cast<MMRGBAProtocol*>(parent);
    if (p && p->isCascadeColorEnabled())
        return p->getDisplayedColor();
    return mmWHITE;
}

uint8_t mix(uint8_t real, uint8_t parent)
{
    // The product is formed as int, so two 8-bit values cannot overflow it. The cast drops the
    // fraction: 200 under 128 is 25600 / 255.0 = 100.39, giving 100.
    return static_cast<uint8_t>(static_cast<int>(real * parent / 255.0));
}

void cascadeOpacity(MMNode* node, uint8_t displayed)
{
    MMArray* children = node->getChildren();
    if (!children)
        return;
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(children, obj)
    {
        // Children without the protocol are skipped, so nothing beneath them is reached from here.
        if (MMRGBAProtocol* item = dynamic_cast<MMRGBAProtocol*>(obj))
            item->updateDisplayedOpacity(displayed);
    }
}

void cascadeColor(MMNode* node, const mmColor3B& displayed)
{
    MMArray* children = node->getChildren();
    if (!children)
        return;
    MMObject* obj = nullptr;
    MMARRAY_FOREACH(children, obj)
    {
        if (MMRGBAProtocol* item = dynamic_cast<MMRGBAProtocol*>(obj))
            item->updateDisplayedColor(displayed);
    }
}

} // namespace rgba

MMNodeRGBA::MMNodeRGBA()
    : _displayedOpacity(255)
    , _realOpacity(255)
    , _displayedColor(mmWHITE)
    , _realColor(mmWHITE)
    , _cascadeColorEnabled(false)
    , _cascadeOpacityEnabled(false)
{
}

MMNodeRGBA::~MMNodeRGBA() = default;

bool MMNodeRGBA::init()
{
    if (!MMNode::init())
        return false;
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = mmWHITE;
    _cascadeOpacityEnabled = _cascadeColorEnabled = false;
    return true;
}

MMNodeRGBA* MMNodeRGBA::create()
{
    MMNodeRGBA* pRet = new MMNodeRGBA();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    // Deleted directly because autorelease() has not been called on it yet.
    delete pRet;
    return nullptr;
}

uint8_t MMNodeRGBA::getOpacity() { return _realOpacity; }
uint8_t MMNodeRGBA::getDisplayedOpacity() { return _displayedOpacity; }

void MMNodeRGBA::setOpacity(uint8_t opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    if (_cascadeOpacityEnabled)
        updateDisplayedOpacity(rgba::parentOpacity(m_pParent));
}

void MMNodeRGBA::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Starts from the real value, not the displayed one, so repeated updates do not compound.
    _displayedOpacity = rgba::mix(_realOpacity, parentOpacity);
    if (_cascadeOpacityEnabled)
        rgba::cascadeOpacity(this, _displayedOpacity);
}

bool MMNodeRGBA::isCascadeOpacityEnabled() { return _cascadeOpacityEnabled; }
// Only stores the flag; displayed values stay as they are until the next set or update.
void MMNodeRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) { _cascadeOpacityEnabled = cascadeOpacityEnabled; }

const mmColor3B& MMNodeRGBA::getColor() { return _realColor; }
const mmColor3B& MMNodeRGBA::getDisplayedColor() { return _displayedColor; }

void MMNodeRGBA::setColor(const mmColor3B& color)
{
    _displayedColor = _realColor = color;
    if (_cascadeColorEnabled)
        updateDisplayedColor(rgba::parentColor(m_pParent));
}

void MMNodeRGBA::updateDisplayedColor(const mmColor3B& parentColor)
{
    _displayedColor.r = rgba::mix(_realColor.r, parentColor.r);
    _displayedColor.g = rgba::mix(_realColor.g, parentColor.g);
    _displayedColor.b = rgba::mix(_realColor.b, parentColor.b);
    if (_cascadeColorEnabled)
        rgba::cascadeColor(this, _displayedColor);
}

bool MMNodeRGBA::isCascadeColorEnabled() { return _cascadeColorEnabled; }
void MMNodeRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) { _cascadeColorEnabled = cascadeColorEnabled; }

} // namespace marmot
