#pragma once

#include <string>

#include "Classes/ui/panel/cells/TableCell.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMLabelTTF;
}
class AwardV;
class TaskLevel;

// The detail of a level under its campaign row (layout "TaskInfo"): the
// description, what an attack costs and yields, the attacks left today, the
// level's two awards and the sweep button. A sweep ("SweepLevel <id>") runs
// the cleared level on the server as often as attacks, the VIP cap and the
// stamina allow; a cool-down follows, counted down here, which a player from
// VIP 2 may clear for ingots through the message centre.
class TaskInfo : public TableCell {
public:
    TaskInfo() = default;
    ~TaskInfo() override;

    // Autoreleased; null when init fails.
    static TaskInfo* create();
    bool init() override;
    void onEnter() override;
    // Stops the countdown.
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // Shows a TaskLevel (retained).
    void setData(marmot::MMObject* level) override;

    virtual int getDialyUsed();
    virtual void setDialyUsed(int value);
    virtual int getDailyLimited();
    virtual void setDailyLimited(int value);
    // Seconds of sweep cool-down still to run.
    virtual float getTime();
    virtual void setTime(float seconds);
    virtual TaskLevel* getTaskLevel();
    virtual void setTaskLevel(TaskLevel* level);

    // The sweep button (its selector keeps its bound name).
    void callBakcBtn(marmot::MMObject* sender);
    // An award icon: the sender's tag 1 the clearance award, 2 the rare one.
    void onIcon(marmot::MMObject* sender);

    // Sets up the sweep button from the level, the player and the cool-down.
    void optKeptAttackBtn();
    void initCDTime();
    // Runs of one sweep: attacks left, capped by VIP (5, from VIP 4 10) and stamina.
    int atkCountLeft();
    void updateTimeLabel(float dt);

    // "HH:MM:SS" of whole seconds.
    static std::string timeLeft(long seconds);
    // Ingots to clear a cool-down: 30 per started block of three minutes
    // (whole hours count), at least one block while any second is left.
    static int coolDownCost(long seconds);

    bool isCountingDown() const { return m_countingDown; }
    marmot::MMNode* getBtnNode() const { return m_btnNode; }
    marmot::MMNode* getUseNode() const { return m_useNode; }
    marmot::MMNode* getAwardNode() const { return m_awardNode; }
    marmot::MMLabelTTF* getTitleLabel() const { return m_titleLabel; }

private:
    void showAward(int slot, AwardV* award);
    void setCountdownShown(bool shown);
    void stopCountdown();

    int m_dialyUsed = 0;
    int m_dailyLimited = 0;
    float m_time = 0;
    TaskLevel* m_level = nullptr;  // retained
    marmot::MMNode* m_useNode = nullptr;
    marmot::MMNode* m_awardNode = nullptr;
    marmot::MMNode* m_btnNode = nullptr;
    marmot::MMLabelTTF* m_titleLabel = nullptr;
    AwardV* m_clearanceAward = nullptr;
    AwardV* m_rareAward = nullptr;
    bool m_countingDown = false;
};

// Makes TaskInfo for the layout reader.
class TaskInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static TaskInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
