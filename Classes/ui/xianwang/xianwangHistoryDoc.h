#pragma once

#include <list>

#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/GUI/MMScrollView/MMTableView.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMMenu;
class MMMenuItemImage;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot

// The ranked event's players popup (layout "xianwangHistoryDoc") in two
// modes: past champions of a tier, newest first ("第 %d 届"), asked with
// "History <tier> 1" from three tier tabs; or the last edition's first four
// places ("第 %d 名") from a full bracket. Rows are "xianwangCell" layouts.
class xianwangHistoryDoc : public TipLayer,
                           public marmot::extension::MMBMemberVariableAssigner,
                           public marmot::extension::MMBSelectorResolver,
                           public marmot::extension::MMNodeLoaderListener,
                           public marmot::extension::MMTableViewDelegate,
                           public marmot::extension::MMTableViewDataSource {
public:
    static constexpr int kEmptyNoticeTag = 91;
    static constexpr int kRowTag = 10;

    xianwangHistoryDoc() = default;
    ~xianwangHistoryDoc() override;
    static xianwangHistoryDoc* create();
    bool init() override;
    void onEnter() override;
    // Drops every observer the popup registered.
    void onExit() override;
    // Own priority p; menus and lists inside p - 1.
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void scrollViewDidScroll(marmot::extension::MMScrollView* view) override;
    void scrollViewDidZoom(marmot::extension::MMScrollView* view) override;
    void tableCellTouched(marmot::extension::MMTableView* table, marmot::extension::MMTableViewCell* cell) override;
    marmot::MMSize cellSizeForTable(marmot::extension::MMTableView* table) override;
    marmot::extension::MMTableViewCell* tableCellAtIndex(marmot::extension::MMTableView* table,
                                                        unsigned int idx) override;
    unsigned int numberOfCellsInTableView(marmot::extension::MMTableView* table) override;
    void tableCellHighlight(marmot::extension::MMTableView* table, marmot::extension::MMTableViewCell* cell) override;
    void tableCellUnhighlight(marmot::extension::MMTableView* table,
                              marmot::extension::MMTableViewCell* cell) override;

    void callBackBtn(marmot::MMObject* sender = nullptr);
    // A tier tab: its tag is the tier index.
    void onGod(marmot::MMObject* sender);
    Vx::Protocol::XianWangOther getOtherByIndex(int index);
    // History mode entry (tier index, number of tiers in use, true).
    void startIdx(int levelIdx, int tabCount, bool isHistory);
    void onHistoryMsg(marmot::MMObject* msg);
    void setUIData(Vx::Protocol::XianWangHistory history);
    // Standings mode entry, with the last edition's bracket.
    void setUIDataAllBattle(Vx::Protocol::XianWangBattleAll all);

    bool isHistory() const { return m_isHistory; }
    int levelIdx() const { return m_levelIdx; }
    marmot::extension::MMTableView* tableView() const { return m_tableView; }
    marmot::MMMenuItemImage* tab(int i) const { return i >= 0 && i < 3 ? btnXian[i] : nullptr; }
    marmot::MMNode* tabBar() const { return m_xianNode; }
    marmot::extension::MMScale9Sprite* title() const { return tt; }

private:
    void makeTable(float heightLess, bool setPriority);

    std::list<Vx::Protocol::XianWangOther> m_others;
    bool m_isHistory = false;
    marmot::MMMenuItemImage* btnXian[3] = {};
    marmot::MMNode* node = nullptr;
    marmot::MMNode* m_xianNode = nullptr;
    marmot::MMMenu* closeMenu = nullptr;
    marmot::extension::MMScale9Sprite* jmSprite = nullptr;
    marmot::extension::MMScale9Sprite* tt = nullptr;
    marmot::MMNode* menuNode = nullptr;
    marmot::extension::MMTableView* m_tableView = nullptr;
    int m_levelIdx = 0;
    int m_priority = TipLayer::kEnterPriority;
};

class xianwangHistoryDocLoader : public marmot::extension::MMLayerLoader {
public:
    static xianwangHistoryDocLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
