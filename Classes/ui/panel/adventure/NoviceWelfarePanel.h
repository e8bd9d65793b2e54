#pragma once

#include "Classes/framework/uiControl/MMTablePanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMMenuItemImage;
}

// The newcomer award page of the adventure hub (page type 21, layout
// "NoviceWelfarePanel"): the login days whose awards are not yet taken, as
// rows of cell type 52, drawn from the player model's list; the hub redraws
// it on "UINewcomerAwardList".
class NoviceWelfarePanel : public MMTablePanel,
                           public marmot::extension::MMBMemberVariableAssigner,
                           public marmot::extension::MMBSelectorResolver,
                           public marmot::extension::MMNodeLoaderListener {
public:
    static const int kPageSize = 3;

    NoviceWelfarePanel() = default;
    ~NoviceWelfarePanel() override;
    static NoviceWelfarePanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override {}
    void msgBoxCallBackCancel(marmot::MMObject* sender) override {}
    void msgBoxCallBackClose(marmot::MMObject* sender) override {}

    void refreshData();
    void showData();
    void pre(marmot::MMObject* sender);
    void next(marmot::MMObject* sender);

    int getPageIndex() const { return m_page; }
    marmot::MMMenuItemImage* getPreItem() const { return m_m1; }
    marmot::MMMenuItemImage* getNextItem() const { return m_m2; }

private:
    marmot::MMNode* m_awardNode = nullptr;
    marmot::MMMenuItemImage* m_m1 = nullptr;
    marmot::MMMenuItemImage* m_m2 = nullptr;
    int m_page = 0;
};

class NoviceWelfarePanelLoader : public marmot::extension::MMLayerLoader {
public:
    static NoviceWelfarePanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
