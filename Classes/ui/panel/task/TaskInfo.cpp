/*
 * Fills the level detail from a TaskLevel and runs the sweep button with its cool-down timer.
 * setData stores the level, writes the texts, shows the two awards and ends in optKeptAttackBtn,
 * which chooses the button's caption and look and starts or stops the one-second timer. m_time is
 * the shared state: it is loaded from TaskManager, lowered by updateTimeLabel and read by
 * callBakcBtn, which either sends the sweep or offers to clear the wait. When the time runs out,
 * updateTimeLabel goes back through optKeptAttackBtn, so the button has one place that decides its
 * state.
 */
#include "Classes/ui/panel/task/TaskInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/TaskManager.h"
#include "Classes/main/object/TaskLevel.h"
#include "Classes/ui/panel/messagebox/DT_MessageEx.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/task/cellEx/TaskCellEx.h"
#include "marmot/MMMacros.h"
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

// Accepts a null node, so lookups can be nested without a check at each level; a missing link
// gives null at the end.
marmot::MMNode* child(marmot::MMNode* node, int tag)
{
    return node ? node->getChildByTag(tag) : nullptr;
}

void setText(marmot::MMNode* node, const std::string& text)
{
    // The cast gives null both for a missing node and for one that is not a label, and the text is
    // then dropped.
    if (auto* label = dynamic_cast<marmot::MMLabelTTF*>(node)) label->setString(text.c_str());
}

void showNode(marmot::MMNode* node, bool visible)
{
    if (node) node->setVisible(visible);
}

// The first item of the menu at `tag` of `node`.
marmot::MMMenuItemImage* menuItem(marmot::MMNode* node, int tag)
{
    marmot::MMNode* menu = child(node, tag);
    marmot::MMArray* items = menu ? menu->getChildren() : nullptr;
    return items && items->count() > 0 ? dynamic_cast<marmot::MMMenuItemImage*>(items->objectAtIndex(0)) : nullptr;
}

