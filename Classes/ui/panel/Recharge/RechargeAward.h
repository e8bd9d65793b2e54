#pragma once

#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class AwardData;
class RechargeAwardData;

// The award strip of the top-up page (layout "RechargeAward"): the award of
// the next open top-up milestone (first top-up, second top-up, then the
// daily one) with up to four award icons, and a caption until the milestone's
// top-up is made, a claim button after it. Claiming sends the milestone's
// command and removes the strip; the top-up screen builds a new one when the
// award notification arrives. Main thread only.
class RechargeAward : public marmot::MMLayer,
                      public marmot::extension::MMBMemberVariableAssigner,
                      public marmot::extension::MMNodeLoaderListener,
                      public marmot::extension::MMBSelectorResolver {
public:
    static constexpr int kSlots = 4;
    static constexpr int kIconMenuTag = 10;

    RechargeAward();
    ~RechargeAward() override;
    static RechargeAward* create();
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Picks the milestone from the player's flags and shows it.
    void updateUI();
    void showRechargeAward(const RechargeAwardData* row, bool claimable, bool enabled);
    void showOneAward(marmot::MMNode* slot, AwardData* award, marmot::MMMenuItemImage* icon);
    void setMenuTouchPriority(int priority);
    void callBackBtn(marmot::MMObject* sender);
    void callBackAwardIcon(marmot::MMObject* sender);

    int getKind() const { return m_kind; }
    marmot::MMArray* getAwards() const { return m_pAwards; }
    marmot::MMNode* getTitleNode() const { return titleNode; }
    marmot::MMNode* getBtnNode() const { return btnNode; }
    marmot::MMNode* getAwardsNode() const { return awardsNode; }
    marmot::MMMenuItemImage* getGetButton() const { return m_pGetBtn; }

private:
    marmot::MMNode* titleNode = nullptr;
    marmot::MMSprite* m_sTitle = nullptr;
    marmot::MMNode* awardsNode = nullptr;
    marmot::MMNode* awardNode[kSlots] = {};
    marmot::MMNode* btnNode = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pGetBtn = nullptr;
    marmot::MMLabelTTF* menuFont = nullptr;
    int m_kind = 0;
    marmot::MMArray* m_pAwards = nullptr;
};

class RechargeAwardLoader : public marmot::extension::MMLayerLoader {
public:
    static RechargeAwardLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
