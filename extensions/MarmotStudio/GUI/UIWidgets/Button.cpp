/*
 * Draws a button by switching between three image renderers with a title above them. A load stores
 * the image name and type, fills the renderer, measures it, and then reapplies fit, anchor, flips
 * and colour. The fit step records the scale that the press handlers later zoom from and return
 * to. Image renderers are plain sprites or nine-slice sprites, and m_scale9Enabled is what the
 * casts rely on, so flag and renderer class must change together. Changing the mode therefore
 * builds new renderers and fills them again from the stored names, types and cap insets.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/Button.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/actions/MMScaleTo.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace marmot {
namespace ui {

using extension::MMScale9Sprite;

namespace {
// The three images share one level because the state handlers pick between them by visibility. The
// title sits one level higher, so it stays above whichever image is shown.
const int kNormalRendererZ = -2;
const int kPressedRendererZ = -2;
const int kDisabledRendererZ = -2;
const int kTitleRendererZ = -1;
// The grey a nine-slice button without a pressed image shows while pressed.
const mmColor3B kPressedGrey = {166, 166, 166};
} // namespace

// The renderers stay null until initRenderer runs. Loading, sizing, flipping and anchoring use
// them without a check, so none of these may be called on a button that has only been constructed.
Button::Button()
    : m_buttonNormalRenderer(nullptr),
      m_buttonClickedRenderer(nullptr),
      m_buttonDisableRenderer(nullptr),
      m_titleRenderer(nullptr),
      m_prevIgnoreSize(true),
      m_scale9Enabled(false),
      m_capInsetsNormal(MMRectZero),
      m_capInsetsPressed(MMRectZero),
      m_capInsetsDisabled(MMRectZero),
      m_normalTexType(kTextureLocalFile),
      m_pressedTexType(kTextureLocalFile),
      m_disabledTexType(kTextureLocalFile),
      m_normalTextureSize(m_size),
      m_pressedTextureSize(MMSizeZero),
      m_disabledTextureSize(MMSizeZero),
      m_pressedActionEnabled(false),
      m_titleColor(mmWHITE),
      m_normalTextureScaleXInSize(1.0f),
      m_normalTextureScaleYInSize(1.0f),
      m_pressedTextureScaleXInSize(1.0f),
      m_pressedTextureScaleYInSize(1.0f),
      m_normalTextureLoaded(false),
      m_pressedTextureLoaded(false),
      m_disabledTextureLoaded(false)
{
}

Button::~Button() = default;

Button* Button::create()
{
    // The autorelease comes only after init succeeds. A button that fails is still owned here
    // alone and is deleted directly; one already in the pool would be freed a second time.
    Button* widget = new Button();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

MMObject* Button::createInstance() { return create(); }

extension::ObjectFactory::TInfo Button::Type("Button", &Button::createInstance);

bool Button::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

// Calls MMNode's addChild by name, so the renderers are added as plain nodes and not through the
// widget's own child handling. This matters because code walking widget children, such as
// UIHelper, casts each one to Widget without a check. The renderers start as plain sprites,
// matching m_scale9Enabled being false after construction.
void Button::initRenderer()
{
    m_buttonNormalRenderer = MMSprite::create();
    m_buttonClickedRenderer = MMSprite::create();
    m_buttonDisableRenderer = MMSprite::create();
    m_titleRenderer = MMLabelTTF::create();
    MMNode::addChild(m_buttonNormalRenderer, kNormalRendererZ, -1);
    MMNode::addChild(m_buttonClickedRenderer, kPressedRendererZ, -1);
    MMNode::addChild(m_buttonDisableRenderer, kDisabledRendererZ, -1);
    MMNode::addChild(m_titleRenderer, kTitleRendererZ, -1);
}

// Swaps all three renderers for the other class and rebuilds their state from the stored fields.
// Calling it with the current mode does nothing, so images are not reloaded needlessly.
void Button::setScale9Enabled(bool able)
{
    if (m_scale9Enabled == able) return;
    // Forgets the current look, since it belonged to renderers about to be removed. Until a look
    // is set again, getVirtualRenderer returns null for a bright button.
    m_brightStyle = kBrightStyleNone;
    // The flag changes before the loads below, because they cast the renderers according to it.
    // Nothing that casts may run between this line and the creation of the new renderers.
    m_scale9Enabled = able;
    MMNode::removeChild(m_buttonNormalRenderer, true);
    MMNode::removeChild(m_buttonClickedRenderer, true);
    MMNode::removeChild(m_buttonDisableRenderer, true);
    m_buttonNormalRenderer = makeRenderer(m_scale9Enabled);
    m_buttonClickedRenderer = makeRenderer(m_scale9Enabled);
    m_buttonDisableRenderer = makeRenderer(m_scale9Enabled);
    // The stored names refill the new renderers. A state that never had an image has an empty
    // name, so its load returns at once and its renderer stays blank.
    loadTextureNormal(m_normalFileName.c_str(), m_normalTexType);
    loadTexturePressed(m_clickedFileName.c_str(), m_pressedTexType);
    loadTextureDisabled(m_disabledFileName.c_str(), m_disabledTexType);
    MMNode::addChild(m_buttonNormalRenderer, kNormalRendererZ, -1);
    MMNode::addChild(m_buttonClickedRenderer, kPressedRendererZ, -1);
    MMNode::addChild(m_buttonDisableRenderer, kDisabledRendererZ, -1);
    // The fresh renderers take the anchor point even when nothing was loaded.
    updateAnchorPoint();
    if (m_scale9Enabled) {
        // ignoreContentAdaptWithSize overwrites m_prevIgnoreSize, so the old setting is saved
        // first and written back afterwards. For example, with m_ignoreSize true, the call stores
        // false and the next line restores true; turning nine-slice off later then passes true,
        // which is accepted because the flag is already false.
        bool ignoreBefore = m_ignoreSize;
        ignoreContentAdaptWithSize(false);
        m_prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(m_prevIgnoreSize);
    }
    // States without an image skipped their load above, and with it the cap insets, so their new
    // renderers receive the insets here.
    setCapInsetsNormalRenderer(m_capInsetsNormal);
    setCapInsetsPressedRenderer(m_capInsetsPressed);
    setCapInsetsDisabledRenderer(m_capInsetsDisabled);
    // New renderers have not had any state handler applied to them, so the brightness is set again
    // to choose which one shows.
    setBright(m_bright);
}

// A nine-slice button needs a size of its own to stretch to, so a request for true is dropped
// without changing anything. An accepted value also becomes the one restored when nine-slice mode
// ends: calling this with false during that mode means the button keeps its own size afterwards.
void Button::ignoreContentAdaptWithSize(bool ignore)
{
    if (!m_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        m_prevIgnoreSize = ignore;
    }
}

// Each name is treated separately: a null or empty one leaves that state's earlier image in place
// while the others load. The single type applies to all three.
void Button::loadTextures(const char* normal, const char* selected, const char* disabled, TextureResType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

// The order matters: the size is read after the image is in, the fit uses that size and may change
// m_size, and the anchor step comes after the fit because the title position is computed from
// m_size.
void Button::loadTextureNormal(const char* normal, TextureResType texType)
{
    if (!normal || normal[0] == '\0') return;
    m_normalFileName = normal;
    m_normalTexType = texType;
    loadTextureInto(m_buttonNormalRenderer, m_scale9Enabled, normal, texType);
    // Cap insets live in the button as well as in the renderer, so they can be put back after each
    // load.
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_buttonNormalRenderer)->setCapInsets(m_capInsetsNormal);
    m_normalTextureSize = m_buttonNormalRenderer->getContentSize();
    normalTextureScaleChangedWithSize();
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_buttonNormalRenderer);
    m_normalTextureLoaded = true;
}

// Works like the normal load, except that the fit never changes m_size; the normal image alone
// decides the button's natural size. Once m_pressedTextureLoaded is set, a press shows this image
// instead of altering the normal one, and nothing here clears the flag again.
void Button::loadTexturePressed(const char* selected, TextureResType texType)
{
    if (!selected || selected[0] == '\0') return;
    m_clickedFileName = selected;
    m_pressedTexType = texType;
    loadTextureInto(m_buttonClickedRenderer, m_scale9Enabled, selected, texType);
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_buttonClickedRenderer)->setCapInsets(m_capInsetsPressed);
    m_pressedTextureSize = m_buttonClickedRenderer->getContentSize();
    pressedTextureScaleChangedWithSize();
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_buttonClickedRenderer);
    m_pressedTextureLoaded = true;
}

void Button::loadTextureDisabled(const char* disabled, TextureResType texType)
{
    if (!disabled || disabled[0] == '\0') return;
    m_disabledFileName = disabled;
    m_disabledTexType = texType;
    loadTextureInto(m_buttonDisableRenderer, m_scale9Enabled, disabled, texType);
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_buttonDisableRenderer)->setCapInsets(m_capInsetsDisabled);
    m_disabledTextureSize = m_buttonDisableRenderer->getContentSize();
    disabledTextureScaleChangedWithSize();
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    updateRGBAToRenderer(m_buttonDisableRenderer);
    m_disabledTextureLoaded = true;
}

void Button::setCapInsets(const MMRect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

// The insets are kept even in plain mode, where they have no visible effect, so a later switch to
// nine-slice finds them.
void Button::setCapInsetsNormalRenderer(const MMRect& capInsets)
{
    m_capInsetsNormal = capInsets;
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_buttonNormalRenderer)->setCapInsets(capInsets);
}

void Button::setCapInsetsPressedRenderer(const MMRect& capInsets)
{
    m_capInsetsPressed = capInsets;
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_buttonClickedRenderer)->setCapInsets(capInsets);
}

void Button::setCapInsetsDisabledRenderer(const MMRect& capInsets)
{
    m_capInsetsDisabled = capInsets;
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_buttonDisableRenderer)->setCapInsets(capInsets);
}

// Undoes whichever effect onPressStateChangedToPressed used, so the two methods must keep the same
// branches: a zoom with a pressed image, a grey tint for nine-slice without one, or a direct scale
// change for a plain sprite without one.
void Button::onPressStateChangedToNormal()
{
    m_buttonNormalRenderer->setVisible(true);
    m_buttonClickedRenderer->setVisible(false);
    m_buttonDisableRenderer->setVisible(false);
    if (m_pressedTextureLoaded) {
        if (m_pressedActionEnabled) {
            m_buttonNormalRenderer->stopAllActions();
            m_buttonClickedRenderer->stopAllActions();
            // The press left the normal renderer at the zoomed scale while it was hidden, so this
            // shrinks it visibly from there. With both fitted scales at 1.0, it goes from 1.1 to
            // 1.0 in 0.05 seconds.
            m_buttonNormalRenderer->runAction(
                MMScaleTo::create(0.05f, m_normalTextureScaleXInSize, m_normalTextureScaleYInSize));
            m_buttonClickedRenderer->setScale(m_pressedTextureScaleXInSize, m_pressedTextureScaleYInSize);
        }
    } else if (m_scale9Enabled) {
        // Writes the widget's own colour and opacity back over the pressed grey.
        updateTextureRGBA();
    } else {
        m_buttonNormalRenderer->stopAllActions();
        m_buttonNormalRenderer->setScale(m_normalTextureScaleXInSize, m_normalTextureScaleYInSize);
    }
}

// With a pressed image, shows it and zooms only if m_pressedActionEnabled is set. Without one, the
// normal image stays visible and is tinted or enlarged, whatever that setting says.
void Button::onPressStateChangedToPressed()
{
    if (m_pressedTextureLoaded) {
        m_buttonNormalRenderer->setVisible(false);
        m_buttonClickedRenderer->setVisible(true);
        m_buttonDisableRenderer->setVisible(false);
        if (m_pressedActionEnabled) {
            m_buttonNormalRenderer->stopAllActions();
            m_buttonClickedRenderer->stopAllActions();
            // The 0.1 is added, not multiplied, so the relative growth depends on the fit: a scale
            // of 2.0 becomes 2.1, which is 5 percent, while 0.5 becomes 0.6, which is 20 percent.
            m_buttonClickedRenderer->runAction(MMScaleTo::create(0.05f, m_pressedTextureScaleXInSize + 0.1f,
                                                                 m_pressedTextureScaleYInSize + 0.1f));
            // Prepares the hidden normal renderer at the same zoomed scale, so the release
            // animation starts at the size the pressed image had reached.
            m_buttonNormalRenderer->setScale(m_pressedTextureScaleXInSize + 0.1f, m_pressedTextureScaleYInSize + 0.1f);
        }
    } else {
        m_buttonNormalRenderer->setVisible(true);
        m_buttonClickedRenderer->setVisible(true);
        m_buttonDisableRenderer->setVisible(false);
        if (m_scale9Enabled) {
            if (MMRGBAProtocol* rgba = dynamic_cast<MMRGBAProtocol*>(m_buttonNormalRenderer))
                rgba->setColor(kPressedGrey);
        } else {
            m_buttonNormalRenderer->stopAllActions();
            m_buttonNormalRenderer->setScale(m_normalTextureScaleXInSize + 0.1f, m_normalTextureScaleYInSize + 0.1f);
        }
    }
}

// Besides switching images, puts the two hidden ones at their recorded fitted scales without
// animation. The title is not touched by any of the state handlers.
void Button::onPressStateChangedToDisabled()
{
    m_buttonNormalRenderer->setVisible(false);
    m_buttonClickedRenderer->setVisible(false);
    m_buttonDisableRenderer->setVisible(true);
    m_buttonNormalRenderer->setScale(m_normalTextureScaleXInSize, m_normalTextureScaleYInSize);
    m_buttonClickedRenderer->setScale(m_pressedTextureScaleXInSize, m_pressedTextureScaleYInSize);
}

// Plain sprites have a flip flag. Nine-slice renderers are mirrored by a scale of -1 instead,
// which costs no sizing information because their size comes from setPreferredSize and their
// fitted scale is 1.
void Button::updateFlippedX()
{
    m_titleRenderer->setFlipX(m_flippedX);
    if (m_scale9Enabled) {
        float scaleX = m_flippedX ? -1.0f : 1.0f;
        m_buttonNormalRenderer->setScaleX(scaleX);
        m_buttonClickedRenderer->setScaleX(scaleX);
        m_buttonDisableRenderer->setScaleX(scaleX);
    } else {
        static_cast<MMSprite*>(m_buttonNormalRenderer)->setFlipX(m_flippedX);
        static_cast<MMSprite*>(m_buttonClickedRenderer)->setFlipX(m_flippedX);
        static_cast<MMSprite*>(m_buttonDisableRenderer)->setFlipX(m_flippedX);
    }
}

void Button::updateFlippedY()
{
    m_titleRenderer->setFlipY(m_flippedY);
    if (m_scale9Enabled) {
        float scaleY = m_flippedY ? -1.0f : 1.0f;
        m_buttonNormalRenderer->setScaleY(scaleY);
        m_buttonClickedRenderer->setScaleY(scaleY);
        m_buttonDisableRenderer->setScaleY(scaleY);
    } else {
        static_cast<MMSprite*>(m_buttonNormalRenderer)->setFlipY(m_flippedY);
        static_cast<MMSprite*>(m_buttonClickedRenderer)->setFlipY(m_flippedY);
        static_cast<MMSprite*>(m_buttonDisableRenderer)->setFlipY(m_flippedY);
    }
}

// Child positions are measured from the anchor, so the title is shifted by the distance from
// anchor to centre. For a 200 by 80 button, anchor (0, 0) puts it at (100, 40), anchor (0.5, 0.5)
// at (0, 0), and anchor (1, 1) at (-100, -40).
void Button::setAnchorPoint(const MMPoint& pt)
{
    Widget::setAnchorPoint(pt);
    m_buttonNormalRenderer->setAnchorPoint(pt);
    m_buttonClickedRenderer->setAnchorPoint(pt);
    m_buttonDisableRenderer->setAnchorPoint(pt);
    m_titleRenderer->setPosition(MMPoint(m_size.width * (0.5f - pt.x), m_size.height * (0.5f - pt.y)));
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    normalTextureScaleChangedWithSize();
    pressedTextureScaleChangedWithSize();
    disabledTextureScaleChangedWithSize();
}

const MMSize& Button::getContentSize() const { return m_normalTextureSize; }

// Disabled wins over the look, so m_brightStyle is consulted only for a bright button.
MMNode* Button::getVirtualRenderer()
{
    if (!m_bright) return m_buttonDisableRenderer;
    switch (m_brightStyle) {
    case kBrightStyleNormal: return m_buttonNormalRenderer;
    case kBrightStyleHighlight: return m_buttonClickedRenderer;
    default: return nullptr;
    }
}

// Fits the normal image and records the scale for the press effects. Ignoring the size means scale
// 1 and m_size taken from the image; nine-slice stretches to m_size and records 1; a plain sprite
// is scaled to fill m_size. Nine-slice with m_ignoreSize still true changes nothing, which happens
// while setScale9Enabled reloads images before turning the setting off.
void Button::normalTextureScaleChangedWithSize()
{
    if (m_ignoreSize) {
        if (!m_scale9Enabled) {
            m_buttonNormalRenderer->setScale(1.0f);
            m_normalTextureScaleXInSize = m_normalTextureScaleYInSize = 1.0f;
            m_size = m_normalTextureSize;
        }
    } else if (m_scale9Enabled) {
        static_cast<MMScale9Sprite*>(m_buttonNormalRenderer)->setPreferredSize(m_size);
        m_normalTextureScaleXInSize = m_normalTextureScaleYInSize = 1.0f;
    } else {
        // When no fit could be made, the previously recorded scale is kept.
        if (!scaleToFill(m_buttonNormalRenderer, m_normalTextureSize, m_size)) return;
        m_normalTextureScaleXInSize = m_buttonNormalRenderer->getScaleX();
        m_normalTextureScaleYInSize = m_buttonNormalRenderer->getScaleY();
    }
}

void Button::pressedTextureScaleChangedWithSize()
{
    if (m_ignoreSize) {
        if (!m_scale9Enabled) {
            m_buttonClickedRenderer->setScale(1.0f);
            m_pressedTextureScaleXInSize = m_pressedTextureScaleYInSize = 1.0f;
        }
    } else if (m_scale9Enabled) {
        static_cast<MMScale9Sprite*>(m_buttonClickedRenderer)->setPreferredSize(m_size);
        m_pressedTextureScaleXInSize = m_pressedTextureScaleYInSize = 1.0f;
    } else {
        if (!scaleToFill(m_buttonClickedRenderer, m_pressedTextureSize, m_size)) return;
        m_pressedTextureScaleXInSize = m_buttonClickedRenderer->getScaleX();
        m_pressedTextureScaleYInSize = m_buttonClickedRenderer->getScaleY();
    }
}

// No scale is recorded for the disabled image, since it takes no part in the press zoom.
void Button::disabledTextureScaleChangedWithSize()
{
    if (m_ignoreSize) {
        if (!m_scale9Enabled) m_buttonDisableRenderer->setScale(1.0f);
    } else if (m_scale9Enabled) {
        static_cast<MMScale9Sprite*>(m_buttonDisableRenderer)->setPreferredSize(m_size);
    } else {
        scaleToFill(m_buttonDisableRenderer, m_disabledTextureSize, m_size);
    }
}

void Button::setTitleText(const char* text) { m_titleRenderer->setString(text ? text : ""); }

const char* Button::getTitleText() { return m_titleRenderer->getString(); }

// The colour is kept in m_titleColor because the label receives it only as a displayed colour;
// getTitleColor and cloning read the stored copy.
void Button::setTitleColor(const mmColor3B& color)
{
    m_titleColor = color;
    m_titleRenderer->updateDisplayedColor(color);
}

void Button::setTitleFontSize(float size) { m_titleRenderer->setFontSize(size); }

float Button::getTitleFontSize() { return m_titleRenderer->getFontSize(); }

void Button::setTitleFontName(const char* fontName) { m_titleRenderer->setFontName(fontName ? fontName : ""); }

const char* Button::getTitleFontName() { return m_titleRenderer->getFontName(); }

// Colours the three images, hidden ones included, so a state change needs no recolouring. The
// title is left out and keeps its own colour.
void Button::updateTextureColor()
{
    updateColorToRenderer(m_buttonNormalRenderer);
    updateColorToRenderer(m_buttonClickedRenderer);
    updateColorToRenderer(m_buttonDisableRenderer);
}

void Button::updateTextureOpacity()
{
    updateOpacityToRenderer(m_buttonNormalRenderer);
    updateOpacityToRenderer(m_buttonClickedRenderer);
    updateOpacityToRenderer(m_buttonDisableRenderer);
}

void Button::updateTextureRGBA()
{
    updateRGBAToRenderer(m_buttonNormalRenderer);
    updateRGBAToRenderer(m_buttonClickedRenderer);
    updateRGBAToRenderer(m_buttonDisableRenderer);
}

std::string Button::getDescription() const { return "Button"; }

Widget* Button::createCloneInstance() { return Button::create(); }

// Copies from another button into this one; a widget of any other class is ignored.
void Button::copySpecialProperties(Widget* widget)
{
    Button* button = dynamic_cast<Button*>(widget);
    if (!button) return;
    m_prevIgnoreSize = button->m_prevIgnoreSize;
    // The mode is set before the images: setScale9Enabled reloads every stored name, so doing it
    // after the loads would load each image twice. On a fresh clone the names are still empty and
    // its reloads return at once.
    setScale9Enabled(button->m_scale9Enabled);
    loadTextureNormal(button->m_normalFileName.c_str(), button->m_normalTexType);
    loadTexturePressed(button->m_clickedFileName.c_str(), button->m_pressedTexType);
    loadTextureDisabled(button->m_disabledFileName.c_str(), button->m_disabledTexType);
    setCapInsetsNormalRenderer(button->m_capInsetsNormal);
    setCapInsetsPressedRenderer(button->m_capInsetsPressed);
    setCapInsetsDisabledRenderer(button->m_capInsetsDisabled);
    setTitleText(button->getTitleText());
    setTitleFontName(button->getTitleFontName());
    setTitleFontSize(button->getTitleFontSize());
    setTitleColor(button->getTitleColor());
    setPressedActionEnabled(button->m_pressedActionEnabled);
}

} // namespace ui
} // namespace marmot
