#pragma once

#include "Classes/framework/uiControl/MMTablePanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
class MMMenuItemImage;
}  // namespace marmot

// The level award page of the adventure hub (page type 20, layout
// "VipLingPanel"): the level awards not yet taken, in table order, as rows
// of cell type 51. "VIPLING_DATA_REQUEST" (posted by the level-up award
// panel) asks the server for the claim state; the hub refreshes the page on
// "UILevelAchievementStatus".
class VipLingPanel : public MMTablePanel,
                     public marmot::extension::MMBMemberVariableAssigner,
                     public marmot::extension::MMBSelectorResolver,
                     public marmot::extension::MMNodeLoaderListener {
public:
    static const int kPageSize = 4;

    VipLingPanel() = default;
    ~VipLingPanel() override;
    static VipLingPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void refreshData();
    void showData();
    void requestData(marmot::MMObject* object = nullptr);
    void pre(marmot::MMObject* sender);
    void next(marmot::MMObject* sender);

    int getPageIndex() const { return m_page; }
    marmot::MMMenuItemImage* getPreItem() const { return m_m1; }
    marmot::MMMenuItemImage* getNextItem() const { return m_m2; }
    marmot::MMArray* getShown() const { return m_shown; }

private:
    marmot::MMMenuItemImage* m_m1 = nullptr;
    marmot::MMMenuItemImage* m_m2 = nullptr;
    marmot::MMArray* m_shown = nullptr;
    int m_page = 0;
};

class VipLingPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static VipLingPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
