#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMNode;
class MMSprite;
}  // namespace marmot
class CombineBuddaData;

// The fusion screen (panel type 24, layout "XianyouCombinePanel"): the target
// companion of the recipe whose target type GameInfo holds, its eight
// requirement slots (owned, missing in grey, or empty) and the fusion pills
// (item type "40020"). The fusion button checks, in order, the pills, the
// protectors, the missing count, the lineup, the grade of a missing
// companion and the VIP level before it sends "CombineBudda <recipe id>
// false", or asks to pay ingots for the one missing companion
// ("CombineBudda <recipe id> true"). The reveal of the new companion is the
// panel host's. Main thread only.
class XianyouCombinePanel : public MMPanel,
                            public marmot::extension::MMBMemberVariableAssigner,
                            public marmot::extension::MMBSelectorResolver,
                            public marmot::extension::MMNodeLoaderListener {
public:
    // Message-box cases of the fusion button's questions.
    enum { kForceCase = 1, kIngotsShortCase = 2, kVipCase = 3, kProtectorCase = 4, kPillsCase = 5 };
    static constexpr const char* kPillType = "40020";
    static constexpr const char* kDefaultPortrait = "image/element/character/renwu/friend000_a.png";

    XianyouCombinePanel() = default;
    ~XianyouCombinePanel() override;
    static XianyouCombinePanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;

    virtual int getCombineCount() { return m_combineCount; }
    virtual void setCombineCount(int count) { m_combineCount = count; }
    virtual int getCurrentCount() { return m_currentCount; }
    virtual void setCurrentCount(int count) { m_currentCount = count; }

    using MMPanel::setData;
    virtual void setData();
    void showOneRequirement(const std::string& typeId, int slot);
    void showNPCInfo(int kind, const std::string& typeId);
    void onInfo(marmot::MMObject* sender);
    void onCombine(marmot::MMObject* sender);
    void onClose(marmot::MMObject* sender);

    int getSlotState(int slot) const { return slot >= 0 && slot < 8 ? m_slotState[slot] : 2; }
    bool isForceAllowed() const { return m_bForceAllowed; }
    int getForcePrice() const { return m_nForcePrice; }
    bool isInLineup() const { return m_bInLineup; }
    bool isInProtector() const { return m_bInProtector; }
    bool isForced() const { return m_bForced; }
    CombineBuddaData* getRecipe() const { return m_pRecipe; }
    marmot::MMLabelTTF* getCountLabel() const { return m_pCountLabel; }
    marmot::MMNode* getFrameNode() const { return m_pFrameNode; }

private:
    marmot::MMSprite* m_pQualityBg = nullptr;
    marmot::MMLabelTTF* m_pNameLabel = nullptr;
    marmot::MMLabelTTF* m_pCountLabel = nullptr;
    marmot::MMMenu* m_iconMenu = nullptr;
    marmot::MMNode* m_iconNode = nullptr;
    marmot::MMSprite* m_pNpcImg = nullptr;
    marmot::MMNode* m_pFrameNode = nullptr;

    int m_combineCount = 0;
    int m_currentCount = 0;
    std::string m_sTargetType;
    CombineBuddaData* m_pRecipe = nullptr;  // retained
    int m_slotState[8] = {2, 2, 2, 2, 2, 2, 2, 2};
    bool m_bForceAllowed = true;
    int m_nMissingGrade = -1;
    int m_nForcePrice = 0;
    bool m_bInLineup = false;
    bool m_bEnoughPills = false;
    bool m_bInProtector = false;
    bool m_bForced = false;
    std::string m_sPortraitPath;
};

class XianyouCombinePanelLoader : public marmot::extension::MMLayerLoader {
public:
    static XianyouCombinePanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
