// The four kinds of campaign rows.
#include <cstdlib>
#include <string>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/main/object/TaskScene.h"
#include "Classes/ui/panel/messagebox/DT_MessageEx.h"
#include "Classes/ui/panel/task/cellEx/TaskCellExAward.h"
#include "Classes/ui/panel/task/cellEx/TaskCellExBtn.h"
#include "Classes/ui/panel/task/cellEx/TaskCellExLevel.h"
#include "Classes/ui/panel/task/cellEx/TaskCellExLevelEx.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMDictionary.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/cocoa/MMString.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Creates a row logic object in two steps and hands it over autoreleased, so a caller that keeps
// it must retain it. Returns null when init fails.
template <typename T>
T* makeLogic()
{
    auto* logic = new T();
    if (!logic->init()) {
        delete logic;
        return nullptr;
    }
    logic->autorelease();
    return logic;
}

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Accepts a null node, so lookups can be nested: if any link is missing, the whole chain gives
// null.
marmot::MMNode* child(marmot::MMNode* node, int tag)
{
    return node ? node->getChildByTag(tag) : nullptr;
}

// The n-th child in order (a menu's items).
marmot::MMNode* childAt(marmot::MMNode* node, unsigned index)
{
    // Goes by position instead of tag; an index at or past the end gives null.
    marmot::MMArray* children = node ? node->getChildren() : nullptr;
    return children && index < children->count() ? static_cast<marmot::MMNode*>(children->objectAtIndex(index))
                                                 : nullptr;
}

void setVisible(marmot::MMNode* node, bool visible)
{
    if (node) node->setVisible(visible);
}

void showFrame(marmot::MMNode* node, const std::string& name)
{
    auto* sprite = dynamic_cast<marmot::MMSprite*>(node);
    marmot::MMSpriteFrame* frame = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
    // Changes nothing unless the node is a sprite and the frame is in the cache.
    if (sprite && frame) sprite->setDisplayFrame(frame);
}

void setText(marmot::MMNode* node, const std::string& text)
{
    // A null node or one that is not a label is ignored.
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) label->setString(text.c_str());
}

void postLevelFocus(const TaskLevel* level)
{
    // The id travels as an integer object, so listeners get a number and not the level itself.
    centre()->postNotification("UI_Task_SetLevelFocus", marmot::MMInteger::create(std::atoi(level->id.c_str())));
}

// The head node's parts by tag: 0 the quality background, 1 the icon, 2 the
// icon's menu.
void showHead(marmot::MMNode* head, const std::string& iconFrame, const std::string& quality, bool touchable)
{
    // The icon changes only if its frame is loaded, while the quality background below is set in
    // either case.
    if (!iconFrame.empty() && marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(
                                  iconFrame.c_str()) != nullptr) {
        showFrame(child(head, 1), iconFrame);
    }
    UIHelper::setQualityBgFrame(quality, dynamic_cast<marmot::MMSprite*>(child(head, 0)), child(head, 1));
    // The menu over the icon takes taps on award rows, which have a detail to open, and is
    // switched off on level rows.
    if (auto* menu = dynamic_cast<marmot::MMMenu*>(child(head, 2))) menu->setTouchEnabled(touchable);
}

}  // namespace

// ---- Regular level ----

TaskCellExLevel* TaskCellExLevel::create()
{
    return makeLogic<TaskCellExLevel>();
}

void TaskCellExLevel::setData(marmot::MMObject* data)
{
    auto* level = dynamic_cast<TaskLevel*>(data);
    if (level == nullptr) return;
    setVisible(m_mainNode, true);
    // The main node holds two alternative bodies, tag 1 for a level and tag 2 for an award. Both
    // are set each time because the other kind of row leaves them the opposite way round.
    setVisible(child(m_mainNode, 1), true);
    setVisible(child(m_mainNode, 2), false);
    // White, as every caption on the dark orange row button: dark ink does not read on it.
    setCaption("闯", 255, 255, 255, 28);
    setText(child(child(m_mainNode, 1), 0), "  " + level->name);
    // Calls the overload that takes a level, which sets both the button and the ingot marker.
    optAttackBtn(level);
    optStarNode(std::atoi(level->star.c_str()));
    optBackground(std::atoi(level->difficulty.c_str()));
    // The character may be null; optHeadNode then leaves the head as it is.
    optHeadNode(PersonManager::shareManager()->getCharacterByType(level->stance1));
}

