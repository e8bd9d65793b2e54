#pragma once

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

class AwardData;
class Person;
class RechargeAwardData;
namespace marmot {
class MMArray;
class MMMenu;
class MMMenuItemImage;
class MMSprite;
}  // namespace marmot

// A top-up award page of the events hub: up to four awards of the top-up
// award table's row for the page and one button that leads to the top-up
// screen, claims the award, or gives way to the taken mark. The first
// (page kind 8), second (9) and daily first (10) top-up pages are this class;
// the two subclasses only name the other two variants.
class RechargeOfActivityPanel : public MMPanel,
                                public marmot::extension::MMBMemberVariableAssigner,
                                public marmot::extension::MMBSelectorResolver,
                                public marmot::extension::MMNodeLoaderListener {
public:
    // Where the three pages differ.
    struct Variant {
        int kind;                // page kind (scroll-panel type)
        int awardType;           // top-up award table row type
        const char* claim;       // command of the button
        const char* claimed;     // notification of the claim reply
        bool observeFromInit;    // observers from init to the first exit; else entry to exit
        const char* extraAward;  // the page's own first award entry, or null
        bool shortenCounts;      // counts above 10000 in "万"
        bool (*taken)(Person&);
        bool (*claimable)(Person&);
    };
    static const Variant kFirst;
    static const Variant kSecond;
    static const Variant kDailyFirst;

    explicit RechargeOfActivityPanel(const Variant& variant = kFirst);
    ~RechargeOfActivityPanel() override;
    static RechargeOfActivityPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // The button and the awards from the player's flags and the table row.
    virtual void setData();
    void showBtnByTopUp(bool claimable);
    void showRechargeAward(RechargeAwardData* row);
    void callBackBtn(marmot::MMObject* sender);
    void callBackAwardIcon(marmot::MMObject* sender);
    // The claim notification: the taken mark once the player's flag says so.
    void updateGetFirstRecarge(marmot::MMObject* object = nullptr);
    void updateGetDayFirstRecarge(marmot::MMObject* object = nullptr) { updateGetFirstRecarge(object); }
    void updateUITopUp(marmot::MMObject* object = nullptr);

    const Variant& variant() const { return m_variant; }
    // Owned by the page.
    marmot::MMArray* getAwardList() const { return m_awards; }
    marmot::MMMenuItemImage* getButton() const { return m_pBtn; }
    marmot::MMSprite* getButtonFont() const { return m_sBtnFont; }
    marmot::MMNode* getAwardsNode() const { return m_awardsNode; }
    marmot::MMSprite* getLineSprite() const { return m_lineSprite; }

    // The slot's name text for an award name and count.
    static std::string countText(const std::string& name, const std::string& count, bool shorten);

private:
    void observe();
    void clearAwards();

    const Variant& m_variant;
    marmot::MMMenu* m_pMenu = nullptr;
    marmot::MMMenuItemImage* m_pBtn = nullptr;
    marmot::MMSprite* m_sBtnFont = nullptr;
    marmot::MMNode* m_awardsNode = nullptr;
    marmot::MMSprite* m_lineSprite = nullptr;
    marmot::MMArray* m_awards = nullptr;  // retained; its records are deleted by the page
    int m_awardType = 0;
    bool m_observing = false;
};

class RechargeOfActivityPanel_Second : public RechargeOfActivityPanel {
public:
    RechargeOfActivityPanel_Second() : RechargeOfActivityPanel(kSecond) {}
    static RechargeOfActivityPanel_Second* create();
};

class RechargeOfActivePanel_DayFirst : public RechargeOfActivityPanel {
public:
    RechargeOfActivePanel_DayFirst() : RechargeOfActivityPanel(kDailyFirst) {}
    static RechargeOfActivePanel_DayFirst* create();
};

class RechargeOfActivityPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static RechargeOfActivityPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

class RechargeOfActivityPanel_SecondLoader : public marmot::extension::MMLayerLoader {
public:
    static RechargeOfActivityPanel_SecondLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

class RechargeOfActivePanel_DayFirstLoader : public marmot::extension::MMLayerLoader {
public:
    static RechargeOfActivePanel_DayFirstLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
