#pragma once

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/main/protocol/Morvane.pb.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMMenuItem;
class MMSprite;
}  // namespace marmot

// The ranked event's bracket page (layout "xianwangfight", page type 22 of
// the trials pager): one tier's fifteen battles, a quarter at a time (group
// view) or the last four (final view), with heads, names, servers,
// supporter counts, the lines that lead winners on, a battle button per
// decided battle (its stored battles and replays), a support menu per player
// (the bets popup), tier tabs ("XianWangStatus <tier>") and the previous
// edition's standings ("Last <tier>"). Only the tiers and battles present in
// the status are read.
class xianwangfight : public MMPanel,
                      public marmot::extension::MMBMemberVariableAssigner,
                      public marmot::extension::MMBSelectorResolver,
                      public marmot::extension::MMNodeLoaderListener {
public:
    xianwangfight() = default;
    ~xianwangfight() override;
    static xianwangfight* create();
    // Panel type 30, page type 22.
    bool init() override;
    // The panel's entry and exit, observing "XianWangLast" in between.
    void onEnter() override;
    void onExit() override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // `status`: a parsed Vx::Protocol::XianWangStatus, borrowed for the call; copied.
    void setUIData(void* status);
    void initUIGroup(int group);
    void setXianWangBattle(int battle, int a, int b, int w);
    // The record of battle `battle`'s player on `side` (1 or 2) from the
    // furthest battle present that the player reached.
    Vx::Protocol::XianWangOther getLastestOther(int battle, int side);
    // `tag`: the position node's tag (position 8 - tag).
    void setPlayerNode(int tag, Vx::Protocol::XianWangOther record, int battle);
    void setNoPlayerNode(int tag);

    void onGod(marmot::MMObject* sender);
    void onStart(marmot::MMObject* sender);
    void onFinal(marmot::MMObject* sender = nullptr);
    void onHistory(marmot::MMObject* sender = nullptr);
    void onPlay(marmot::MMObject* sender);
    void onDetail(marmot::MMObject* sender);
    void onLastMsg(marmot::MMObject* msg);

    // Position p (1 to 7) of the bracket.
    marmot::MMNode* position(int p) const;
    // Battle button 1 to 3.
    marmot::MMNode* battleButton(int tag) const;
    marmot::MMNode* tierNode(int tier) const;
    marmot::MMMenuItem* tierTab(int tier) const;
    marmot::MMMenuItem* groupTab(int group) const;
    marmot::MMSprite* line(int i) const { return i == 1 ? line1 : i == 2 ? line2 : i == 3 ? line3 : nullptr; }
    marmot::MMMenuItem* finalButton() const { return m_itmJs; }
    marmot::MMLabelTTF* notice() const { return m_txtInfo; }
    marmot::MMNode* trophy() const { return m_jiangbei; }
    marmot::MMNode* bracket() const { return m_allNode; }
    marmot::MMNode* tierBar() const { return xianNode; }
    int groupIndex() const { return m_groupIndex; }
    const Vx::Protocol::XianWangStatus& status() const { return m_status; }

private:
    void resetViews();

    Vx::Protocol::XianWangStatus m_status;
    marmot::MMNode* playerNode = nullptr;
    marmot::MMNode* groupNode = nullptr;
    marmot::MMNode* bfNode = nullptr;
    marmot::MMSprite* line1 = nullptr;
    marmot::MMSprite* line2 = nullptr;
    marmot::MMSprite* line3 = nullptr;
    marmot::MMMenuItem* m_itmJs = nullptr;
    marmot::MMNode* xianNode = nullptr;
    marmot::MMNode* m_allNode = nullptr;
    marmot::MMLabelTTF* m_txtInfo = nullptr;
    marmot::MMNode* m_jiangbei = nullptr;
    int m_groupIndex = 0;
    // Where the layout put the tier nodes, for statuses with three tiers again.
    marmot::MMPoint m_tierLaidOut[3];
};

class xianwangfightLoader : public marmot::extension::MMLayerLoader {
public:
    static xianwangfightLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
