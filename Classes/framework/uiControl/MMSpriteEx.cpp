/*
 * Turns raw touches on a sprite into taps, and drops from the texture cache the image the sprite
 * brought in. The start of a touch checks visibility, the enabled flag and the clip, then notes
 * where the surrounding list stands; the release compares that with the list's position then and
 * calls the target only if the list has hardly moved. Registration with the touch dispatcher
 * follows onEnter and onExit, while setLayerPriority renews it at once. On the texture side, both
 * initWithFile forms record the cache key that the destructor later uses.
 */
#include "Classes/framework/uiControl/MMSpriteEx.h"

#include <algorithm>

#include "Classes/framework/uiControl/TapFilter.h"
#include "extensions/GUI/MMScrollView/MMScrollView.h"
#include "marmot/MMDirector.h"
#include "marmot/base_nodes/MMContentClip.h"
#include "marmot/textures/MMTextureCache.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

using marmot::MMPoint;

namespace extool {

namespace {
// The design height: a visible rectangle this tall means "the whole window".
const float kDesignHeight = 960;
}  // namespace

MMSpriteEx::~MMSpriteEx()
{
    // Only a texture this sprite made the cache load, and only while the
    // cache still holds that very texture; sheets and shared images stay.
    if (m_loadedKey.empty()) return;
    marmot::MMTextureCache* cache = marmot::MMTextureCache::sharedTextureCache();
    marmot::MMTexture2D* cached = cache->textureForKey(m_loadedKey.c_str());
    if (cached && cached == getTexture()) cache->removeTexture(cached);
}

MMSpriteEx* MMSpriteEx::create()
{
    auto* sprite = new MMSpriteEx();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool MMSpriteEx::init()
{
    m_touchEnabled = true;
    return true;
}

void MMSpriteEx::rememberLoadedTexture(const char* file, bool hadIt)
{
    // An image that was cached before belongs to others as well, so no key is kept for it. The key
    // is also kept only when the cached texture is the one this sprite shows.
    if (hadIt || !file) return;
    marmot::MMTexture2D* cached = marmot::MMTextureCache::sharedTextureCache()->textureForKey(file);
    if (cached && cached == getTexture()) m_loadedKey = file;
}

bool MMSpriteEx::initWithFile(const char* file)
{
    // This has to be asked before the load: afterwards the cache would hold the file either way,
    // and a shared image would look like one loaded for this sprite.
    const bool hadIt = file && marmot::MMTextureCache::sharedTextureCache()->textureForKey(file);
    const bool ok = marmot::MMSprite::initWithFile(file);
    if (ok) rememberLoadedTexture(file, hadIt);
    return ok;
}

bool MMSpriteEx::initWithFile(const char* file, const marmot::MMRect& area)
{
    const bool hadIt = file && marmot::MMTextureCache::sharedTextureCache()->textureForKey(file);
    const bool ok = marmot::MMSprite::initWithFile(file, area);
    if (ok) rememberLoadedTexture(file, hadIt);
    return ok;
}

bool MMSpriteEx::getTouchEnable()
{
    return m_touchEnabled;
}

void MMSpriteEx::setTouchEnable(bool enabled)
{
    m_touchEnabled = enabled;
}

void MMSpriteEx::setSelectorWithTarget(marmot::MMObject* target, TapSelector selector, bool tapOnRelease)
{
    m_target = target;
    m_selector = selector;
    m_tapOnRelease = tapOnRelease;
}

void MMSpriteEx::setLayerPriority(int priority)
{
    m_touchPriority = priority;
    marmot::MMTouchDispatcher* dispatcher = marmot::MMDirector::sharedDirector()->getTouchDispatcher();
    // The dispatcher gets the priority and the swallow flag at registration, so the sprite is
    // taken out and added again; a changed m_covered takes effect here too.
    dispatcher->removeDelegate(this);
    dispatcher->addTargetedDelegate(this, m_touchPriority, m_covered);
}

void MMSpriteEx::setParentScrollView(marmot::extension::MMScrollView* view, marmot::MMRect area)
{
    m_parentScrollView = view;
    if (area.size.height == kDesignHeight)
        area.size.height = marmot::MMDirector::sharedDirector()->getWinSize().height;
    m_visibleRect = area;
}

void MMSpriteEx::onEnter()
{
    marmot::MMSprite::onEnter();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, m_covered);
}

void MMSpriteEx::onExit()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    marmot::MMSprite::onExit();
}

