#pragma once

#include "Classes/ui/tips/TipLayer.h"
#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMLayerLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"

namespace marmot {
class MMLabelTTF;
class MMSprite;
}  // namespace marmot
class MMPanel;

// The task dialogue (layout "TempleRun_wish", popup tag 10087): the task
// giver's request, on the first tap the hero's answer, on the second the
// task itself: kind '0' sends "CompleteBattleTempleTask <index>", '1' opens
// the shake game, '2' the swipe game, '3' nothing further. During the
// automatic run it sends "CompleteAutoTempleTask 0" for every kind. Without
// god stamina it closes and posts "UIBuyGodStamina"; while the temple is
// busy it ignores the task step. Modal at -2048 while opened from a tap.
class TempleRun_wish : public TipLayer,
                       public marmot::extension::MMBMemberVariableAssigner,
                       public marmot::extension::MMBSelectorResolver,
                       public marmot::extension::MMNodeLoaderListener {
public:
    static constexpr int kTag = 10087;
    static constexpr int kTouchPriority = -2048;

    TempleRun_wish() = default;
    ~TempleRun_wish() override;
    static TempleRun_wish* create();
    // Seeds the swipe game's strikes with the time.
    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void setTipLayerTouchPriority(int priority) override;

    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    bool onAssignCCBCustomProperty(marmot::MMObject* target, const char* name, marmot::extension::MMBValue* value) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // The player's side and the request; with the GM temple flag the task
    // runs at once.
    void setData();
    // 0: the task giver's request; other: the hero's answer.
    void showTaskDialogue(int speaker);
    // Performs the current task (see the class comment).
    void onHelpClick();
    void setDelegate(MMPanel* panel) { m_delegate = panel; }

    bool isAnswered() const { return m_answered; }
    marmot::MMLabelTTF* getDes() const { return m_des; }
    marmot::MMLabelTTF* getLeftName() const { return m_leftName; }
    marmot::MMLabelTTF* getRightName() const { return m_rightName; }
    marmot::MMSprite* getLeftSprite() const { return m_leftSprite; }
    marmot::MMSprite* getRightSprite() const { return m_rightSprite; }

private:
    marmot::MMNode* m_dialogueNode = nullptr;
    marmot::MMSprite* m_leftSprite = nullptr;
    marmot::MMSprite* m_rightSprite = nullptr;
    marmot::MMLabelTTF* m_des = nullptr;
    marmot::MMLabelTTF* m_leftName = nullptr;
    marmot::MMLabelTTF* m_rightName = nullptr;
    bool m_answered = false;
    MMPanel* m_delegate = nullptr;  // not retained, never called
};

class TempleRun_wishLoader : public marmot::extension::MMLayerLoader {
public:
    static TempleRun_wishLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
