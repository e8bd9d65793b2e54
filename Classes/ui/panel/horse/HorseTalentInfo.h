#pragma once

#include <string>

#include "Classes/ui/panel/messagebox/MessageBoxCallBack.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
template <class T>
class MMDestructionWatch;
class MMLabelTTF;
class MMMenu;
class MMMenuItem;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot
class CommonInfo;
class HorseOne;
class MMPanel;

// The mount talent popup (layout "HorseTalentInfo" in the shared frame): the
// five talent slots of the mount whose instance id GameInfo holds, with a
// free and a paid refine of a chosen slot (1 to 4) and the activation of the
// next empty slot. Every action is a command; the reply's
// "UIUpdateActiveHorseGenius" redraws the talents, keeping the chosen slot.
// The popup holds the mount by instance id and looks it up whenever it
// draws or acts: a mount that is no longer owned closes the popup (with a
// log line). The delegate (the mount list, or null) is not retained: it is
// held weakly, since the popup may outlive it (its own top-up box switches
// the panel host away from the list).
class HorseTalentInfo : public TipLayer,
                        public marmot::extension::MMBMemberVariableAssigner,
                        public marmot::extension::MMBSelectorResolver,
                        public marmot::extension::MMNodeLoaderListener,
                        public MessageBoxCallBack {
public:
    // Message-box cases.
    enum { kCaseRecharge = 0, kCaseActivate = 1, kCaseFreeRefine = 2, kCasePaidRefine = 3 };
    static constexpr int kMenuPriority = -2051;
    static constexpr int kTouchPriority = -514;

    HorseTalentInfo() = default;
    ~HorseTalentInfo() override;
    static HorseTalentInfo* create();
    // Touches on, no slot chosen, no delegate (the base's init is not run).
    bool init() override;
    // Observes "UIUpdateActiveHorseGenius" and shows GameInfo's mount.
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;

    virtual int getSelectCase() { return m_selectCase; }
    // 0 to 3 (slots 1 to 4) also moves the highlight onto the slot's frame.
    virtual void setSelectCase(int selectCase);
    virtual int getActiveIndex() { return m_activeIndex; }
    virtual void setActiveIndex(int index) { m_activeIndex = index; }

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;
    int getMessageBoxCase() override { return TipLayer::getMessageBoxCase(); }
    void setMessageBoxCase(int value) override { TipLayer::setMessageBoxCase(value); }

    // Shows a mount (remembering its instance id).
    void setData(HorseOne* horse);
    // Redraws the talent part from the player's record of the mount.
    void updateActiveGenius(marmot::MMObject* object);
    void setDelegate(MMPanel* panel);
    // The delegate while it lives, else null.
    MMPanel* getDelegate() const { return m_delegate; }

    void callBackLeftBtn(marmot::MMObject* sender);
    void callBackRightBtn(marmot::MMObject* sender);
    void callBackMinBtn(marmot::MMObject* sender);
    void callBackActive(marmot::MMObject* sender);
    void callBackTalentSelect(marmot::MMObject* sender);
    void callBackExit(marmot::MMObject* sender);

    const std::string& getHorseId() const { return m_horseId; }
    marmot::MMLabelTTF* getTalentLine(int slot) const { return slot >= 0 && slot < 5 ? m_lTalentDes[slot] : nullptr; }
    marmot::MMMenuItem* getActiveButton(int index) const { return index >= 0 && index < 4 ? m_pActiveBtn[index] : nullptr; }
    marmot::MMMenuItemImage* getSelectButton(int index) const
    {
        return index >= 0 && index < 4 ? m_pTalentSelectBtn[index] : nullptr;
    }
    marmot::MMNode* getSlotFrame(int index) const { return index >= 0 && index < 4 ? m_sTalentSelected[index] : nullptr; }
    marmot::MMSprite* getSelectSprite() const { return m_sSelectSprite; }
    marmot::MMLabelTTF* getTimesLabel() const { return m_lTimesLabel; }
    marmot::MMLabelTTF* getTalentLabel() const { return m_lTalentLabel; }

private:
    friend class marmot::MMDestructionWatch<HorseTalentInfo>;
    // The delegate is being destroyed: forget it.
    void watchedObjectDestroyed(marmot::MMObject* object);

    // The shown mount from the player's list; closes the popup when it is gone.
    HorseOne* currentHorse(const char* action);
    void closeLater(float dt);
    void showOneTalent(const std::string& value, int slot, int count, const std::string& maximum,
                       marmot::MMLabelTTF* line, marmot::MMMenuItemImage* select, marmot::MMNode* frame,
                       marmot::MMMenuItem* active, marmot::MMLabelTTF* caption);
    void showShortage();
    // The talent of the chosen slot is of grade 4 or 5.
    bool chosenIsGolden(HorseOne* horse);
    void sendRefine(bool paid);

    int m_selectCase = -1;
    int m_activeIndex = 0;
    marmot::MMSprite* m_sIconBG = nullptr;
    marmot::MMSprite* m_sIcon = nullptr;
    marmot::MMLabelTTF* m_lName = nullptr;
    marmot::MMLabelTTF* m_lLvFont = nullptr;
    marmot::MMSprite* m_sQuality = nullptr;
    marmot::MMLabelTTF* m_lMagicFont = nullptr;
    marmot::MMLabelTTF* m_lTalentLabel = nullptr;
    marmot::MMLabelTTF* m_lTalentDes[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    marmot::MMMenuItemImage* m_pTalentSelectBtn[4] = {nullptr, nullptr, nullptr, nullptr};
    marmot::MMNode* m_sTalentSelected[4] = {nullptr, nullptr, nullptr, nullptr};
    marmot::MMMenuItem* m_pActiveBtn[4] = {nullptr, nullptr, nullptr, nullptr};
    marmot::MMLabelTTF* m_lBtnFont[4] = {nullptr, nullptr, nullptr, nullptr};
    marmot::MMSprite* m_sSelectSprite = nullptr;
    marmot::MMLabelTTF* m_lTimesLabel = nullptr;
    marmot::MMLabelTTF* m_lInterfereCount = nullptr;
    marmot::MMLabelTTF* m_lSpecialCost = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenu* m_pBottonMenu = nullptr;
    CommonInfo* m_pInfo = nullptr;
    marmot::MMNode* m_lAddType = nullptr;
    marmot::MMNode* m_pLeftBtn = nullptr;
    marmot::MMNode* m_pRightBtn = nullptr;
    marmot::MMNode* m_pMidBtn = nullptr;
    marmot::MMNode* m_pLeftBtnFont = nullptr;
    marmot::MMNode* m_pRightBtnFont = nullptr;
    marmot::MMNode* m_pMidBtnFont = nullptr;
    std::string m_horseId;
    MMPanel* m_delegate = nullptr;
    bool m_closing = false;
};

class HorseTalentInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static HorseTalentInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
