/*
 * A horizontal slider: a track, a progress bar laid over it and a ball that the finger drags, all
 * placed from one whole percentage between 0 and 100. A touch is converted to the slider's own
 * space, turned into a percentage along the track and passed to setPercent, which moves the ball
 * and resizes the progress bar; then the listener is told. Loading an image or changing the size
 * refits the track first and the progress bar second, because the second step reads the length and
 * size that the first one settles. Both steps normally end in setPercent, so the stored percentage
 * survives a change of geometry. The two bars are either plain sprites or nine-patch sprites, and
 * m_scale9Enabled must match their real type because the casts rely on it.
 */
#include "extensions/MarmotStudio/GUI/UIWidgets/Slider.h"

#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTouch.h"

namespace marmot {
namespace ui {

using extension::MMScale9Sprite;

namespace {
// Back to front: track, progress, ball. The values are negative so that nodes added at z 0 or
// above are drawn over the slider's own parts.
const int kBarZ = -3;
const int kProgressZ = -2;
const int kBallZ = -1;

// Cut towards zero; clamped first so that a far-away finger cannot overflow the int.
int percentFromFloat(float percent)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0
    // instead of reaching the cast.
    if (!(percent > 0.0f)) return 0;
    if (percent > 100.0f) return 100;
    return static_cast<int>(percent);
}
} // namespace

Slider::Slider()
    : m_barRenderer(nullptr),
      m_progressBarRenderer(nullptr),
      m_progressBarTextureSize(MMSizeZero),
      m_slidBallNormalRenderer(nullptr),
      m_slidBallPressedRenderer(nullptr),
      m_slidBallDisabledRenderer(nullptr),
      m_slidBallRenderer(nullptr),
      m_barLength(0.0f),
      m_percent(0),
      m_scale9Enabled(false),
      m_prevIgnoreSize(true),
      m_capInsetsBarRenderer(MMRectZero),
      m_capInsetsProgressBarRenderer(MMRectZero),
      m_sliderEventListener(nullptr),
      m_sliderEventSelector(nullptr),
      m_barTexType(kTextureLocalFile),
      m_progressBarTexType(kTextureLocalFile),
      m_ballNTexType(kTextureLocalFile),
      m_ballPTexType(kTextureLocalFile),
      m_ballDTexType(kTextureLocalFile)
{
}

// Only forgets the listener: setSliderEventListener takes no reference, so there is none to give
// back.
Slider::~Slider()
{
    m_sliderEventListener = nullptr;
    m_sliderEventSelector = nullptr;
}

Slider* Slider::create()
{
    Slider* widget = new Slider();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    // A widget whose init failed was never autoreleased, so it is deleted directly.
    delete widget;
    return nullptr;
}

MMObject* Slider::createInstance() { return create(); }

extension::ObjectFactory::TInfo Slider::Type("Slider", &Slider::createInstance);

bool Slider::init()
{
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Slider::initRenderer()
{
    m_barRenderer = MMSprite::create();
    m_progressBarRenderer = MMSprite::create();
    m_progressBarRenderer->setAnchorPoint(MMPoint(0.0f, 0.5f));
    // The qualified MMNode call attaches the renderers as raw nodes, without going through an
    // addChild override of the widget classes. setScale9Enabled removes them the same way.
    MMNode::addChild(m_barRenderer, kBarZ, -1);
    MMNode::addChild(m_progressBarRenderer, kProgressZ, -1);
    m_slidBallNormalRenderer = MMSprite::create();
    m_slidBallPressedRenderer = MMSprite::create();
    m_slidBallPressedRenderer->setVisible(false);
    m_slidBallDisabledRenderer = MMSprite::create();
    m_slidBallDisabledRenderer->setVisible(false);
    // The three ball images share one parent node, so setPercent moves them together and a press
    // state only has to switch visibility.
    m_slidBallRenderer = MMNode::create();
    m_slidBallRenderer->addChild(m_slidBallNormalRenderer);
    m_slidBallRenderer->addChild(m_slidBallPressedRenderer);
    m_slidBallRenderer->addChild(m_slidBallDisabledRenderer);
    MMNode::addChild(m_slidBallRenderer, kBallZ, -1);
}

void Slider::loadBarTexture(const char* fileName, TextureResType texType)
{
    // A null or empty name keeps the current image. setScale9Enabled and copySpecialProperties
    // rely on this when they pass on names that were never set.
    if (!fileName || fileName[0] == '\0') return;
    m_textureFile = fileName;
    m_barTexType = texType;
    loadTextureInto(m_barRenderer, m_scale9Enabled, fileName, texType);
    updateRGBAToRenderer(m_barRenderer);
    barRendererScaleChangedWithSize();
    progressBarRendererScaleChangedWithSize();
}

void Slider::loadProgressBarTexture(const char* fileName, TextureResType texType)
{
    if (!fileName || fileName[0] == '\0') return;
    m_progressBarTextureFile = fileName;
    m_progressBarTexType = texType;
    loadTextureInto(m_progressBarRenderer, m_scale9Enabled, fileName, texType);
    updateRGBAToRenderer(m_progressBarRenderer);
    m_progressBarRenderer->setAnchorPoint(MMPoint(0.0f, 0.5f));
    // The full image size is kept here, before setPercent crops the sprite. Crops are worked out
    // from this size and not from the current rectangle; otherwise two calls with 50 would leave a
    // quarter of the image.
    m_progressBarTextureSize = m_progressBarRenderer->getContentSize();
    progressBarRendererScaleChangedWithSize();
}

void Slider::loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                                  TextureResType texType)
{
    // Each loader skips a null or empty name by itself, so a caller may replace just some of the
    // three images.
    loadSlidBallTextureNormal(normal, texType);
    loadSlidBallTexturePressed(pressed, texType);
    loadSlidBallTextureDisabled(disabled, texType);
}

void Slider::loadSlidBallTextureNormal(const char* normal, TextureResType texType)
{
    if (!normal || normal[0] == '\0') return;
    m_slidBallNormalTextureFile = normal;
    m_ballNTexType = texType;
    // The ball images stay plain sprites in both modes, hence the fixed false.
    loadTextureInto(m_slidBallNormalRenderer, false, normal, texType);
    updateRGBAToRenderer(m_slidBallNormalRenderer);
}

void Slider::loadSlidBallTexturePressed(const char* pressed, TextureResType texType)
{
    if (!pressed || pressed[0] == '\0') return;
    m_slidBallPressedTextureFile = pressed;
    m_ballPTexType = texType;
    loadTextureInto(m_slidBallPressedRenderer, false, pressed, texType);
    updateRGBAToRenderer(m_slidBallPressedRenderer);
}

void Slider::loadSlidBallTextureDisabled(const char* disabled, TextureResType texType)
{
    if (!disabled || disabled[0] == '\0') return;
    m_slidBallDisabledTextureFile = disabled;
    m_ballDTexType = texType;
    loadTextureInto(m_slidBallDisabledRenderer, false, disabled, texType);
    updateRGBAToRenderer(m_slidBallDisabledRenderer);
}

void Slider::setScale9Enabled(bool able)
{
    if (m_scale9Enabled == able) return;
    m_scale9Enabled = able;
    MMNode::removeChild(m_barRenderer, true);
    MMNode::removeChild(m_progressBarRenderer, true);
    m_barRenderer = nullptr;
    m_progressBarRenderer = nullptr;
    // Both renderers must exist in the new type before the first load: loadBarTexture goes on to
    // refit the progress bar and calls setPercent, which casts it according to m_scale9Enabled.
    m_barRenderer = makeRenderer(m_scale9Enabled);
    m_progressBarRenderer = makeRenderer(m_scale9Enabled);
    // The progress bar grows from the track's left end, loaded or not.
    m_progressBarRenderer->setAnchorPoint(MMPoint(0.0f, 0.5f));
    loadBarTexture(m_textureFile.c_str(), m_barTexType);
    loadProgressBarTexture(m_progressBarTextureFile.c_str(), m_progressBarTexType);
    MMNode::addChild(m_barRenderer, kBarZ, -1);
    MMNode::addChild(m_progressBarRenderer, kProgressZ, -1);
    if (m_scale9Enabled) {
        // ignoreContentAdaptWithSize(false) also writes false to m_prevIgnoreSize. The earlier
        // setting is therefore saved first and put back after, so that leaving nine-patch mode can
        // restore it.
        bool ignoreBefore = m_ignoreSize;
        ignoreContentAdaptWithSize(false);
        m_prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(m_prevIgnoreSize);
    }
    // The new renderers know nothing of the insets set earlier, so the stored ones are applied
    // again. In plain mode these calls only store them.
    setCapInsetsBarRenderer(m_capInsetsBarRenderer);
    setCapInsetProgressBarRebderer(m_capInsetsProgressBarRenderer);
}

void Slider::ignoreContentAdaptWithSize(bool ignore)
{
    // While nine-patch mode is on, a request to ignore the set size is dropped, and
    // m_prevIgnoreSize stays as it was.
    if (!m_scale9Enabled || !ignore) {
        Widget::ignoreContentAdaptWithSize(ignore);
        m_prevIgnoreSize = ignore;
    }
}

void Slider::setCapInsets(const MMRect& capInsets)
{
    setCapInsetsBarRenderer(capInsets);
    setCapInsetProgressBarRebderer(capInsets);
}

void Slider::setCapInsetsBarRenderer(const MMRect& capInsets)
{
    // Stored in either mode, so insets given to a plain slider take effect once nine-patch mode is
    // switched on.
    m_capInsetsBarRenderer = capInsets;
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_barRenderer)->setCapInsets(capInsets);
}

