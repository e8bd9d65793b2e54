/*
 * Runs a dialogue in which one tap shows the player's answer and the next one starts the task.
 * Entering the scene registers for touches and fills in the texts; m_answered then decides whether
 * a tap changes the speaker or calls onHelpClick. That method checks the busy flag and the
 * stamina, then sends a completion command or opens a game, and takes the dialogue away. The task,
 * its index and the busy flag live in TempleManager; this code sets the flag but does not clear
 * it.
 */
#include "Classes/ui/panel/shenmiao/TempleRun_wish.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TempleManager.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/TempleTaskData.h"
#include "Classes/ui/panel/shenmiao/TempleScreens.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_action.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_fruitNinja.h"
#include "Classes/ui/panel/shenmiao/action/TempleRun_shakewave.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

TempleRun_wish::~TempleRun_wish()
{
    marmot::MMLog("TempleRun_wish进入析构函数");
    // m_delegate is absent from these releases because its setter takes no reference.
    MM_SAFE_RELEASE(m_dialogueNode);
    MM_SAFE_RELEASE(m_leftSprite);
    MM_SAFE_RELEASE(m_rightSprite);
    MM_SAFE_RELEASE(m_des);
    MM_SAFE_RELEASE(m_leftName);
    MM_SAFE_RELEASE(m_rightName);
}

