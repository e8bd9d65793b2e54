#pragma once

#include "Classes/ui/panel/common/CommonInfo.h"
#include "marmot/cocoa/MMGeometry.h"

namespace marmot {
class MMLayer;
namespace extension {
class MMScrollView;
}
}  // namespace marmot
class TianyuanCell;
class TianyuanInfo;

// The companion-set goal list (a popup on the shared frame "CommonInfo"):
// one row per goal in the goal list's order, in a vertical scroll list. A tap
// on a row opens that goal's detail under it and pushes the rows below down;
// a tap on the same row closes it and returns the list to where it stood.
// Opening asks the server for the status ("GetTianYuanList"); every status
// ("UIGetTianYuanList") rebuilds the rows, keeping the open row's index.
// The popup swallows touches at -200; its rows' buttons sit at -200, the
// list at -201. Main thread only.
class TianyuanLayer : public CommonInfo {
public:
    static constexpr float kRowHeight = 128;
    static constexpr float kDetailHeight = 444;
    static constexpr float kMinContentHeight = 700;
    static constexpr int kDetailTag = 10086;
    static constexpr int kTouchPriority = -200;

    TianyuanLayer() = default;
    ~TianyuanLayer() override;
    static TianyuanLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Rebuilds the rows from the goal list (the argument is ignored).
    void setData(marmot::MMObject* ignored);
    void showInfoByIndex(int index);
    // Sets the list's offset, y kept inside the scroll range.
    void taskScrollViewOffSetMaxOrMin(marmot::MMPoint offset);
    void updateList(marmot::MMObject* object);
    // A row's index as text (retained by the poster; released here).
    void showTianyuanInfo(marmot::MMObject* object);
    void callBackClose(marmot::MMObject* sender);

    marmot::extension::MMScrollView* getScrollView() const { return m_pScrollView; }
    marmot::MMLayer* getContainer() const { return m_pContainer; }
    TianyuanCell* getRow(int index) const;
    TianyuanInfo* getDetail() const;
    float getContentHeight() const { return m_contentHeight; }
    int getSelectedIndex() const { return m_selectedIndex; }
    bool isExpanded() const { return m_expanded; }
    marmot::MMPoint getSavedOffset() const { return m_savedOffset; }

private:
    void setContentHeight(float height);

    float m_contentHeight = kMinContentHeight;
    int m_rowCount = 0;
    marmot::MMLayer* m_pContainer = nullptr;                // owned by the scroll view
    marmot::extension::MMScrollView* m_pScrollView = nullptr;  // a child
    int m_selectedIndex = 0;
    bool m_expanded = false;
    marmot::MMPoint m_savedOffset;
    bool m_firstFill = true;
};

class TianyuanLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static TianyuanLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