void Slider::setCapInsetProgressBarRebderer(const MMRect& capInsets)
{
    m_capInsetsProgressBarRenderer = capInsets;
    if (m_scale9Enabled) static_cast<MMScale9Sprite*>(m_progressBarRenderer)->setCapInsets(capInsets);
}

// Clamps the value and redraws, but sends no event, so a listener may call it without being called
// back.
void Slider::setPercent(int percent)
{
    if (percent > 100) percent = 100;
    if (percent < 0) percent = 0;
    m_percent = percent;
    // With a track 200 long and 25 percent, dis is 50 and the ball sits at -100 + 50 = -50, since
    // x = 0 is the middle of the track.
    float res = percent / 100.0f;
    float dis = m_barLength * res;
    m_slidBallRenderer->setPosition(MMPoint(-m_barLength / 2.0f + dis, 0.0f));
    if (m_scale9Enabled) {
        static_cast<MMScale9Sprite*>(m_progressBarRenderer)
            ->setPreferredSize(MMSize(dis, m_progressBarTextureSize.height));
    } else {
        // A plain sprite is cropped, not squeezed. An image 120 wide at 25 percent shows its first
        // 30 units; stretched to a track of 200 they cover 50, which ends at the ball.
        MMSprite* sprite = static_cast<MMSprite*>(m_progressBarRenderer);
        MMRect rect = sprite->getTextureRect();
        rect.size.width = m_progressBarTextureSize.width * res;
        sprite->setTextureRect(rect, sprite->isTextureRectRotated(), rect.size);
    }
}

