#pragma once

#include "Classes/ui/panel/friends/PlayerActionMembers.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

class ArenaData;
class MMPanel;

// The arena's player popup, built from the friend popup's layout
// "FriendSubInfo" without its fourth button: the player's name as title and
// "留言", "关注", "阵容". A button hands its index (0 to 2) and the row to the
// arena panel (callbackFromChild) and closes the popup; it sends nothing
// itself. Modal: it swallows every touch beneath it. It keeps its row alive
// while open.
class PKSubInfo : public TipLayer,
                  public marmot::extension::MMBMemberVariableAssigner,
                  public marmot::extension::MMBSelectorResolver,
                  public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kSwallowPriority = -2048;

    PKSubInfo() = default;
    ~PKSubInfo() override;
    static PKSubInfo* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Takes an ArenaData; anything else is logged and leaves the popup empty.
    void setData(marmot::MMObject* object);
    void setBtnLabelByType();
    void setParentPanel(MMPanel* panel) { m_parentPanel = panel; }
    void callBackBtn(marmot::MMObject* sender);
    void onClose(marmot::MMObject* sender = nullptr);

    const PlayerActionMembers& members() const { return m_members; }
    ArenaData* getRecord() const { return m_record; }

private:
    PlayerActionMembers m_members;
    ArenaData* m_record = nullptr;   // retained
    MMPanel* m_parentPanel = nullptr;  // not retained
    int m_tipPriority = kSwallowPriority;
};

class PKSubInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static PKSubInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
