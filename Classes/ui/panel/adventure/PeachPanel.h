#pragma once

#include <cstdint>

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

// The daily peach page of the adventure hub (page type 18, layout
// "PeachPanel"): the noon window (12:00 to 13:59) and the evening window
// (18:00 to 19:59), each eaten, open, not yet or passed, and the eat button
// while a window is open and its peach not eaten. The hours are those of a
// page clock that the server's time sets on each peach reply and that a
// one-second timer on the scheduler advances, read as UTC; when it crosses
// 12, 14, 18 or 20 o'clock the page asks the server again.
class PeachPanel : public MMPanel,
                   public marmot::extension::MMBMemberVariableAssigner,
                   public marmot::extension::MMBSelectorResolver,
                   public marmot::extension::MMNodeLoaderListener {
public:
    // Window states, and the cell texts they show.
    enum { kEaten = 0, kOpen = 1, kNotYet = 2, kPassed = 3 };

    PeachPanel() = default;
    ~PeachPanel() override;
    static PeachPanel* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // "UIUpdataTodayEatPeach": the clock from the player record, the cells
    // and the button; restarts the one-second timer.
    void refresh(marmot::MMObject* object = nullptr);
    // "UIUpdataEatPeach": the stamina message (10 without an amount), then refresh.
    void updataUI(marmot::MMObject* object);
    void timeSchedule(float delta);
    void onEat(marmot::MMObject* sender, unsigned int event);
    void optBtnNode();
    // 2 before the window's hours, 3 from its end on, else 1.
    int getEatStatus(int start, int end) const;

    int64_t getClock() const { return m_clock; }
    // The eat button's node and the node of the two windows' cells.
    marmot::MMNode* getButtonNode() const { return m_btnNode; }
    marmot::MMNode* getInfoNode() const { return m_infoNode; }
    static const char* stateText(int state);

private:
    int hour() const;
    void showCell(int tag, int state);

    marmot::MMNode* m_btnNode = nullptr;
    marmot::MMNode* m_infoNode = nullptr;
    int64_t m_clock = 0;
};

class PeachPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static PeachPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
