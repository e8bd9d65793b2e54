#pragma once

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMMenu;
class MMMenuItemImage;
}  // namespace marmot

// The treasure bowl page of the activity hub (page type 14, layout
// "TreasureBowlPanel"): the price of the next raise, the raises left and the
// event's countdown; a raise's win rolls in as five digits that settle one
// by one from the units up (3.2 s on the scheduler, touches blocked), and a
// box announces it a second later. A raise reply that comes during a roll
// changes the digits the roll settles on; it starts no second roll.
class TreasureBowlPanel : public MMPanel,
                          public marmot::extension::MMBMemberVariableAssigner,
                          public marmot::extension::MMBSelectorResolver,
                          public marmot::extension::MMNodeLoaderListener {
public:
    static const int kDigits = 5;

    TreasureBowlPanel() = default;
    ~TreasureBowlPanel() override;
    static TreasureBowlPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject*) override {}
    void msgBoxCallBackClose(marmot::MMObject*) override {}

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    void callBackBtn(marmot::MMObject* sender);
    // "UIUpdateTreasureBowl": the texts; with "1" (a raise) the win rolls in.
    void updateLvupUI(marmot::MMObject* object);
    void setData();
    void setTimeLabel(long seconds);
    void showTotalTime(float delta);
    void showRandomNumber();
    void updateNumber(float delta);
    void showResultMsgSchedule(float delta);

    bool isRolling() const { return m_rolling; }
    bool isCounting() const { return m_counting; }
    marmot::MMLabelTTF* getDigit(int position) const { return position >= 0 && position < kDigits ? m_numbers[position] : nullptr; }
    marmot::MMLabelTTF* getChanceLabel() const { return m_chanceLabel; }
    marmot::MMLabelTTF* getPriceLabel() const { return m_dollar; }
    marmot::MMLabelTTF* getBtnLabel() const { return m_btnLabel; }
    marmot::MMNode* getBtnNode() const { return m_btnNode; }
    marmot::MMNode* getTimeNode() const { return m_timeNode; }
    marmot::MMMenuItemImage* getButton() const { return m_btn; }

private:
    void settle(int position);

    marmot::MMLabelTTF* m_chanceLabel = nullptr;
    marmot::MMNode* m_timeNode = nullptr;
    marmot::MMMenu* m_menu = nullptr;
    marmot::MMMenuItemImage* m_btn = nullptr;
    marmot::MMLabelTTF* m_numbers[kDigits] = {};
    marmot::MMLabelTTF* m_dollar = nullptr;
    marmot::MMLabelTTF* m_btnLabel = nullptr;
    marmot::MMNode* m_btnNode = nullptr;

    bool m_rolling = false;
    bool m_counting = false;
    int m_position = 0;
    int m_ticks = 0;
    int m_win = 0;
    int m_winDigits[kDigits] = {};
};

class TreasureBowlPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static TreasureBowlPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
