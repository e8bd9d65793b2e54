#pragma once

#include "Classes/ui/panel/commonLayer/CommonLayer.h"
#include "Classes/ui/panel/friends/PlayerActionMembers.h"
#include "extensions/MMBReader/MMLayerLoader.h"

class FriendArena;
class MMPanel;

// The friend panel's player action popup (layout "FriendSubInfo" in the
// shared frame): the player's name and four buttons whose captions follow
// the player's kind (follows, fans, foes). A button reports its index (0 to
// 2) and the record to the panel through callbackFromChild and closes the
// popup; the fourth ("关闭") and the frame's close button only close. A
// player the friend lists no longer hold is not acted on: the popup says
// "该玩家已不在列表中" and closes. Modal
// over the panel: it swallows every touch at -2048 while its menu (-2049)
// and the frame's (-2059) answer first. It keeps its record alive while open.
class FriendSubInfo : public CommonLayer {
public:
    FriendSubInfo() = default;
    ~FriendSubInfo() override;
    static FriendSubInfo* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchMoved(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void mmTouchEnded(marmot::MMTouch* touch, marmot::MMEvent* event) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Takes a FriendArena; any other object is logged and leaves the popup unfilled.
    void setData(marmot::MMObject* object);
    using CommonLayer::setData;
    void setBtnLabelByType(int friendType);
    void setParentPanel(MMPanel* panel) { m_pParentPanel = panel; }
    void callBackBtn(marmot::MMObject* sender);
    void onClose(marmot::MMObject* sender = nullptr);

    const PlayerActionMembers& members() const { return m_members; }
    FriendArena* getRecord() const { return m_pRecord; }

private:
    PlayerActionMembers m_members;
    FriendArena* m_pRecord = nullptr;  // retained
    MMPanel* m_pParentPanel = nullptr;
};

class FriendSubInfoLoader : public marmot::extension::MMLayerLoader {
public:
    static FriendSubInfoLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
