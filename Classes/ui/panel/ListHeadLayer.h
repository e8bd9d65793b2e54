#ifndef CLASSES_UI_PANEL_LISTHEADLAYER_H
#define CLASSES_UI_PANEL_LISTHEADLAYER_H

#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/MMTypes.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot

// The header strip every panel loads under the top menu (layout
// "ListHeadLayer"). It holds four alternative contents, all hidden once
// loaded: a four-tab and a five-tab bar (caption and notice dot per tab), a
// sort bar (title and an ascending/descending toggle) and a single title. A
// panel shows the one it needs. Main thread only.
class ListHeadLayer : public marmot::MMLayer,
                      public marmot::extension::MMBMemberVariableAssigner,
                      public marmot::extension::MMBSelectorResolver,
                      public marmot::extension::MMNodeLoaderListener {
public:
    // Called on the tab target with the pressed tab button.
    typedef void (marmot::MMObject::*TabSelector)(marmot::MMObject*);
    // Called on the sort target with the toggle and an autoreleased MMString
    // holding the new order ("1" ascending, "0" descending).
    typedef void (marmot::MMObject::*SortSelector)(marmot::MMNode*, void*);

    ListHeadLayer() = default;
    ~ListHeadLayer() override;

    // Autoreleased; null when init fails.
    static ListHeadLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // 0 hides the whole header; other values change nothing else.
    virtual int getShowTopType();
    virtual void setShowTopType(int type);

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Shows a tab bar with `count` captions (the five-tab bar when `useFive`
    // or count is 5); the target is not retained.
    void initMenu(const char** captions, int count, marmot::MMObject* target, TabSelector selector, bool useFive);
    // Selects the tab with that tag (the menu's first item when there is
    // none) as if pressed; `notify` false keeps the tab target uninformed.
    void menuClick(int tag, bool notify);
    // Selector of the tab buttons.
    void onMenuClick(marmot::MMObject* sender);
    // Moves tab i (with its caption and notice dot) right by i x gap.
    void menuGapAdd(float gap);
    // Index -1 hides every notice dot of the bar in use, whatever `visible` says.
    void setNoticeIconVisible(int index, bool visible);

    // Shows the sort bar; a null title hides the title and its background.
    // `alignTitle` centres the title between the screen's left edge and the toggle.
    void setSortInfo(marmot::MMObject* target, const char* title, SortSelector selector, bool alignTitle);
    // Selector of the sort toggle.
    void onSort(marmot::MMObject* sender);
    void setColorOfSortTitleLabel(marmot::mmColor3B color);
    void setSortMenuTouchPriority(int priority);

    // Shows the single title.
    void setOneNodeInfo(const char* title);

    // Read-only views for the owner and tests.
    int getCurrentTab() const { return m_currentTab; }
    int getSortOrder() const { return m_sortOrder; }
    marmot::MMNode* getCheckNode() const { return m_checkNode; }
    marmot::MMNode* getFourNode() const { return m_fourNode; }
    marmot::MMNode* getFiveNode() const { return m_fiveNode; }
    marmot::MMNode* getHeadNode() const { return m_headNode; }
    marmot::MMNode* getOneNode() const { return oneNode; }
    marmot::MMLabelTTF* getSortLabel() const { return m_sortLabel; }
    marmot::MMLabelTTF* getTitleLabel() const { return m_lTitle; }
    marmot::MMLabelTTF* getOneNodeTitle() const { return oneNodeTitle; }
    marmot::extension::MMScale9Sprite* getHeadNodeBg() const { return headNodeBg; }
    marmot::MMMenu* getHeadMenu() const { return headMenu; }

private:
    int m_showTopType = 1;
    marmot::MMNode* m_fourNode = nullptr;
    marmot::MMNode* m_fiveNode = nullptr;
    marmot::MMNode* m_headNode = nullptr;
    marmot::MMNode* oneNode = nullptr;
    marmot::MMLabelTTF* m_sortLabel = nullptr;
    marmot::MMMenu* fourMenu = nullptr;
    marmot::MMMenu* fiveMenu = nullptr;
    marmot::MMMenu* headMenu = nullptr;
    marmot::MMLabelTTF* m_lTitle = nullptr;
    marmot::MMLabelTTF* oneNodeTitle = nullptr;
    marmot::extension::MMScale9Sprite* headNodeBg = nullptr;
    marmot::MMNode* m_checkNode = nullptr;  // m_fourNode or m_fiveNode, not retained
    marmot::MMObject* m_tabTarget = nullptr;
    TabSelector m_tabSelector = nullptr;
    int m_currentTab = -1;
    bool m_notify = true;
    marmot::MMObject* m_sortTarget = nullptr;
    int m_sortOrder = 1;
    SortSelector m_sortSelector = nullptr;
};

#endif