void TaskCellExLevel::optAttackBtn(TaskLevel* level)
{
    // cannotOptAnyhow implies cannotOpt, so it alone decides the second half. With no stamina but
    // attempts left the button stays enabled, because the tap then leads to the stamina purchase.
    const bool enabled = canAttack(level) && !(cannotOpt(level) && cannotOptAnyhow(level));
    // Needs the qualified name, since the overload taking a level hides the one taking a bool.
    TaskCellEx::optAttackBtn(enabled);
    // Attempts used up at VIP 2 give an enabled button with the marker; at VIP 1 they give a
    // disabled button without it.
    optDiamondBtn(level->attackCountToday == level->dailyLimit && !cannotOptAnyhow(level));
}

void TaskCellExLevel::optStarNode(int stars)
{
    marmot::MMNode* holder = child(child(m_mainNode, 1), 2);
    for (int i = 0; i < 3; ++i) {
        // Two stars give positions 0 and 1 the earned frame and position 2 the other one.
        showFrame(childAt(holder, i), i < stars ? "bg_fuben_006.png" : "bg_fuben_007.png");
    }
}

void TaskCellExLevel::optHeadNode(const Character* character)
{
    if (character == nullptr) return;
    showHead(child(m_mainNode, 0), UIHelper::getCodeByType(3, character->code, ""), character->quality, false);
}

void TaskCellExLevel::menuClick(marmot::MMObject* data)
{
    auto* level = dynamic_cast<TaskLevel*>(data);
    if (level == nullptr) return;
    // The checks run from the firmest refusal down: a locked level first, then attempts left, then
    // the paid reset. Each later branch relies on the earlier ones having failed.
    if (!canAttack(level)) {
        toast("打掉前一关才能继续除魔");
    } else if (level->attackCountToday != level->dailyLimit) {
        optWithStamina(level);
        // Posted whether or not the attack was sent, so the list also focuses the level when
        // stamina was lacking.
        postLevelFocus(level);
    } else if (playerVip() >= 2) {
        // A downloaded table must not add arguments to the purchase command.
        if (!TaskManager::isCommandId(level->id)) {
            marmot::MMLog("TaskCellExLevel: level row \"%s\" (%s) has no plain id; no reset offered",
                          level->id.c_str(), level->name.c_str());
            return;
        }
        TaskManager* tasks = TaskManager::shareManager();
        // The price depends on the current reset count, so it is looked up at the tap and not when
        // the row is shown.
        const int cost = tasks->getLevelResetCostByTimes(tasks->getTaskResetCount())->intValue();
        marmot::MMDictionary* values = marmot::MMDictionary::create();
        values->setObject(marmot::MMInteger::create(cost), DT_MessageEx::kPrice);
        // The id goes along as the argument, so the prompt can name the level once the player
        // agrees.
        values->setObject(marmot::MMString::create(level->id), DT_MessageEx::kArgument);
        DT_MessageEx* prompt = DT_MessageEx::create();
        prompt->setType(1);
        prompt->setData(values);
        // Nothing is bought here; the prompt is only handed on for display.
        centre()->postNotification("UI_Task_MessageBox", prompt);
    } else {
        // Reached only with the attempts used up and VIP below 2.
        toast("该副本今天的挑战次数已用完！");
    }
}

// ---- Exploration level ----

TaskCellExLevelEx* TaskCellExLevelEx::create()
{
    return makeLogic<TaskCellExLevelEx>();
}

void TaskCellExLevelEx::setData(marmot::MMObject* data)
{
    auto* level = dynamic_cast<TaskLevel*>(data);
    if (level == nullptr) return;
    setVisible(m_mainNode, true);
    setCaption("探索", 255, 255, 255);
    showFrame(child(m_mainNode, 0), "bg_fuben_009.png");
    setText(child(m_mainNode, 1), "全关三星评价，每天探索2次神秘宝藏");
    // Clears a marker that a level row may have left on the same nodes.
    optDiamondBtn(false);
    // The row's data is the level, so its scene has to be found through the group id before the
    // stars can be checked.
    TaskScene* scene = TaskManager::shareManager()->getSceneByID(level->groupID);
    // For an exploration level the second half comes down to "attempts used up", whatever the VIP
    // level. Missing stamina does not disable the button here either.
    TaskCellEx::optAttackBtn(allStar(scene) && !(cannotOpt(level) && cannotOptAnyhow(level)));
}

