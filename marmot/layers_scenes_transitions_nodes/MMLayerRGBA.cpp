/*
 * Keeps a layer's own opacity and colour apart from the displayed ones, which are its own values
 * mixed with the parent's. A setter stores the new value in both; with cascading on, it then
 * fetches the parent's value and runs the matching update method, which mixes again and hands the
 * result on through the rgba helpers. Opacity and colour take the same path under separate flags,
 * both off after init.
 */
#include "marmot/layers_scenes_transitions_nodes/MMLayerRGBA.h"

#include "marmot/base_nodes/MMNodeRGBA.h"

namespace marmot {

MMLayerRGBA::MMLayerRGBA()
    : _displayedOpacity(255)
    , _realOpacity(255)
    , _displayedColor(mmWHITE)
    , _realColor(mmWHITE)
    , _cascadeOpacityEnabled(false)
    , _cascadeColorEnabled(false)
{
}

MMLayerRGBA::~MMLayerRGBA() = default;

bool MMLayerRGBA::init()
{
    if (!MMLayer::init())
        return false;
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = mmWHITE;
    _cascadeOpacityEnabled = _cascadeColorEnabled = false;
    return true;
}

MMLayerRGBA* MMLayerRGBA::create()
{
    MMLayerRGBA* pRet = new MMLayerRGBA();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

uint8_t MMLayerRGBA::getOpacity() { return _realOpacity; }
uint8_t MMLayerRGBA::getDisplayedOpacity() { return _displayedOpacity; }

void MMLayerRGBA::setOpacity(uint8_t opacity)
{
    // With cascading off this is the final value here: the parent is not consulted until something
    // calls updateDisplayedOpacity.
    _displayedOpacity = _realOpacity = opacity;
    if (_cascadeOpacityEnabled)
        updateDisplayedOpacity(rgba::parentOpacity(m_pParent));
}

void MMLayerRGBA::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Mixing starts from the own value, not the last displayed one, so repeated parent updates do
    // not compound.
    _displayedOpacity = rgba::mix(_realOpacity, parentOpacity);
    if (_cascadeOpacityEnabled)
        rgba::cascadeOpacity(this, _displayedOpacity);
}

bool MMLayerRGBA::isCascadeOpacityEnabled() { return _cascadeOpacityEnabled; }
// Only stores the flag; displayed values stay as they are until the next setOpacity or
// updateDisplayedOpacity.
void MMLayerRGBA::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) { _cascadeOpacityEnabled = cascadeOpacityEnabled; }

const mmColor3B& MMLayerRGBA::getColor() { return _realColor; }
const mmColor3B& MMLayerRGBA::getDisplayedColor() { return _displayedColor; }

void MMLayerRGBA::setColor(const mmColor3B& color)
{
    _displayedColor = _realColor = color;
    if (_cascadeColorEnabled)
        updateDisplayedColor(rgba::parentColor(m_pParent));
}

void MMLayerRGBA::updateDisplayedColor(const mmColor3B& parentColor)
{
    _displayedColor.r = rgba::mix(_realColor.r, parentColor.r);
    _displayedColor.g = rgba::mix(_realColor.g, parentColor.g);
    _displayedColor.b = rgba::mix(_realColor.b, parentColor.b);
    if (_cascadeColorEnabled)
        rgba::cascadeColor(this, _displayedColor);
}

bool MMLayerRGBA::isCascadeColorEnabled() { return _cascadeColorEnabled; }
void MMLayerRGBA::setCascadeColorEnabled(bool cascadeColorEnabled) { _cascadeColorEnabled = cascadeColorEnabled; }

} // namespace marmot
