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
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class MMTableViewLayer;

// The release screen (panel type 23, layout "XianyouSalvationPanel"): the
// spare companions (neither in the lineup nor protectors) on the left, the
// spirit stones on the right, two to a row. The player picks companions and
// stones (or all stones up to a grade) and releases them for merit with one
// "ReleaseSoul id:kind:count,..." command; ids travel as the model's decimal
// text. One release is in flight at a time: the release button and the count
// picker's confirm ignore taps until the answer "UIReleaseSoul" or the
// time-out. The answer congratulates the player and rebuilds both lists from
// the model. Main thread only.
class XianyouSalvationPanel : public MMPanel,
                              public marmot::extension::MMBMemberVariableAssigner,
                              public marmot::extension::MMBSelectorResolver,
                              public marmot::extension::MMNodeLoaderListener {
public:
    // Seconds after which an unanswered release lets the buttons work again.
    static constexpr float kReleaseTimeout = 15.0f;

    XianyouSalvationPanel() = default;
    ~XianyouSalvationPanel() override;
    static XianyouSalvationPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual int getGongdeValue() { return m_nGongdeValue; }
    virtual void setGongdeValue(int value);
    virtual bool getIsHaveData() { return m_bIsHaveData; }
    virtual void setIsHaveData(bool value);
    virtual int getSelectBtnCase() { return m_nSelectBtnCase; }
    virtual void setSelectBtnCase(int value);
    virtual int getNPCGongdeValue() { return m_nNPCGongdeValue; }
    virtual void setNPCGongdeValue(int value) { m_nNPCGongdeValue = value; }
    virtual int getSoulGongdeValue() { return m_nSoulGongdeValue; }
    virtual void setSoulGongdeValue(int value) { m_nSoulGongdeValue = value; }

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    using MMPanel::setData;
    virtual void setData();

    void updateUIEatBudda(marmot::MMObject* result);
    // "UIUpdateNPC" and "UIUpdateSoulNPCList": both lists rebuilt from the
    // model, the picks dropped (they may name what he no longer holds).
    void updateLists(marmot::MMObject* unused);
    void reloadCharacter();
    static bool compareCharacterList(marmot::MMObject* a, marmot::MMObject* b);
    void backToNormalNPC();
    void backToNormalSoul();
    void backToNormalSoulData();
    void backToNormalSoulUI();
    void saveScrollViewData();
    // One selection step from a row: kind 0 a companion, 1 a spirit stone.
    // The id is the model's decimal text.
    void dealWithData(const std::string& id, int kind, bool add);
    void updateUI(int merit, int kind, bool add);
    void showSelectAll(int which);
    void showSelectAllBtnByCase(int value);
    void showBtnByCase(int value);
    // Opens the count picker for the stones of one companion type.
    void showSalvationCountInfo(const std::string& companionTypeId);
    // Sends one release unless one is in flight; false when it was ignored.
    bool sendRelease(const std::string& command);
    bool isReleaseInFlight() const { return m_bInFlight; }

    void callBackLeftBtn(marmot::MMObject* sender);
    void callBackRightBtn(marmot::MMObject* sender);
    void callBackExit(marmot::MMObject* sender);
    void callBackSelectAllLeft(marmot::MMObject* sender);
    void callBackSelectAllRight(marmot::MMObject* sender);
    void onExchange(marmot::MMObject* sender);

    MMTableViewLayer* getNpcTable() const { return m_pNpcTable; }
    MMTableViewLayer* getSoulTable() const { return m_pSoulTable; }
    marmot::MMArray* getNpcList() const { return m_pNpcList; }
    marmot::MMLabelTTF* getCountLabel() const { return m_pCount; }
    marmot::MMMenu* getMenu() const { return m_pMenu; }
    marmot::MMMenu* getSubMenu() const { return m_pSubMenu; }
    marmot::MMSprite* getTick(int which) const { return which == 1 ? c1 : c2; }

private:
    void releaseTimedOut(float dt);
    void selectAll(int state, bool available, const char* missing);

    marmot::MMLabelTTF* m_pExplainLabel = nullptr;
    marmot::MMSprite* m_pLeftBtnFont = nullptr;
    marmot::MMSprite* m_pRightBtnFont = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenu* m_pSubMenu = nullptr;
    marmot::MMSprite* m_pExitFont = nullptr;
    marmot::MMLabelTTF* m_pCountLabel = nullptr;
    marmot::MMLabelTTF* m_pCount = nullptr;
    marmot::MMMenu* m_pSelectAllMenu = nullptr;
    marmot::MMSprite* c1 = nullptr;
    marmot::MMSprite* c2 = nullptr;
    marmot::MMMenuItemImage* m_pExchangeBtn = nullptr;
    marmot::MMLabelTTF* m_pCurrentValue = nullptr;
    marmot::MMMenu* m_pExchangeMenu = nullptr;

    int m_nGongdeValue = 0;
    bool m_bIsHaveData = false;
    int m_nSelectBtnCase = 0;
    int m_nNPCGongdeValue = 0;
    int m_nSoulGongdeValue = 0;
    int m_nAddGongdeValue = 0;
    MMTableViewLayer* m_pNpcTable = nullptr;
    MMTableViewLayer* m_pSoulTable = nullptr;
    marmot::MMArray* m_pNpcIdArray = nullptr;
    marmot::MMArray* m_pNpcCountArray = nullptr;
    marmot::MMArray* m_pSoulIdArray = nullptr;
    marmot::MMArray* m_pSoulCountArray = nullptr;
    marmot::MMArray* m_pNpcList = nullptr;
    marmot::MMArray* m_pNpcRowArray = nullptr;
    marmot::MMArray* m_pSoulRowArray = nullptr;
    bool isHaveBingYuanshen = false;
    bool isHaveYiYuanshen = false;
    marmot::MMPoint m_obNpcOffset;
    marmot::MMPoint m_obSoulOffset;
    bool m_bInFlight = false;
};

class XianyouSalvationPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static XianyouSalvationPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