void TaskCellExLevelEx::menuClick(marmot::MMObject* data)
{
    auto* level = dynamic_cast<TaskLevel*>(data);
    if (level == nullptr) return;
    // Repeats the conditions behind the button's look, because a button that looks disabled can
    // still be tapped. The stars come first, so a player short of them is told that and not the
    // daily limit.
    if (!allStar(TaskManager::shareManager()->getSceneByID(level->groupID))) {
        toast("全关卡三星评价才能挑战");
    } else if (level->attackCountToday == level->dailyLimit) {
        toast("该副本今天的挑战次数已用完！");
    } else {
        // Stamina is checked inside, after the daily limit, so nobody is asked to buy stamina for
        // a level that is used up.
        optWithStamina(level);
        postLevelFocus(level);
    }
}

// ---- Peach award ----

TaskCellExAward* TaskCellExAward::create()
{
    return makeLogic<TaskCellExAward>();
}

void TaskCellExAward::setData(marmot::MMObject* data)
{
    auto* scene = dynamic_cast<TaskScene*>(data);
    if (scene == nullptr) return;
    setVisible(m_mainNode, true);
    // The reverse of a level row: body 1 is hidden and body 2 shown.
    setVisible(child(m_mainNode, 1), false);
    setVisible(child(m_mainNode, 2), true);
    setCaption("领取", 255, 255, 255);
    if (AwardV* award = UIHelper::getAwardV(scene->awardStr)) {
        optHeadNode(award);
        // getAwardV hands over a reference, so each successful call needs its own release;
        // optHeadNode only reads the award.
        award->release();
    }
    optDiamondBtn(false);
    // Stars alone decide here; an award has neither a daily limit nor a stamina cost.
    TaskCellEx::optAttackBtn(allStar(scene));
    // Puts the plain background back in case the row last showed a harder level.
    optBackground(0);
}

void TaskCellExAward::optHeadNode(AwardV* award)
{
    showHead(child(m_mainNode, 0), award->icon, award->quality, true);
}

void TaskCellExAward::menuClick(marmot::MMObject* data)
{
    auto* scene = dynamic_cast<TaskScene*>(data);
    if (scene == nullptr) return;
    // The look set by setData does not block the tap, so the rule is checked again before
    // claiming.
    if (!allStar(scene)) {
        toast("所有关卡三星才能领取奖励！");
        return;
    }
    // The id is joined to the command text, so one that is not plain must not get through.
    if (!TaskManager::isCommandId(scene->id)) {
        marmot::MMLog("TaskCellExAward: scene row \"%s\" (%s) has no plain id; nothing sent", scene->id.c_str(),
                      scene->name.c_str());
        return;
    }
    GameManager::shareManager()->sendMessage("EatPeach " + scene->id, false);
}

void TaskCellExAward::iconClick(marmot::MMObject* data)
{
    auto* scene = dynamic_cast<TaskScene*>(data);
    if (scene == nullptr) return;
    AwardV* award = UIHelper::getAwardV(scene->awardStr);
    if (award == nullptr) return;
    UIHelper::showInfoByEntityType(award->kind, award->typeId, 2);
    // Released only after its kind and type id have been used.
    award->release();
}

// ---- Next scene ----

TaskCellExBtn* TaskCellExBtn::create()
{
    return makeLogic<TaskCellExBtn>();
}

// Ignores the data, since the button looks the same for every scene; menuClick is what needs the
// id.
void TaskCellExBtn::setData(marmot::MMObject*)
{
    marmot::MMNode* menu = child(m_menuNode, 0);
    if (auto* button = dynamic_cast<marmot::MMMenuItemImage*>(childAt(menu, 0))) {
        marmot::MMSpriteFrameCache* frames = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
        if (marmot::MMSpriteFrame* normal = frames->spriteFrameByName("bt_normal_020.png")) {
            button->setNormalSpriteFrame(normal);
        }
        if (marmot::MMSpriteFrame* down = frames->spriteFrameByName("bt_down_020.png")) {
            button->setSelectedSpriteFrame(down);
        }
        // This button is wider than the rows' usual one, so its size and scale are set along with
        // its frames.
        button->setContentSize(marmot::MMSize(267, 79));
        button->setScale(1.0f);
    }
    setCaption("继续冒险", 255, 255, 255);
    optDiamondBtn(false);
}

void TaskCellExBtn::menuClick(marmot::MMObject* data)
{
    // Scene ids start at 1 and indexes at 0, so the current id serves as the next index: id 3
    // selects index 3, which is scene 4.
    centre()->postNotification("UI_Task_SceneSelect", data);
}