marmot::MMSpriteFrame* frame(const char* name)
{
    return marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

int number(const std::string& text)
{
    // Text that does not start with a number, the empty string included, counts as 0; a level
    // without a stored attack count therefore has 0 attacks used.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

TaskInfo::~TaskInfo()
{
    marmot::MMLog("进入了taskinfo 的析构函数");
    MM_SAFE_RELEASE(m_level);
    MM_SAFE_RELEASE(m_useNode);
    MM_SAFE_RELEASE(m_awardNode);
    MM_SAFE_RELEASE(m_btnNode);
    MM_SAFE_RELEASE(m_titleLabel);
    MM_SAFE_RELEASE(m_clearanceAward);
    MM_SAFE_RELEASE(m_rareAward);
}

TaskInfo* TaskInfo::create()
{
    auto* info = new TaskInfo();
    if (!info->init()) {
        delete info;
        return nullptr;
    }
    info->autorelease();
    return info;
}

bool TaskInfo::init()
{
    return TableCell::init();
}

void TaskInfo::onEnter()
{
    TableCell::onEnter();
}

void TaskInfo::onExit()
{
    // Stops the timer before the base class leaves, so updateTimeLabel is not called for a detail
    // that is off the stage.
    stopCountdown();
    TableCell::onExit();
}

bool TaskInfo::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "useNode") bindLayoutMember(m_useNode, node, name);
    else if (member == "awardNode") bindLayoutMember(m_awardNode, node, name);
    else if (member == "btnNode") bindLayoutMember(m_btnNode, node, name);
    else if (member == "titleLabel") bindLayoutMember(m_titleLabel, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler TaskInfo::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBakcBtn") == 0) return menu_selector(TaskInfo::callBakcBtn);
    if (std::strcmp(name, "onIcon") == 0) return menu_selector(TaskInfo::onIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TaskInfo::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void TaskInfo::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Hides the countdown label once the button group is bound. optKeptAttackBtn takes a visible
    // label as a running countdown, so a label left showing by the layout would keep the timer
    // from starting.
    showNode(child(m_btnNode, 2), false);
}

int TaskInfo::getDialyUsed()
{
    return m_dialyUsed;
}

void TaskInfo::setDialyUsed(int value)
{
    m_dialyUsed = value;
}

int TaskInfo::getDailyLimited()
{
    return m_dailyLimited;
}

void TaskInfo::setDailyLimited(int value)
{
    m_dailyLimited = value;
}

float TaskInfo::getTime()
{
    return m_time;
}

void TaskInfo::setTime(float seconds)
{
    m_time = seconds;
}

TaskLevel* TaskInfo::getTaskLevel()
{
    return m_level;
}

void TaskInfo::setTaskLevel(TaskLevel* level)
{
    // Setting the level already held changes nothing, so its reference is not released and taken
    // again.
    if (level == m_level) return;
    keepRecord(m_level, level);
}

void TaskInfo::setData(marmot::MMObject* object)
{
    auto* level = dynamic_cast<TaskLevel*>(object);
    if (level == nullptr) return;
    // Must come before showAward and optKeptAttackBtn, which both read m_level.
    setTaskLevel(level);
    MM_SAFE_RELEASE_NULL(m_clearanceAward);
    MM_SAFE_RELEASE_NULL(m_rareAward);
    // No retain follows: the result is treated as already owned, and it is released on the next
    // setData or in the destructor.
    m_clearanceAward = UIHelper::getAwardV(level->clearanceAwardString);
    m_rareAward = UIHelper::getAwardV(level->rareAwardString);

    if (m_titleLabel) m_titleLabel->setString(level->description.c_str());
    setText(child(m_awardNode, 0), level->expAward);
    setText(child(m_awardNode, 1), level->coinAward);
    setText(child(m_useNode, 0), level->staminaCost);
    setText(child(m_useNode, 2), level->monsterNum);
    // An empty count is shown as zero: with a daily limit of "5" the label reads "0/5".
    const std::string used = level->attackCountToday.empty() ? "0" : level->attackCountToday;
    setText(child(m_useNode, 1), used + "/" + level->dailyLimit);

    showAward(0, m_clearanceAward);
    showAward(1, m_rareAward);
    optKeptAttackBtn();
}

void TaskInfo::showAward(int slot, AwardV* award)
{
    // The award slots are children 0 and 1 of the node with tag 2. Within a slot, tag 0 is the
    // quality background, 1 the icon's menu, 2 the count, 3 the three-star mark and 5 the corner
    // for the soul stone mark.
    marmot::MMNode* node = child(child(m_awardNode, 2), slot);
    if (node == nullptr) return;
    // A type id that is empty or "0" means no award, and the whole slot is hidden.
    if (award == nullptr || award->typeId.empty() || award->typeId == "0") {
        node->setVisible(false);
        return;
    }
    setText(child(node, 2), award->count);
    marmot::MMMenuItemImage* icon = menuItem(node, 1);
    if (icon != nullptr) {
        // When no sprite can be made for the icon name, the item keeps the picture it had.
        if (marmot::MMSprite* picture = marmot::MMSprite::createWithSpriteFrameName(award->icon.c_str())) {
            icon->setNormalImage(picture);
        }
        UIHelper::setQualityBgFrame(award->quality, dynamic_cast<marmot::MMSprite*>(child(node, 0)), icon);
    }
    if (marmot::MMNode* corner = child(node, 5)) {
        // The detail is reused for other levels, so the old mark goes first; otherwise marks would
        // pile up or stay on an award that is no soul stone.
        corner->removeAllChildrenWithCleanup(true);
        if (award->isSoulStone) {
            if (marmot::MMSprite* mark = marmot::MMSprite::createWithSpriteFrameName("bg_080.png")) {
                const marmot::MMSize size = mark->getContentSize();
                mark->setPosition(
                    marmot::MMPoint(size.width / 2 - 2, corner->getContentSize().height - size.height / 2 + 2));
                corner->addChild(mark);
            }
        }
    }
    node->setVisible(true);
    if (marmot::MMNode* threeStar = child(node, 3)) threeStar->setVisible(m_level->star == "3");
}

void TaskInfo::onIcon(marmot::MMObject* sender)
{
    auto* node = dynamic_cast<marmot::MMNode*>(sender);
    if (node == nullptr) return;
    AwardV* award = nullptr;
    if (node->getTag() == 1) {
        marmot::MMLog("点击了第一个奖励图表");
        award = m_clearanceAward;
    } else if (node->getTag() == 2) {
        marmot::MMLog("点击了第二个奖励图表");
        award = m_rareAward;
    }
    // Any other tag leaves award null and opens nothing, as does a tag whose award was not
    // created.
    if (award != nullptr) UIHelper::showInfoByEntityType(award->kind, award->typeId, 2);
}

int TaskInfo::atkCountLeft()
{
    if (m_level == nullptr) return 0;
    // With a limit of 10, 3 attacks used, VIP 3 and 4 stamina, 7 attacks are left, the cap is 5
    // and the result is 4. The result can be 0 or less, so callers test for less than 1.
    const int left = number(m_level->dailyLimit) - number(m_level->attackCountToday);
    const int cap = TaskCellEx::playerVip() < 4 ? 5 : 10;
    return std::min(std::min(left, cap), TaskCellEx::playerStamina());
}

void TaskInfo::initCDTime()
{
    // Overwrites the locally counted value, so each set-up of the button brings the display back
    // in line with TaskManager.
    m_time = static_cast<float>(TaskManager::shareManager()->remainingSweepTime());
}

std::string TaskInfo::timeLeft(long seconds)
{
    const std::time_t whole = seconds;
    std::tm parts{};
    // Reading the duration as a UTC time of day keeps the local time zone out of it: 3725 seconds
    // give 1 hour, 2 minutes and 5 seconds, or "01:02:05" in the default C locale.
    gmtime_r(&whole, &parts);
    char text[100];
    std::strftime(text, sizeof text, "%X", &parts);
    return text;
}

int TaskInfo::coolDownCost(long seconds)
{
    if (seconds <= 0) return 0;
    const long minutes = seconds / 60;
    // Adding 2 rounds the whole minutes up to blocks of three: 600 seconds are 10 minutes, 12 / 3
    // = 4 blocks, price 120. For 45 seconds the minutes are 0 and so are the blocks, and the next
    // line raises them to one, price 30.
    long blocks = (minutes + 2) / 3;
    if (blocks == 0 && seconds % 60 > 0) blocks = 1;
    return static_cast<int>(blocks * 30);
}

void TaskInfo::setCountdownShown(bool shown)
{
    showNode(child(m_btnNode, 2), shown);
    showNode(child(m_btnNode, 3), shown);
}

void TaskInfo::stopCountdown()
{
    // Ends the timer and its flag but leaves the labels alone; the branches that also want them
    // hidden call setCountdownShown afterwards.
    unschedule(schedule_selector(TaskInfo::updateTimeLabel));
    m_countingDown = false;
}

void TaskInfo::optKeptAttackBtn()
{
    if (m_btnNode == nullptr || m_level == nullptr) return;
    // No sweep is offered when the day's attacks are used up, when the level has no star yet, or
    // below VIP 1.
    if (m_level->attackCountToday == m_level->dailyLimit || number(m_level->star) < 1 ||
        TaskCellEx::playerVip() < 1) {
        m_btnNode->setVisible(false);
        return;
    }
    m_btnNode->setVisible(true);
    initCDTime();
    const int runs = atkCountLeft();
    auto* caption = dynamic_cast<marmot::MMLabelTTF*>(child(m_btnNode, 1));
    marmot::MMNode* countdown = child(m_btnNode, 2);
    bool normalLook = false;

    // Too little to run even once: the caption says that stamina is lacking, the countdown goes
    // and the button gets its disabled look.
    if (runs < 1) {
        if (caption) caption->setString("体力不足");
        stopCountdown();
        setCountdownShown(false);
        if (caption) caption->setPosition(marmot::MMPoint(caption->getContentSize().width / 2, 0));
    } else {
        if (caption) caption->setString(marmot::MMString::createWithFormat("闯%d次", runs)->getCString());
        if (m_time > 0) {
            // A visible label stands for a countdown in progress. In that case only the m_time
            // loaded above changes and the timer carries on with it, so repeated calls do not
            // restart its one-second interval.
            if (countdown == nullptr || !countdown->isVisible()) {
                setText(countdown, timeLeft(static_cast<long>(m_time - 1)));
                stopCountdown();
                schedule(schedule_selector(TaskInfo::updateTimeLabel), 1.0f);
                m_countingDown = true;
                setCountdownShown(true);
                // The caption makes room for the countdown at x = 20; without one, its x is half
                // its own width.
                if (caption) caption->setPosition(marmot::MMPoint(20, 0));
            }
        } else {
            stopCountdown();
            setCountdownShown(false);
            if (caption) caption->setPosition(marmot::MMPoint(caption->getContentSize().width / 2, 0));
            // Only the ready state, with at least one run and no cool-down left, gets the normal
            // frames.
            normalLook = true;
        }
    }
    // Only the frames are swapped, and the item is not disabled here. A press during the cool-down
    // still reaches callBakcBtn, which needs it to offer clearing the wait.
    if (marmot::MMMenuItemImage* button = menuItem(m_btnNode, 0)) {
        marmot::MMSpriteFrame* normal = frame(normalLook ? "bt_normal_005.png" : "bt_disable_005.png");
        marmot::MMSpriteFrame* selected = frame(normalLook ? "bt_down_005.png" : "bt_disable_005.png");
        if (normal) button->setNormalSpriteFrame(normal);
        if (selected) button->setSelectedSpriteFrame(selected);
    }
}

void TaskInfo::updateTimeLabel(float dt)
{
    // Subtracts the time really passed, so a late tick does not make the countdown lag.
    m_time -= dt;
    if (m_time < 0) {
        stopCountdown();
        // The stored times may still show a few seconds left: hiding the
        // countdown lets the set-up start it again rather than leave it still.
        setCountdownShown(false);
        optKeptAttackBtn();
        return;
    }
    setText(child(m_btnNode, 2), timeLeft(static_cast<long>(m_time)));
}

// The checks run in a fixed order: stamina, a usable level id, the cool-down, then the VIP level.
// A player without stamina is sent to buy some before a sweep or a payment is considered.
void TaskInfo::callBakcBtn(marmot::MMObject*)
{
    if (m_level == nullptr) return;
    if (TaskCellEx::playerStamina() < 1) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIBuyStamina", nullptr);
        return;
    }
    if (!TaskManager::isCommandId(m_level->id)) {
        marmot::MMLog("TaskInfo: level row \"%s\" (%s) has no plain id; nothing sent", m_level->id.c_str(),
                      m_level->name.c_str());
        return;
    }
    // No wait is left, so the sweep goes out at once; beyond this point the press is about paying
    // to end the cool-down.
    if (m_time <= 0) {
        GameManager::shareManager()->sendMessage("SweepLevel " + m_level->id, false);
        return;
    }
    if (TaskCellEx::playerVip() < 2) {
        TaskCellEx::toast("用元宝清除冷却时间需要达到VIP2级");
        return;
    }
    marmot::MMDictionary* values = marmot::MMDictionary::create();
    // The price is worked out from the time left at this press: with 600 seconds to go the prompt
    // carries 120, along with the level id as its argument.
    values->setObject(marmot::MMInteger::create(coolDownCost(static_cast<long>(m_time))), DT_MessageEx::kPrice);
    values->setObject(marmot::MMString::create(m_level->id), DT_MessageEx::kArgument);
    DT_MessageEx* prompt = DT_MessageEx::create();
    prompt->setType(7);
    prompt->setData(values);
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UI_Task_MessageBox", prompt);
}

TaskInfoLoader* TaskInfoLoader::loader()
{
    auto* loader = new TaskInfoLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* TaskInfoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return TaskInfo::create();
}
