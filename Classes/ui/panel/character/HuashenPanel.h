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
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class Character;

// The evolution screen (panel type 22, layout "HuashenPanel"): one owned
// companion (GameInfo's companion id) with its evolution level, the bonuses
// of the current and the next level, the next form and the next level's
// cost in evolution pills (item "40019") and merit. The button sends
// "EvolveLevel <id>", or, at the last level, "Evolve <id>" (change of body).
// One command at a time: the answer, or the request's time-out, frees the
// button. Main thread only.
class HuashenPanel : public MMPanel,
                     public marmot::extension::MMBMemberVariableAssigner,
                     public marmot::extension::MMBSelectorResolver,
                     public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr const char* kPillTypeId = "40019";
    // Message-box cases: pills missing, merit missing.
    enum { kPillCase = 0, kMeritCase = 1 };

    HuashenPanel() = default;
    ~HuashenPanel() override;
    static HuashenPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void msgBoxCallBackOK(marmot::MMObject* sender) override;
    void msgBoxCallBackCancel(marmot::MMObject* sender) override;
    void msgBoxCallBackClose(marmot::MMObject* sender) override;
    virtual int getHuashenCount() { return m_nHuashenCount; }
    virtual void setHuashenCount(int count) { m_nHuashenCount = count; }
    virtual bool getIsHuashenReady() { return m_bIsHuashenReady; }
    virtual void setIsHuashenReady(bool ready) { m_bIsHuashenReady = ready; }
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows the companion GameInfo names.
    using MMPanel::setData;
    virtual void setData();

    void updateUIEatBudda(marmot::MMObject* npc);
    void showPercent(marmot::MMLabelTTF* label, std::string value, int unused);
    void callBackNextIcon(marmot::MMObject* sender);
    void callBackCurrentIcon(marmot::MMObject* sender);
    void callBackIconBtn(marmot::MMObject* sender);
    void callBackLeftBtn(marmot::MMObject* sender);
    void callBackRightBtn(marmot::MMObject* sender);
    // "UIEvolveLevel" (MMBool success), "UIShowHuashenBudda" (MMString type id),
    // "UINewPlayerHuashen".
    void updateUILevelUp(marmot::MMObject* success);
    void onHuashenCbk(marmot::MMObject* typeId);
    void showUINewPlayerHuashen(marmot::MMObject* unused);
    void callBackHuashenEffect();

    bool isWaiting() const { return m_bWaiting; }
    bool isDrugEnough() const { return m_bDrugEnough; }
    bool isGongdeEnough() const { return m_bGongdeEnough; }
    const std::string& getNpcId() const { return m_sNpcId; }
    marmot::MMMenuItemImage* getHuashenButton() const { return m_pHuashenBtn; }
    // Read-only views for tests, by member name.
    marmot::MMLabelTTF* labelNamed(const std::string& member) const;

private:
    // The request went unanswered for as long as the loading indicator waits.
    void onRequestTimeout(float dt);
    void send(const std::string& command);
    void greyButton(bool disable);

    marmot::MMSprite* m_sIcon = nullptr;
    marmot::MMMenu* m_pIconMenu = nullptr;
    marmot::MMMenuItemImage* m_pIconBtn = nullptr;
    marmot::MMSprite* m_sQuality = nullptr;
    marmot::MMLabelTTF* name = nullptr;
    marmot::MMLabelTTF* m_pLv = nullptr;
    marmot::MMLabelTTF* m_pHuaDanCount = nullptr;
    marmot::MMLabelTTF* m_pGongDe = nullptr;
    marmot::MMLabelTTF* m_pHuaLv = nullptr;
    marmot::MMLabelTTF* m_lHuashenExp = nullptr;
    marmot::MMLabelTTF* m_pCurrTitle = nullptr;
    marmot::MMLabelTTF* m_pNextTitle = nullptr;
    marmot::MMLabelTTF* m_pCurrentHP = nullptr;
    marmot::MMLabelTTF* m_pCurrentAttack = nullptr;
    marmot::MMLabelTTF* m_pCurrentDefense = nullptr;
    marmot::MMLabelTTF* m_pCurrentMagic = nullptr;
    marmot::MMLabelTTF* m_pNextHP = nullptr;
    marmot::MMLabelTTF* m_pNextAttack = nullptr;
    marmot::MMLabelTTF* m_pNextDefense = nullptr;
    marmot::MMLabelTTF* m_pNextMagic = nullptr;
    marmot::MMLabelTTF* m_pExplain = nullptr;
    marmot::MMSprite* m_sNextIcon = nullptr;
    marmot::MMMenuItemImage* m_pNextBtn = nullptr;
    marmot::MMMenu* m_pNextMenu = nullptr;
    marmot::MMSprite* m_sCurrentIcon = nullptr;
    marmot::MMMenu* m_pCurrentMenu = nullptr;
    marmot::MMMenuItemImage* m_pCurrentIconBtn = nullptr;
    marmot::MMLabelTTF* m_pNeedLabel = nullptr;
    marmot::MMLabelTTF* m_pNeedCount = nullptr;
    marmot::MMLabelTTF* m_pNeedGongdeLabel = nullptr;
    marmot::MMLabelTTF* m_pNeedGongdeCount = nullptr;
    marmot::MMMenu* m_pSubMenu = nullptr;
    marmot::MMMenuItemImage* m_pHuashenBtn = nullptr;
    marmot::MMLabelTTF* m_pLeftBtnFont = nullptr;
    marmot::MMLabelTTF* m_pRightBtnFont = nullptr;

    int m_nHuashenCount = 0;
    bool m_bIsHuashenReady = false;
    std::string m_sNpcId;
    std::string m_sNpcTypeId;
    Character* m_pNextCharacter = nullptr;  // retained
    int m_nNeedGongde = 0;
    bool m_bDrugEnough = false;
    bool m_bGongdeEnough = false;
    bool m_bWaiting = false;
};

class HuashenPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static HuashenPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
