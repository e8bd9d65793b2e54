#pragma once

#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMMenu;
class MMSprite;
namespace extension {
class MMScale9Sprite;
}
}  // namespace marmot

// The stored battles of one decided bracket battle (layout
// "xianwangConquerDoc"): a "xianwangConquerCell" row each, 100 points apart
// from the top. Play replays the stored battle through the battle
// controller's own "BattleResult" handler, flagged as a stored record. The
// popup keeps its own copy of the bracket battle, so a new status for the
// bracket cannot pull it away.
class xianwangConquerDoc : public TipLayer,
                           public marmot::extension::MMBMemberVariableAssigner,
                           public marmot::extension::MMBSelectorResolver,
                           public marmot::extension::MMNodeLoaderListener {
public:
    xianwangConquerDoc() = default;
    ~xianwangConquerDoc() override;
    static xianwangConquerDoc* create();
    bool init() override;
    // Observes "xianwang_playBattle" while on stage.
    void onEnter() override;
    void onExit() override;
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Copies battle `battle` of `status` (borrowed for the call) and builds its rows.
    void setUIData(Vx::Protocol::XianWangStatus* status, int battle);
    void callBackBtn(marmot::MMObject* sender = nullptr);
    // `index`: a MMInteger with the stored battle's index.
    void playBattle(marmot::MMObject* index);

    int battleIndex() const { return m_battleIndex; }
    const Vx::Protocol::XianWangBattle& battle() const { return m_battle; }

private:
    marmot::MMNode* node = nullptr;
    marmot::MMMenu* closeMenu = nullptr;
    marmot::extension::MMScale9Sprite* jmSprite = nullptr;
    marmot::MMSprite* tt = nullptr;
    marmot::MMNode* menuNode = nullptr;
    Vx::Protocol::XianWangBattle m_battle;
    int m_battleIndex = 0;
};

class xianwangConquerDocLoader : public marmot::extension::MMNodeLoader {
public:
    static xianwangConquerDocLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
