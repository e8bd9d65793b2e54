#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMArray;
class MMLabelTTF;
}  // namespace marmot
class AwardData;
class NPC;

// The rank-up screen (panel type 21, layout "XianyouAdvancePanel"): one
// companion's portrait, its four stats now and after the next rank, what the
// next rank unlocks and the up to three items it consumes with the player's
// counts. The advance button sends "upgradeActorRank <id> false" when every
// item is held; otherwise a player of VIP 5 or more is offered the missing
// items for ingots (" true"), others the shop. The companion is retained and
// read again by id on every refresh: a companion that is gone sends the
// player back. The answer opens the result popup only on success; a refusal
// is a toast and a refresh. Main thread only.
class XianyouAdvancePanel : public MMPanel,
                            public marmot::extension::MMBMemberVariableAssigner,
                            public marmot::extension::MMBSelectorResolver,
                            public marmot::extension::MMNodeLoaderListener {
public:
    // Message-box cases: the ingot question, the shop (or the ingot shortage).
    enum { kIngotCase = 0, kShopCase = 1 };

    XianyouAdvancePanel() = default;
    ~XianyouAdvancePanel() override;
    static XianyouAdvancePanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    // The companion to show (an NPC).
    void setData(marmot::MMObject* npc) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void onClose(marmot::MMObject* sender);
    void onAdvance(marmot::MMObject* sender);
    void onIcon(marmot::MMObject* sender);
    // "UI_AdvanceResult" (MMBool) and "UI_AdvancePanelRefresh".
    void advanceResult(marmot::MMObject* success);
    void refresh(marmot::MMObject* unused);
    void setInfoNode(marmot::MMNode* block, bool after);
    void refreshInbornLabel(const NPC* npc);
    void refreshNeedNode(marmot::MMArray* entries);
    void setNeedNode(marmot::MMNode* slot, AwardData* entry);
    // Appends a new AwardData (type id, missing count) per item short.
    void getMissItems(marmot::MMArray* out);

    NPC* getNpc() const { return m_pNpc; }
    // The companion shown, as the player holds it now; null (the screen
    // goes back) once he no longer has it.
    NPC* heldNow();
    marmot::MMNode* getNeedNode() const { return m_needNode; }
    marmot::MMNode* getInfoNode() const { return m_infoNode; }
    marmot::MMLabelTTF* getInbornLabel() const { return m_inbornLabel; }
    marmot::MMArray* getNeedArray() const { return m_pNeedArray; }
    int getCostDollar() const { return m_nCostDollar; }

private:
    // Keeps `npc` (retained), releasing the one before.
    void keep(NPC* npc);
    // Back to the panel that opened this one.
    void back();

    marmot::MMNode* m_needNode = nullptr;
    marmot::MMNode* m_infoNode = nullptr;
    marmot::MMNode* m_imgNode = nullptr;
    marmot::MMLabelTTF* m_advanceFont = nullptr;
    marmot::MMLabelTTF* m_closeFont = nullptr;
    marmot::MMLabelTTF* m_inbornLabel = nullptr;
    NPC* m_pNpc = nullptr;  // retained
    std::string m_npcId;  // looked up by id when the rank-up is sent
    marmot::MMArray* m_pNeedArray = nullptr;
    int m_nCostDollar = 0;
};

class XianyouAdvancePanelLoader : public marmot::extension::MMLayerLoader {
public:
    static XianyouAdvancePanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
