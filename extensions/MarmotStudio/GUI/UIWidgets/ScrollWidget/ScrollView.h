#pragma once
// A layout that shows a larger inner panel through its clipped rectangle and
// moves the panel with the finger (vertically, horizontally or both). With
// bounce on, the content may be dragged up to a third of the view past an
// edge and springs back in 0.2 seconds; after a flick it goes on and slows by
// 1000 points per second per second (inertia); a drag that starts on a child
// is taken over once the finger has moved more than 5 points. Widgets added
// to the scroll view go into the inner panel.
#include <string>

#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/UIScrollInterface.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {
namespace ui {

class ScrollInnerContainer;

enum SCROLLVIEW_DIR {
    kScrollDirNone = 0,
    kScrollDirVertical = 1,
    kScrollDirHorizontal = 2,
    kScrollDirBoth = 3,
};

enum ScrollViewEventType {
    kScrollToTop = 0,
    kScrollToBottom = 1,
    kScrollToLeft = 2,
    kScrollToRight = 3,
    kScrolling = 4,
    kBounceTop = 5,
    kBounceBottom = 6,
    kBounceLeft = 7,
    kBounceRight = 8,
};

typedef void (MMObject::*SEL_ScrollViewEvent)(MMObject*, ScrollViewEventType);
#define scrollvieweventselector(_SELECTOR) (::marmot::ui::SEL_ScrollViewEvent)(&_SELECTOR)

// Unit directions of an auto scroll; one copy per unit.
static const MMPoint SCROLLDIR_UP = MMPoint(0.0f, 1.0f);
static const MMPoint SCROLLDIR_DOWN = MMPoint(0.0f, -1.0f);
static const MMPoint SCROLLDIR_LEFT = MMPoint(-1.0f, 0.0f);
static const MMPoint SCROLLDIR_RIGHT = MMPoint(1.0f, 0.0f);

class ScrollView : public Layout, public UIScrollInterface {
public:
    ScrollView();
    ~ScrollView() override;

    // New, initialised (clipping, touch on), autoreleased; null when init fails.
    static ScrollView* create();
    // The object factory's creator, registered under "ScrollView".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;
    bool init() override;
    void update(float dt) override;
    void onEnter() override;

    // Stored unchecked: values other than 1 to 3 move nothing.
    virtual void setDirection(SCROLLVIEW_DIR dir) { m_direction = dir; }
    SCROLLVIEW_DIR getDirection() const { return m_direction; }
    // Never smaller than the view.
    void setInnerContainerSize(const MMSize& size);
    const MMSize& getInnerContainerSize() const;
    // Borrowed.
    Layout* getInnerContainer() const;
    void setBounceEnabled(bool enabled) { m_bounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { m_inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return m_inertiaScrollEnabled; }
    bool isAutoScrolling() const { return m_autoScroll; }
    bool isBouncing() const { return m_bouncing; }
    // The target is not retained: clear it (null) before it goes.
    void setScrollEventListener(MMObject* target, SEL_ScrollViewEvent selector);

    // Children and plain nodes live in the inner panel.
    using Layout::addChild;
    void addChild(MMNode* child) override;
    void addChild(MMNode* child, int zOrder) override;
    void addChild(MMNode* child, int zOrder, int tag) override;
    MMNode* getChildByTag(int tag) override;
    MMArray* getChildren() override;
    unsigned int getChildrenCount() const override;
    void removeChild(MMNode* child) override;
    void removeChild(MMNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Widget* getChildByName(const char* name) override;
    void addNode(MMNode* node) override;
    void addNode(MMNode* node, int zOrder) override;
    void addNode(MMNode* node, int zOrder, int tag) override;
    MMNode* getNodeByTag(int tag) override;
    MMArray* getNodes() override;
    void removeNode(MMNode* node) override;
    void removeNodeByTag(int tag) override;
    void removeAllNodes() override;

    void checkChildInfo(int handleState, Widget* sender, const MMPoint& touchPoint) override;
    bool onTouchBegan(MMTouch* touch, MMEvent* event) override;
    void onTouchMoved(MMTouch* touch, MMEvent* event) override;
    void onTouchEnded(MMTouch* touch, MMEvent* event) override;
    void onTouchCancelled(MMTouch* touch, MMEvent* event) override;
    std::string getDescription() const override;

    void setClippingEnabled(bool enabled) override;
    // The inner panel's layout type.
    void setLayoutType(LayoutType type) override;
    LayoutType getLayoutType() const override;
    void doLayout() override;

    // Moves the inner panel, cut at the limits; false when a limit cut the move.
    virtual bool scrollChildren(float touchOffsetX, float touchOffsetY);
    virtual void endRecordSlidAction();
    void handlePressLogic(const MMPoint& touchPoint) override;
    void handleMoveLogic(const MMPoint& touchPoint) override;
    void handleReleaseLogic(const MMPoint& touchPoint) override;
    void interceptTouchEvent(int handleState, Widget* sender, const MMPoint& touchPoint) override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    void moveChildren(float offsetX, float offsetY);
    void autoScrollChildren(float dt);
    void bounceChildren(float dt);
    void checkBounceBoundary();
    bool checkNeedBounce();
    void startAutoScrollChildrenWithOriginalSpeed(const MMPoint& dir, float v, bool attenuated, float acceleration);
    void stopAutoScrollChildren();
    void startBounceChildren(float v);
    void stopBounceChildren();
    bool bounceScrollChildren(float touchOffsetX, float touchOffsetY);
    void startRecordSlidAction();
    void recordSlidTime(float dt);

    void scrollToTopEvent();
    void scrollToBottomEvent();
    void scrollToLeftEvent();
    void scrollToRightEvent();
    void scrollingEvent();
    void bounceTopEvent();
    void bounceBottomEvent();
    void bounceLeftEvent();
    void bounceRightEvent();
    void sendScrollEvent(ScrollViewEventType type);

    ScrollInnerContainer* m_innerContainer;
    SCROLLVIEW_DIR m_direction;
    MMPoint m_touchBeganPoint;
    MMPoint m_touchMovedPoint;
    MMPoint m_touchEndedPoint;
    MMPoint m_touchMovingPoint;
    MMPoint m_autoScrollDir;
    float m_topBoundary;
    float m_bottomBoundary;
    float m_leftBoundary;
    float m_rightBoundary;
    float m_bounceTopBoundary;
    float m_bounceBottomBoundary;
    float m_bounceLeftBoundary;
    float m_bounceRightBoundary;
    bool m_autoScroll;
    float m_autoScrollAddUpTime;
    float m_autoScrollOriginalSpeed;
    float m_autoScrollAcceleration;
    bool m_isAutoScrollSpeedAttenuated;
    bool m_bePressed;
    float m_slidTime;
    MMPoint m_moveChildPoint;
    float m_childFocusCancelOffset;
    bool m_leftBounceNeeded;
    bool m_topBounceNeeded;
    bool m_rightBounceNeeded;
    bool m_bottomBounceNeeded;
    bool m_bounceEnabled;
    bool m_bouncing;
    MMPoint m_bounceDir;
    float m_bounceOriginalSpeed;
    bool m_inertiaScrollEnabled;
    MMObject* m_scrollViewEventListener;
    SEL_ScrollViewEvent m_scrollViewEventSelector;
};

} // namespace ui
} // namespace marmot