marmot::MMRect MMSpriteEx::rect()
{
    const marmot::MMSize& size = getContentSize();
    const MMPoint& anchor = getAnchorPoint();
    return marmot::MMRect(getPositionX() - size.width * anchor.x, getPositionY() - size.height * anchor.y, size.width,
                          size.height);
}

bool MMSpriteEx::isTouchInside(marmot::MMTouch* touch)
{
    // Testing in the sprite's own space, from (0, 0) to the content size, lets the position, scale
    // and rotation of the sprite and its ancestors count without further arithmetic.
    const MMPoint local = convertTouchToNodeSpace(touch);
    const marmot::MMSize& size = getContentSize();
    return marmot::MMRect(0, 0, size.width, size.height).containsPoint(local);
}

bool MMSpriteEx::isTouchInRect(marmot::MMTouch* touch)
{
    if (m_visibleRect.size.width == 0) return true;
    const MMPoint gl = marmot::MMDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    return m_visibleRect.containsPoint(gl);
}

bool MMSpriteEx::isTouchShown(marmot::MMTouch* touch)
{
    const MMPoint gl = marmot::MMDirector::sharedDirector()->convertToGL(touch->getLocationInView());
    return marmot::MMContentClip::showsPoint(this, gl);
}

bool MMSpriteEx::listPosition(MMPoint& out)
{
    // The list is measured and not the sprite, because scrolling moves the container and leaves
    // the sprite's own position in it unchanged. With neither a view nor a parent, `out` keeps its
    // value.
    if (m_parentScrollView) {
        out = m_parentScrollView->getContentOffset();
        return true;
    }
    if (getParent()) {
        out = getParent()->getPosition();
        return true;
    }
    return false;
}

void MMSpriteEx::tap()
{
    if (m_target && m_selector) ::marmot::callSelector(m_target, m_selector, this);
}

bool MMSpriteEx::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    // Hiding a parent does not change the sprite's own visible flag, so the whole chain up to the
    // root is checked; otherwise a sprite in a hidden panel would still take touches.
    for (marmot::MMNode* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    if (!m_touchEnabled) return false;
    const bool inside = isTouchInside(touch) && isTouchShown(touch);
    // Stored for mmTouchEnded, which takes the list's movement as the difference from this
    // position.
    listPosition(m_beginPosition);
    return inside;
}

void MMSpriteEx::mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) {}

void MMSpriteEx::mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event)
{
    const bool inside = isTouchInside(touch);
    // This mode comes before the visible rectangle and movement tests, so a release inside the
    // sprite counts even after the list has scrolled.
    if (m_tapOnRelease && inside) {
        tap();
        return;
    }
    if (!isTouchInRect(touch)) return;
    MMPoint now(0, 0);
    listPosition(now);
    if (!inside) return;
    const marmot::MMSize& size = getContentSize();
    // A 90 x 60 sprite gives min(30, 20) = 20: a list that moved 19 points on both axes still
    // allows the tap, while 20 points on either axis makes it a scroll.
    const int limit = std::min(static_cast<int>(size.width / 3), static_cast<int>(size.height / 3));
    if (wholePointsMovedX(m_beginPosition, now) < limit && wholePointsMovedY(m_beginPosition, now) < limit) tap();
}

void MMSpriteEx::mmTouchCancelled(marmot::MMTouch* touch, marmot::MMEvent* event) {}

}  // namespace extool