float Slider::getPercentWithBallPos(float px)
{
    // A track of no length has no position to read a percentage from.
    if (m_barLength <= 0.0f) return 0.0f;
    // The inverse of the ball position in setPercent: on a track of 200, x = -50 gives 50 / 200 *
    // 100 = 25. The result is not clamped; percentFromFloat does that.
    return (px - (-m_barLength / 2.0f)) / m_barLength * 100.0f;
}

float Slider::nodeSpaceX(const MMPoint& worldPoint) { return convertToNodeSpace(worldPoint).x; }

bool Slider::onTouchBegan(MMTouch* touch, MMEvent* event)
{
    // The base handler runs before m_hitted and m_touchStartPos are read. On a hit the ball jumps
    // to the finger at once, without waiting for a move.
    bool pass = Widget::onTouchBegan(touch, event);
    if (m_hitted) {
        setPercent(percentFromFloat(getPercentWithBallPos(nodeSpaceX(m_touchStartPos))));
        percentChangedEvent();
    }
    return pass;
}

void Slider::onTouchMoved(MMTouch* touch, MMEvent* event)
{
    m_touchMovePos = touch->getLocation();
    float x = nodeSpaceX(m_touchMovePos);
    m_slidBallRenderer->setPosition(MMPoint(x, 0.0f));
    // This has the last word on the ball's position, keeping it on the track and on whole
    // percents. On a track of 200, x = 33.7 gives 66.85, cut to 66, and the ball ends at 32.
    setPercent(percentFromFloat(getPercentWithBallPos(x)));
    percentChangedEvent();
}

void Slider::onTouchEnded(MMTouch* touch, MMEvent* event) { Widget::onTouchEnded(touch, event); }

void Slider::onTouchCancelled(MMTouch* touch, MMEvent* event) { Widget::onTouchCancelled(touch, event); }

// The target is stored without being retained, so it must be cleared before it is destroyed. A
// null target or selector turns the event off.
void Slider::setSliderEventListener(MMObject* target, SEL_SlidPercentChangedEvent selector)
{
    m_sliderEventListener = target;
    m_sliderEventSelector = selector;
}

// Sent for each handled touch, even when the whole percentage has not changed.
void Slider::percentChangedEvent()
{
    if (m_sliderEventListener && m_sliderEventSelector)
        ::marmot::callSelector(m_sliderEventListener, m_sliderEventSelector, this, kSliderPercentChanged);
}

void Slider::onSizeChanged()
{
    Widget::onSizeChanged();
    barRendererScaleChangedWithSize();
    progressBarRendererScaleChangedWithSize();
}

const MMSize& Slider::getContentSize() const { return m_barRenderer->getContentSize(); }

MMNode* Slider::getVirtualRenderer() { return m_barRenderer; }

