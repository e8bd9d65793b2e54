#pragma once

#include "Classes/ui/panel/friends/PlayerActionMembers.h"
#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

class MMPanel;
class Speaks;

// The chat panel's player popup, over the friend popup's layout
// ("FriendSubInfo"): the speaker's name and three buttons, "留言", "阵容" and
// "关注" ("取消关注" for a line marked as a friend's). A button reports its
// index and the line to the panel through callbackFromSubUI and closes the
// popup. It lives on the popup stack: its frame and menu follow the priority
// the stack hands out, while its own swallowing handler stays at -512. It
// keeps its line alive while open.
class ChatSubInfo : public TipLayer,
                    public marmot::extension::MMBMemberVariableAssigner,
                    public marmot::extension::MMBSelectorResolver,
                    public marmot::extension::MMNodeLoaderListener {
public:
    ChatSubInfo() = default;
    ~ChatSubInfo() override;
    static ChatSubInfo* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    // p for the popup, p - 1 for the frame, p - 2 for the menus.
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Takes a Speaks; any other object is logged and leaves the popup unfilled.
    void setData(marmot::MMObject* object);
    void setParentPanel(MMPanel* panel) { m_pParentPanel = panel; }
    void callBackBtn(marmot::MMObject* sender);
    void onClose(marmot::MMObject* sender = nullptr);

    const PlayerActionMembers& members() const { return m_members; }
    Speaks* getRecord() const { return m_pRecord; }

private:
    PlayerActionMembers m_members;
    Speaks* m_pRecord = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class ChatSubInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static ChatSubInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
