#pragma once
// A layout that shows one of several pages (layouts side by side) and turns
// them with a horizontal swipe. Released after the current page was dragged at
// least half the view's width, it slides to the neighbour page, else back;
// each slide takes 0.2 seconds and ends with a turning event. A child's drag
// is taken over once the finger has moved more than 5 points sideways.
#include <string>

#include "extensions/MarmotStudio/GUI/Layouts/Layout.h"
#include "extensions/MarmotStudio/GUI/UIWidgets/ScrollWidget/UIScrollInterface.h"
#include "extensions/MarmotStudio/Trigger/ObjectFactory.h"

namespace marmot {
namespace ui {

enum PageViewEventType {
    kPageViewEventTurning = 0,
};

typedef void (MMObject::*SEL_PageViewEvent)(MMObject*, PageViewEventType);
#define pagevieweventselector(_SELECTOR) (::marmot::ui::SEL_PageViewEvent)(&_SELECTOR)

enum PVTouchDir {
    kPageViewTouchLeft = 0,
    kPageViewTouchRight = 1,
};

class PageView : public Layout, public UIScrollInterface {
public:
    PageView();
    ~PageView() override;

    // New, initialised (clipping, touch on), autoreleased; null when init fails.
    static PageView* create();
    // The object factory's creator, registered under "PageView".
    static MMObject* createInstance();
    static extension::ObjectFactory::TInfo Type;
    bool init() override;
    void update(float dt) override;
    void onEnter() override;

    // Ignored for null, non-container widgets and pages already added.
    void addPage(Layout* page);
    // Ignored for an index outside the pages.
    void scrollToPage(int idx);
    int getCurPageIndex() const { return m_curPageIdx; }
    // Borrowed.
    MMArray* getPages() { return m_pages; }
    bool isAutoScrolling() const { return m_isAutoScrolling; }
    // The target is not retained: clear it (null) before it goes.
    void setPageViewEventListener(MMObject* target, SEL_PageViewEvent selector);

    using Layout::addChild;
    void addChild(MMNode* child) override;
    void addChild(MMNode* child, int zOrder) override;
    void addChild(MMNode* child, int zOrder, int tag) override;
    MMNode* getChildByTag(int tag) override;
    MMArray* getChildren() override;
    unsigned int getChildrenCount() const override;
    // A page removed this way leaves the pages; the current page and the
    // boundary pages stay valid.
    void removeChild(MMNode* child) override;
    void removeChild(MMNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Widget* getChildByName(const char* name) override;

    void checkChildInfo(int handleState, Widget* sender, const MMPoint& touchPoint) override;
    bool onTouchBegan(MMTouch* touch, MMEvent* event) override;
    void onTouchMoved(MMTouch* touch, MMEvent* event) override;
    void onTouchEnded(MMTouch* touch, MMEvent* event) override;
    void onTouchCancelled(MMTouch* touch, MMEvent* event) override;
    std::string getDescription() const override;

    void setClippingEnabled(bool enabled) override;
    // A page view never places its children by layout type.
    void setLayoutType(LayoutType type) override;
    LayoutType getLayoutType() const override;
    void doLayout() override;

    void handlePressLogic(const MMPoint& touchPoint) override;
    void handleMoveLogic(const MMPoint& touchPoint) override;
    void handleReleaseLogic(const MMPoint& touchPoint) override;
    void interceptTouchEvent(int handleState, Widget* sender, const MMPoint& touchPoint) override;
    virtual bool scrollPages(float touchOffset);

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    float getPositionXByIndex(int idx);
    void updateBoundaryPages();
    void movePages(float offset);
    void pageTurningEvent();

    int m_curPageIdx;
    MMArray* m_pages;
    PVTouchDir m_touchMoveDir;
    float m_touchStartLocation;
    float m_touchMoveStartLocation;
    MMPoint m_movePagePoint;
    Widget* m_leftChild;
    Widget* m_rightChild;
    float m_leftBoundary;
    float m_rightBoundary;
    bool m_isAutoScrolling;
    float m_autoScrollDistance;
    float m_autoScrollSpeed;
    int m_autoScrollDir;
    float m_childFocusCancelOffset;
    MMObject* m_pageViewEventListener;
    SEL_PageViewEvent m_pageViewEventSelector;
};

} // namespace ui
} // namespace marmot
