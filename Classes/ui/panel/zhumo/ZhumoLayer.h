#pragma once

#include <cstdint>
#include <string>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/ui/panel/commonLayer/CommonLayer.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItemImage;
}  // namespace marmot
class MMTableViewLayer;

// The demon-lord page (page type 5 of the trials pager): the header with the
// summons left and the summon cool-down, and the lords in rows (cell type
// 44). Entering asks for "GetLordList"; each lord list ("UIGetGhostLordList")
// refreshes the header and the rows and publishes the cool-down in
// GameInfo::ZhumoCoolDown, where the summon button and the rows price its
// clearing.
class ZhumoLayer : public MMPanel {
public:
    static const int kHeadTag = 50;

    ZhumoLayer() = default;
    ~ZhumoLayer() override;
    // Autoreleased; null when init fails.
    static ZhumoLayer* create();
    bool init() override;
    // A page of the pager, not a panel of the registry: its handler only
    // notes where touches begin, for the summon button's tap guard.
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // "UIGetGhostLordList": the header and the rows from the player's record.
    void getData(marmot::MMObject* object = nullptr);

    // hh:mm:ss of a count of seconds read as a UTC time of day (hours wrap at 24).
    static std::string clockOf(int64_t seconds);
    // Ingots that clear a cool-down: 50 for each minute begun, so an hour or
    // more costs more than any shorter wait.
    static int clearingPrice(int64_t seconds);

    int64_t getCoolDown() const { return m_coolDown; }
    MMTableViewLayer* getTableView() const { return m_tableView; }

private:
    int64_t m_coolDown = 0;
    MMTableViewLayer* m_tableView = nullptr;  // a child
};

// The page's header (layout "ZhumoHeadLayer"): "time" the summons left out
// of 3, "cooldown" the cool-down clock, "m1" the summon button ("zhaohuan").
class ZhumoHeadLayer : public CommonLayer {
public:
    ZhumoHeadLayer() = default;
    ~ZhumoHeadLayer() override;
    static ZhumoHeadLayer* create();

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;
    // OK on the pay-to-clear question: "SummonGhostLord true", or "元宝不够".
    void msgBoxCallBackOK(marmot::MMObject* obj) override;
    void msgBoxCallBackCancel(marmot::MMObject* obj) override;
    void msgBoxCallBackClose(marmot::MMObject* obj) override;

    // The summons text and the countdown from `coolDownSeconds`; a running
    // countdown goes on from the new value.
    void updateData(float coolDownSeconds);
    // One countdown tick (every second).
    void updateTime(float delta);
    // The summon button.
    void zhaohuan(marmot::MMObject* sender = nullptr);

    marmot::MMLabelTTF* getTimeLabel() const { return m_time; }
    marmot::MMLabelTTF* getCoolDownLabel() const { return m_cooldown; }
    marmot::MMMenuItemImage* getSummonButton() const { return m_m1; }
    int64_t getCoolDown() const { return m_coolDown; }
    bool isCounting() const { return m_isCounting; }

private:
    marmot::MMLabelTTF* m_time = nullptr;
    marmot::MMLabelTTF* m_cooldown = nullptr;
    marmot::MMMenuItemImage* m_m1 = nullptr;
    int64_t m_coolDown = 0;
    bool m_isCounting = false;
};

class ZhumoHeadLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static ZhumoHeadLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