TempleRun_wish* TempleRun_wish::create()
{
    auto* popup = new TempleRun_wish();
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool TempleRun_wish::init()
{
    // The time counts whole seconds, so two dialogues created within the same second pass on the
    // same seed.
    TempleRun_fruitNinja::seedStrikes(static_cast<unsigned>(std::time(nullptr)));
    if (!marmot::MMLayer::init()) return false;
    marmot::MMLog("神殿创建TempleRun_wish");
    return true;
}

void TempleRun_wish::onEnter()
{
    marmot::MMLayer::onEnter();
    setTouchEnabled(true);
    // The last argument makes the dispatcher swallow claimed touches. Since mmTouchBegan returns
    // true in both cases, listeners behind this priority do not get them.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
    // Has to come last: with the GM flag set it can remove this layer before it returns, and
    // onExit must then find the registration already made so that it can undo it.
    setData();
}

void TempleRun_wish::onExit()
{
    marmot::MMLayer::onExit();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

void TempleRun_wish::setTipLayerTouchPriority(int priority)
{
    setTouchPriority(priority);
}

bool TempleRun_wish::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    if (!m_answered) {
        showTaskDialogue(1);
        m_answered = true;
    } else {
        // This may take the layer off its parent, so no member is read after it. While the temple
        // is busy it does nothing, and the dialogue stays open for another tap.
        onHelpClick();
    }
    return true;
}

void TempleRun_wish::setData()
{
    Person* me = PersonManager::shareManager()->getMe();
    // Without a player the label shows only the colon.
    if (m_rightName) m_rightName->setString(((me ? me->name : std::string()) + "：").c_str());
    showTaskDialogue(0);
    if (GameInfo::getInstance()->getGMTemple()) onHelpClick();
}

void TempleRun_wish::showTaskDialogue(int speaker)
{
    TempleTaskData* task = TempleManager::shareManager()->currentTask();
    const bool giver = speaker == 0;
    // The sides are switched before the task is checked, so a missing task still shows the right
    // speaker, while the texts stay as they were.
    if (m_leftSprite) m_leftSprite->setVisible(giver);
    if (m_leftName) m_leftName->setVisible(giver);
    if (m_rightSprite) m_rightSprite->setVisible(!giver);
    if (m_rightName) m_rightName->setVisible(!giver);
    if (task == nullptr) {
        marmot::MMLog("TempleRun_wish: no task row %s", TempleManager::shareManager()->getTempleTaskIndex().c_str());
        return;
    }
    if (m_leftName) m_leftName->setString((task->name + "：").c_str());
    // The code becomes part of a file path, so it is used only if isPlainName accepts it: "abc"
    // loads "image/ui/shenmiao/rw/abc_a.png". Otherwise the sprite keeps its picture.
    if (TempleRun_action::isPlainName(task->code, "picture code"))
        TempleScreens::setSpriteImage(m_leftSprite, "image/ui/shenmiao/rw/" + task->code + "_a.png");
    if (giver) {
        if (m_des) m_des->setString(task->request.c_str());
        return;
    }
    if (m_des) m_des->setString(task->response1.c_str());
    Person* me = PersonManager::shareManager()->getMe();
    NPC* hero = me ? me->getHeroNPC() : nullptr;
    // A missing player or hero counts as not male and so gets the picture ending in 006.
    const bool male = hero && hero->isMale();
    TempleScreens::setSpriteImage(m_rightSprite, male ? "image/ui/shenmiao/disable/bg_shendian_005.png"
                                                      : "image/ui/shenmiao/disable/bg_shendian_006.png");
    // Puts the middle of the sprite's lower edge on its position, so pictures of different heights
    // stand on the same line.
    if (m_rightSprite) m_rightSprite->setAnchorPoint(marmot::MMPoint(0.5f, 0));
}

void TempleRun_wish::onHelpClick()
{
    TempleManager* temple = TempleManager::shareManager();
    if (temple->m_bTaskBusy) return;
    Person* me = PersonManager::shareManager()->getMe();
    // The stamina is text, and atoi gives 0 for an empty string. No player, "" and "0" therefore
    // all take this exit, while "1" goes on. Nothing is deducted here.
    if (std::atoi(me ? me->godStamina.c_str() : "") < 1) {
        removeFromParentAndCleanup(true);
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyGodStamina");
        return;
    }
    // A local copy, so the message can still be built once the dialogue has been removed.
    const std::string index = temple->getTempleTaskIndex();
    std::printf("当前历练任务ID = %s\n", index.c_str());
    GameManager* game = GameManager::shareManager();
    // Tested before the task is looked up, so the automatic run takes precedence over the GM flag
    // and works even without a task row.
    if (S_AUTO_TEMPLE_RUN) {
        game->sendMessage("CompleteAutoTempleTask 0", false);
        removeFromParentAndCleanup(true);
        return;
    }
    TempleTaskData* task = temple->currentTask();
    // Only the first character counts. A missing task or an empty type becomes '?', which lies
    // outside '0' to '3' and so ends in the closing branch below, unless the GM flag is set.
    const char kind = task && !task->taskType.empty() ? task->taskType[0] : '?';
    if (GameInfo::getInstance()->getGMTemple()) {
        // Only kind '0' uses the battle command; all others, '?' included, send the normal one.
        // Kind '2' with index 15 sends "CompleteNormalTempleTask 15". The busy flag is left alone
        // on this path.
        game->sendMessage((kind == '0' ? "CompleteBattleTempleTask " : "CompleteNormalTempleTask ") + index, false);
        removeFromParentAndCleanup(true);
        return;
    }
    if (kind < '0' || kind > '3') {
        // Nothing would ever clear the busy flag for it: the loop stays usable.
        marmot::MMLog("TempleRun_wish: task %s has %s; nothing to perform", index.c_str(),
                      task ? "an unknown kind" : "no row");
        removeFromParentAndCleanup(true);
        return;
    }
    // Set only after all the early exits, so none of them leaves the temple marked as busy. From
    // here on, another call stops at the check at the top.
    temple->m_bTaskBusy = true;
    // Kept alive past its own removal for the rest of this step.
    retain();
    removeFromParentAndCleanup(true);
    // Kind '3' matches neither branch, so for it the step ends with the flag set and the dialogue
    // closed.
    if (kind == '0') {
        game->sendMessage("CompleteBattleTempleTask " + index, false);
        marmot::MMLog("崩溃前执行了战斗任务");
    } else if (kind == '1' || kind == '2') {
        // This inner game hides the GameManager pointer of the same name. The casts give both
        // results the common type that the conditional operator needs.
        TipLayer* game = kind == '1' ? static_cast<TipLayer*>(TempleRun_shakewave::create())
                                     : static_cast<TipLayer*>(TempleRun_fruitNinja::create());
        if (game) {
            game->setPosition(SmartRes::sharedRes()->getCenter());
            Singleton<TipManager>::getInstance()->addTip(game);
        }
    }
    // Pairs with the retain above and may destroy this object, so it must stay the last statement,
    // and a return added in between would leak the dialogue.
    release();
}

bool TempleRun_wish::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    // These keys are the layout's names, without the "m_" of the fields, so renaming a field does
    // not affect them but renaming a node in the layout does.
    if (key == "dialogueNode") bindLayoutMember(m_dialogueNode, node, member);
    else if (key == "leftSprite") bindLayoutMember(m_leftSprite, node, member);
    else if (key == "rightSprite") bindLayoutMember(m_rightSprite, node, member);
    else if (key == "des") bindLayoutMember(m_des, node, member);
    else if (key == "leftName") bindLayoutMember(m_leftName, node, member);
    else if (key == "rightName") bindLayoutMember(m_rightName, node, member);
    else return false;
    return true;
}

bool TempleRun_wish::onAssignCCBCustomProperty(marmot::MMObject*, const char*, marmot::extension::MMBValue*)
{
    return false;
}

marmot::SEL_MenuHandler TempleRun_wish::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TempleRun_wish::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void TempleRun_wish::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

TempleRun_wishLoader* TempleRun_wishLoader::loader()
{
    auto* made = new TempleRun_wishLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* TempleRun_wishLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TempleRun_wish::create();
}
