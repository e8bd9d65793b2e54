#ifndef CLASSES_FRAMEWORK_UICONTROL_MMSPRITEEX_H
#define CLASSES_FRAMEWORK_UICONTROL_MMSPRITEEX_H

#include <string>

#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTargetedTouchDelegate.h"

namespace marmot {
namespace extension {
class MMScrollView;
}
}  // namespace marmot

namespace extool {

// A sprite that takes its own touches (registered from onEnter to onExit)
// and reports a tap to a target's selector with itself as argument. It tells
// a tap from the end of a scroll: the release is no tap when the list it sits
// in (its parent scroll view, else its parent node) moved by a third of the
// sprite's smaller side or more during the touch, or when the release falls
// outside its visible rectangle. In tap-on-release mode any release inside
// the sprite is a tap, and the target decides. init() does not set an image:
// the caller initialises one afterwards.
class MMSpriteEx : public marmot::MMSprite, public marmot::MMTargetedTouchDelegate {
public:
    typedef void (marmot::MMObject::*TapSelector)(marmot::MMObject*);

    MMSpriteEx() = default;
    // Drops from the texture cache the texture this sprite itself loaded, if any.
    ~MMSpriteEx() override;

    // Autoreleased; null when init fails.
    static MMSpriteEx* create();
    bool init() override;
    // As the sprite's own, remembering a texture the cache loaded for it.
    bool initWithFile(const char* file) override;
    bool initWithFile(const char* file, const marmot::MMRect& rect) override;

    virtual bool getTouchEnable();
    virtual void setTouchEnable(bool enabled);
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchCancelled(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // Registers at the touch priority, swallowing when covered.
    void onEnter() override;
    void onExit() override;

    // The target is not retained.
    void setSelectorWithTarget(marmot::MMObject* target, TapSelector selector, bool tapOnRelease);
    // Takes effect at the next entry on stage.
    void setTouchPriority(int priority) { m_touchPriority = priority; }
    int getTouchPriority() const { return m_touchPriority; }
    // Registers again at once with the new priority.
    void setLayerPriority(int priority);
    // Takes effect at the next registration.
    void setCovered(bool covered) { m_covered = covered; }
    // The view is not retained; a height of exactly 960 stands for the window's height.
    void setParentScrollView(marmot::extension::MMScrollView* view, marmot::MMRect rect);
    const marmot::MMRect& getVisibleRect() const { return m_visibleRect; }

    // (x - width x anchor x, y - height x anchor y, width, height).
    marmot::MMRect rect();
    bool isTouchInside(marmot::MMTouch* touch);
    // True without a visible rectangle (width 0).
    bool isTouchInRect(marmot::MMTouch* touch);
    // False where a scroll view around the sprite clips it away: a player
    // does not see the sprite there, so a touch there is not its.
    bool isTouchShown(marmot::MMTouch* touch);

protected:
    // Where the list stood: the scroll view's offset, else the parent's position.
    bool listPosition(marmot::MMPoint& out);
    void tap();

    bool m_touchEnabled = false;
    marmot::MMObject* m_target = nullptr;
    TapSelector m_selector = nullptr;
    int m_touchPriority = -1;
    bool m_covered = false;
    bool m_tapOnRelease = false;
    marmot::MMPoint m_beginPosition;
    marmot::extension::MMScrollView* m_parentScrollView = nullptr;
    marmot::MMRect m_visibleRect;

private:
    void rememberLoadedTexture(const char* file, bool hadIt);
    std::string m_loadedKey;  // cache key of a texture this sprite made the cache load
};

}  // namespace extool

#endif
