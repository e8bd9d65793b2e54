/*
 * Draws a percentage bar with one child renderer, a plain sprite or a nine-slice sprite, which is
 * replaced when the mode changes. Loading a texture records its size, applies the direction's
 * anchor and mirroring, and ends in barRendererScaleChangedWithSize, which derives m_totalLength
 * and the position. A percentage then narrows a plain sprite's texture rectangle or a nine-slice
 * sprite's preferred width. Since setPercent needs a positive m_totalLength, a texture or a fixed
 * size has to come first.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/LoadingBar.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace marmot {
namespace ui {

using extension::MMScale9Sprite;

LoadingBar::LoadingBar()
    : m_barType(kLoadingBarLeft),
      m_percent(100),
      m_totalLength(0),
      m_barRenderer(nullptr),
      m_renderBarTexType(kTextureLocalFile),
      m_barRendererTextureSize(MMSizeZero),
      m_scale9Enabled(false),
      m_prevIgnoreSize(true),
      m_capInsets(MMRectZero)
{
}

LoadingBar::~LoadingBar() = default;

LoadingBar* LoadingBar::create()
{
    LoadingBar* widget = new LoadingBar();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

MMObject* LoadingBar::createInstance() { return create(); }

extension::ObjectFactory::TInfo LoadingBar::Type("LoadingBar", &LoadingBar::createInstance);

void LoadingBar::initRenderer()
{
    m_barRenderer = MMSprite::create();
    // The qualified call goes straight to MMNode's addChild, past any override in Widget.
    MMNode::addChild(m_barRenderer, -1, -1);
    m_barRenderer->setAnchorPoint(MMPoint(0.0f, 0.5f));
}

// Anchor and (for a plain sprite) the mirror of the direction.
void LoadingBar::applyDirectionLook()
{
    switch (m_barType) {
    case kLoadingBarLeft:
        m_barRenderer->setAnchorPoint(MMPoint(0.0f, 0.5f));
        // The cast holds only for a plain sprite; in nine-slice mode m_barRenderer is an
        // MMScale9Sprite, so only the anchor changes.
        if (!m_scale9Enabled) static_cast<MMSprite*>(m_barRenderer)->setFlipX(false);
        break;
    case kLoadingBarRight:
        m_barRenderer->setAnchorPoint(MMPoint(1.0f, 0.5f));
        if (!m_scale9Enabled) static_cast<MMSprite*>(m_barRenderer)->setFlipX(true);
        break;
    default: break;
    }
}

void LoadingBar::setDirection(LoadingBarType direction)
{
    if (m_barType == direction) return;
    m_barType = direction;
    applyDirectionLook();
    switch (m_barType) {
    case kLoadingBarLeft: m_barRenderer->setPosition(MMPoint(-m_totalLength * 0.5f, 0.0f)); break;
    case kLoadingBarRight: m_barRenderer->setPosition(MMPoint(m_totalLength * 0.5f, 0.0f)); break;
    default: break;
    }
}

void LoadingBar::loadTexture(const char* texture, TextureResType texType)
{
    if (!texture || texture[0] == '\0') return;
    m_renderBarTexType = texType;
    m_textureFile = texture;
    loadTextureInto(m_barRenderer, m_scale9Enabled, texture, texType);
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_barRenderer)->setCapInsets(m_capInsets);
    updateRGBAToRenderer(m_barRenderer);
    // Kept as the full-width reference: setPercent multiplies this size and not the current
    // rectangle, so repeated calls do not shrink the bar further.
    m_barRendererTextureSize = m_barRenderer->getContentSize();
    applyDirectionLook();
    barRendererScaleChangedWithSize();
}

void LoadingBar::setScale9Enabled(bool enabled)
{
    if (m_scale9Enabled == enabled) return;
    m_scale9Enabled = enabled;
    // The two modes need different renderer classes, so the old renderer goes and the rest of the
    // method gives its replacement the texture, insets and percentage again.
    MMNode::removeChild(m_barRenderer, true);
    m_barRenderer = nullptr;
    m_barRenderer = makeRenderer(m_scale9Enabled);
    loadTexture(m_textureFile.c_str(), m_renderBarTexType);
    MMNode::addChild(m_barRenderer, -1, -1);
    if (m_scale9Enabled) {
        // ignoreContentAdaptWithSize(false) also overwrites m_prevIgnoreSize, so the earlier
        // setting is held aside and written back, ready for a return to the plain sprite.
        bool ignoreBefore = m_ignoreSize;
        ignoreContentAdaptWithSize(false);
        m_prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(m_prevIgnoreSize);
    }
    setCapInsets(m_capInsets);
    // setPercent has no test for an unchanged value, so this call fits the new renderer to the
    // current percentage.
    setPercent(m_percent);
}

void LoadingBar::setCapInsets(const MMRect& capInsets)
{
    m_capInsets = capInsets;
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_barRenderer)->setCapInsets(capInsets);
}

void LoadingBar::setPercent(int percent)
{
    if (percent < 0 || percent > 100) return;
    if (m_totalLength <= 0) return;
    m_percent = percent;
    float res = m_percent / 100.0f;
    if (m_scale9Enabled) {
        setScale9Scale();
        return;
    }
    MMSprite* sprite = static_cast<MMSprite*>(m_barRenderer);
    MMRect rect = sprite->getTextureRect();
    // A texture 200 wide at 25 percent gives a rectangle 50 wide; its origin and height stay as
    // they were.
    rect.size.width = m_barRendererTextureSize.width * res;
    sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
}

void LoadingBar::onSizeChanged()
{
    Widget::onSizeChanged();
    barRendererScaleChangedWithSize();
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore)
{
    // A nine-slice bar stretches to m_size, so it accepts only false here; a refused true leaves
    // m_prevIgnoreSize alone too.
    if (!m_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        m_prevIgnoreSize = ignore;
    }
}

const MMSize& LoadingBar::getContentSize() const { return m_barRendererTextureSize; }

MMNode* LoadingBar::getVirtualRenderer() { return m_barRenderer; }

void LoadingBar::barRendererScaleChangedWithSize()
{
    if (m_ignoreSize) {
        if (!m_scale9Enabled) {
            // The widget follows its image here: length and m_size come from the texture, and any
            // earlier stretching is undone.
            m_totalLength = m_barRendererTextureSize.width;
            m_barRenderer->setScale(1.0f);
            m_size = m_barRendererTextureSize;
        }
    } else {
        m_totalLength = m_size.width;
        if (m_scale9Enabled) {
            setScale9Scale();
        } else {
            // A false result ends the method with the renderer's position unchanged.
            if (!scaleToFill(m_barRenderer, m_barRendererTextureSize, m_size)) return;
        }
    }
    // The bar is centred on the origin: with a length of 200, a left bar starts at x = -100 and a
    // right bar ends at x = 100.
    switch (m_barType) {
    case kLoadingBarLeft: m_barRenderer->setPosition(MMPoint(-m_totalLength * 0.5f, 0.0f)); break;
    case kLoadingBarRight: m_barRenderer->setPosition(MMPoint(m_totalLength * 0.5f, 0.0f)); break;
    default: break;
    }
}

void LoadingBar::setScale9Scale()
{
    // At 40 percent of a length of 250 the sprite is 100 wide.
    float width = static_cast<float>(m_percent) / 100.0f * m_totalLength;
    static_cast<MMScale9Sprite*>(m_barRenderer)->setPreferredSize(MMSize(width, m_size.height));
}

void LoadingBar::updateTextureColor() { updateColorToRenderer(m_barRenderer); }

void LoadingBar::updateTextureOpacity() { updateOpacityToRenderer(m_barRenderer); }

void LoadingBar::updateTextureRGBA() { updateRGBAToRenderer(m_barRenderer); }

std::string LoadingBar::getDescription() const { return "LoadingBar"; }

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(Widget* widget)
{
    LoadingBar* bar = dynamic_cast<LoadingBar*>(widget);
    if (!bar) return;
    m_prevIgnoreSize = bar->m_prevIgnoreSize;
    // The mode is set first so that the texture loads into the right kind of renderer; the
    // percentage follows the texture because setPercent ignores values until m_totalLength is
    // positive.
    setScale9Enabled(bar->m_scale9Enabled);
    loadTexture(bar->m_textureFile.c_str(), bar->m_renderBarTexType);
    setCapInsets(bar->m_capInsets);
    setPercent(bar->m_percent);
    setDirection(static_cast<LoadingBarType>(bar->m_barType));
}

} // namespace ui
} // namespace marmot