void Slider::barRendererScaleChangedWithSize()
{
    if (m_ignoreSize) {
        // Without a set size the slider takes on the track image's own size, so any earlier
        // stretch is undone and m_size is overwritten.
        m_barRenderer->setScale(1.0f);
        m_size = m_barRenderer->getContentSize();
        m_barLength = m_size.width;
    } else {
        m_barLength = m_size.width;
        if (m_scale9Enabled) {
            static_cast<MMScale9Sprite*>(m_barRenderer)->setPreferredSize(m_size);
        } else {
            if (!scaleToFill(m_barRenderer, m_barRenderer->getContentSize(), m_size)) return;
        }
    }
    setPercent(m_percent);
}

void Slider::progressBarRendererScaleChangedWithSize()
{
    if (m_ignoreSize) {
        if (!m_scale9Enabled) {
            // A progress image of no size keeps scale 1 rather than dividing by zero.
            scaleToFill(m_progressBarRenderer, m_progressBarTextureSize, m_size);
        }
    } else {
        if (m_scale9Enabled) {
            static_cast<MMScale9Sprite*>(m_progressBarRenderer)->setPreferredSize(m_size);
            // Read back before the setPercent below narrows the renderer; setPercent takes the
            // progress bar's height from it.
            m_progressBarTextureSize = m_progressBarRenderer->getContentSize();
        } else {
            if (!scaleToFill(m_progressBarRenderer, m_progressBarTextureSize, m_size)) return;
        }
    }
    // The anchor is at the left edge, so this pins the bar to the track's left end and a change of
    // width moves only its right end.
    m_progressBarRenderer->setPosition(MMPoint(-m_barLength * 0.5f, 0.0f));
    setPercent(m_percent);
}

// Each of the three state handlers sets all three flags, so exactly one ball image is visible
// whatever the previous state was.
void Slider::onPressStateChangedToNormal()
{
    m_slidBallNormalRenderer->setVisible(true);
    m_slidBallPressedRenderer->setVisible(false);
    m_slidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToPressed()
{
    m_slidBallNormalRenderer->setVisible(false);
    m_slidBallPressedRenderer->setVisible(true);
    m_slidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToDisabled()
{
    m_slidBallNormalRenderer->setVisible(false);
    m_slidBallPressedRenderer->setVisible(false);
    m_slidBallDisabledRenderer->setVisible(true);
}

// The hidden ball images are tinted too, so a later state change shows the right colour without
// further work.
void Slider::updateTextureColor()
{
    updateColorToRenderer(m_barRenderer);
    updateColorToRenderer(m_progressBarRenderer);
    updateColorToRenderer(m_slidBallNormalRenderer);
    updateColorToRenderer(m_slidBallPressedRenderer);
    updateColorToRenderer(m_slidBallDisabledRenderer);
}

void Slider::updateTextureOpacity()
{
    updateOpacityToRenderer(m_barRenderer);
    updateOpacityToRenderer(m_progressBarRenderer);
    updateOpacityToRenderer(m_slidBallNormalRenderer);
    updateOpacityToRenderer(m_slidBallPressedRenderer);
    updateOpacityToRenderer(m_slidBallDisabledRenderer);
}

void Slider::updateTextureRGBA()
{
    updateRGBAToRenderer(m_barRenderer);
    updateRGBAToRenderer(m_progressBarRenderer);
    updateRGBAToRenderer(m_slidBallNormalRenderer);
    updateRGBAToRenderer(m_slidBallPressedRenderer);
    updateRGBAToRenderer(m_slidBallDisabledRenderer);
}

std::string Slider::getDescription() const { return "Slider"; }

Widget* Slider::createCloneInstance() { return Slider::create(); }

void Slider::copySpecialProperties(Widget* widget)
{
    Slider* slider = dynamic_cast<Slider*>(widget);
    if (!slider) return;
    m_prevIgnoreSize = slider->m_prevIgnoreSize;
    // The mode comes before the images because switching it replaces both bar renderers and would
    // load their images a second time.
    setScale9Enabled(slider->m_scale9Enabled);
    loadBarTexture(slider->m_textureFile.c_str(), slider->m_barTexType);
    loadProgressBarTexture(slider->m_progressBarTextureFile.c_str(), slider->m_progressBarTexType);
    loadSlidBallTextureNormal(slider->m_slidBallNormalTextureFile.c_str(), slider->m_ballNTexType);
    loadSlidBallTexturePressed(slider->m_slidBallPressedTextureFile.c_str(), slider->m_ballPTexType);
    loadSlidBallTextureDisabled(slider->m_slidBallDisabledTextureFile.c_str(), slider->m_ballDTexType);
    setPercent(slider->getPercent());
}

} // namespace ui
} // namespace marmot
