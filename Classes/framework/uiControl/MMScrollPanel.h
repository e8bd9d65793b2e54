#ifndef CLASSES_FRAMEWORK_UICONTROL_MMSCROLLPANEL_H
#define CLASSES_FRAMEWORK_UICONTROL_MMSCROLLPANEL_H

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/uiControl/ScrollViewOfAdventrueDelegate.h"
#include "Classes/framework/uiControl/ScrollerDelegate.h"
#include "Classes/framework/uiControl/ScrollerMoveDelegate.h"
#include "marmot/platform/MMTime.h"

namespace marmot {
class MMArray;
class MMSprite;
namespace extension {
class ScrollViewOfAdventrue;
}
}  // namespace marmot
namespace extool {
class MMScrollView;
class MMSpriteEx;
}  // namespace extool

// The panel pager of the activity, trials and adventure hubs: pages (each a
// panel) side by side, 640 points apart, in a paging scroll view (tag 100),
// kept sorted by their kind, under a strip of title icons (one per page, in a
// horizontally scrolling strip on the head layer, tag 10086) with a highlight
// behind the current page's icon. A tap on an icon jumps to its page; a fast
// horizontal flick over the pages turns one page.
//
// The pager's own handler (priority -512) claims nothing unless it takes all
// touches; the page view sits at -129, the strip at -12, its icons at -11 and
// the head layer, which swallows every touch that reaches it, at -10.
// Positions are relative to the screen centre m, where the host puts the pager.
class MMScrollPanel : public MMPanel,
                      public ScrollerDelegate,
                      public marmot::extension::ScrollViewOfAdventrueDelegate,
                      public ScrollerMoveDelegate {
public:
    static const int kPageViewTag = 100;
    static const int kHeadTag = 10086;
    static const int kStripTag = 200;
    static const int kPageWidth = 640;

    MMScrollPanel() = default;
    ~MMScrollPanel() override;

    // The panel's init, priority -512, the strip and the page view; no pages.
    bool init() override;
    // The layer's entry (not the panel base's) and a targeted handler that
    // does not swallow; so the pager itself is not in the panel registry.
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void setData(marmot::MMObject* data) override;

    // Adds a page visible in `visibleRect` (world coordinates), moved up by
    // `shift`; null is ignored.
    void addPanel(MMPanel* page, marmot::MMRect visibleRect, float shift);
    // Removes the page of that kind and its icon, then jumps near it.
    void removePanel(ScrollPanelType kind);
    // Puts the page in place of the page of its kind, or adds it.
    void replacePanel(MMPanel* page);
    // The first page of the kind, or null (borrowed).
    MMPanel* getPanel(ScrollPanelType kind);
    MMPanel* findOnePanel(ScrollPanelType kind);
    // Jumps (not animated) to the page of the kind, or of the nearest smaller
    // kind present (the smallest when none is smaller).
    void changeToOnePage(ScrollPanelType kind);
    // Turns, animated, to the page with that index.
    void changeToPanelPage(int index);
    // Smallest kind among the pages (27 without pages) and largest (0).
    int getMinOfCurrentPanel();
    int getMaxOfCurrentPanel();
    void updateAllPanelByIconType();
    // Draws the kind's icon frame on the icon (child tag 0).
    void showIconByType(extool::MMSpriteEx* icon, ScrollPanelType kind);
    // The icons' tap selector: ignored when the strip's last touch scrolled it.
    void jumpHandler(marmot::MMSprite* icon);
    void jumpHandlerWithoutAction(marmot::MMObject* icon, bool animated);

    // The flick over the pages (move delegate of the page view).
    bool scrollerTouchBegin(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void scrollerTouchMove(marmot::MMTouch* touch, marmot::MMEvent* event, marmot::MMPoint moveDistance,
                           marmot::MMPoint newOffset) override;
    void scrollerTouchEnd() override;
    void scrollViewDidScroll(marmot::extension::ScrollViewOfAdventrue* view) override;
    void scrollViewDidZoom(marmot::extension::ScrollViewOfAdventrue* view) override;
    // The page view settled on a page.
    void scrollerIndexChanged(int index) override;

    int getPageCount() const { return m_pageCount; }
    int getCurrentPage() const { return m_currentPage; }
    int getCurrentKind() const { return m_currentKind; }
    int getStripMark() const { return m_stripMark; }
    // Borrowed.
    marmot::MMArray* getPages() const { return m_pages; }
    extool::MMScrollView* getPageView();
    marmot::extension::ScrollViewOfAdventrue* getTitleStrip() const { return m_titleStrip; }
    marmot::MMSprite* getHighlight() const { return m_highlight; }
    // The icon of a kind in the strip, or null.
    extool::MMSpriteEx* iconOf(int kind);

protected:
    void initTitleScrollView();
    void initPanelScrollView();

private:
    // The strip's and the page view's sizes after the page count changed.
    void resizeForPages();
    // Index of the first page of the kind, or -1.
    int indexOfKind(int kind);
    double clockSeconds();

    marmot::MMArray* m_pages = nullptr;  // retained
    int m_pageCount = 0;
    marmot::extension::ScrollViewOfAdventrue* m_titleStrip = nullptr;
    marmot::MMLayer* m_pageContainer = nullptr;
    marmot::MMSprite* m_highlight = nullptr;
    int m_stripMark = 0;
    int m_currentKind = 1;
    float m_stripHeight = 114;
    float m_iconWidth = 106;
    int m_currentPage = 0;
    marmot::mm_timeval m_clock = {0, 0};
    double m_flickStart = 0;
    marmot::MMPoint m_touchStart;
};

#endif
