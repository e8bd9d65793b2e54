#pragma once

#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

class AwardData;
class RechargeAwardData;
class YuekaData;
namespace marmot {
class MMArray;
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot

// The month card page of the events hub (page kind 11, layout
// "VipYuekaPanel"): the card's terms, what is still to be topped up or the
// days of privilege left, the card's four awards and one button (to the
// top-up screen, today's claim, or the taken mark). Everything it shows is
// the player's card as the server last sent it.
class VipYuekaPanel : public MMPanel,
                      public marmot::extension::MMBMemberVariableAssigner,
                      public marmot::extension::MMBSelectorResolver,
                      public marmot::extension::MMNodeLoaderListener {
public:
    VipYuekaPanel();
    ~VipYuekaPanel() override;
    static VipYuekaPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    // Asks for the card's state in the background.
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // "UIMonthVipStatus": status, button and awards from the player's card.
    virtual void setData(marmot::MMObject* object = nullptr);
    void showStatus(YuekaData* card);
    void showRechargeAward(RechargeAwardData* row);
    void callBackBtn(marmot::MMObject* sender);
    void callBackAwardIcon(marmot::MMObject* sender);
    // "UITopUp": asks again; the page changes with the reply.
    void updateUITopUp(marmot::MMObject* object = nullptr);

    // An award slot's text: "数量：" and the count above 0, else the name.
    static std::string slotText(const std::string& name, const std::string& count);

    marmot::MMNode* getRoleNode() const { return m_roleNode; }
    marmot::MMNode* getStatusNode() const { return m_statusNode; }
    marmot::MMMenuItemImage* getButton() const { return m_pBtn; }
    marmot::MMSprite* getButtonFont() const { return m_sBtnFont; }
    marmot::MMNode* getAwardsNode() const { return m_awardsNode; }
    marmot::MMLabelTTF* getAlreadyGet() const { return m_lAlreadyGet; }
    marmot::MMSprite* getLineSprite() const { return m_lineSprite; }
    // Owned by the page.
    marmot::MMArray* getAwardList() const { return m_awards; }

private:
    marmot::MMNode* m_roleNode = nullptr;
    marmot::MMNode* m_statusNode = nullptr;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pBtn = nullptr;
    marmot::MMSprite* m_sBtnFont = nullptr;
    marmot::MMNode* m_awardsNode = nullptr;
    marmot::MMLabelTTF* m_lAlreadyGet = nullptr;
    marmot::MMSprite* m_lineSprite = nullptr;
    marmot::MMArray* m_awards = nullptr;  // retained
    int m_awardType = 3;
};

class VipYuekaPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static VipYuekaPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
