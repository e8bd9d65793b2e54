/*
 * Fills one list row from a ZhumoUnit, counts down its escape clock each second and turns a tap on
 * its button into a fight command or a payment question. setData can run again on the same row, so
 * it stops the old clock before it takes the new record and starts updateTime if needed. zhandou
 * then judges the tap by that record, the running m_escapeTime and the cool-down shared through
 * GameInfo. m_messageBoxCase carries the question asked there over to msgBoxCallBackOK.
 */
#include "Classes/ui/panel/zhumo/ZhumoCell.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Character.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/ZhumoData.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/ui/panel/zhumo/ZhumoLayer.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrame.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// Which question the open box is asking. Both boxes report to the same msgBoxCallBackOK, which
// tells them apart by this value in m_messageBoxCase.
enum { kPayToClear = 0, kShortOfIngots = 1 };

// A label stays null if the layout did not bind it; its text is then skipped.
void setText(marmot::MMLabelTTF* label, const std::string& text)
{
    if (label) label->setString(text.c_str());
}

}  // namespace

ZhumoCell::~ZhumoCell()
{
    if (m_ticking) unschedule(schedule_selector(ZhumoCell::updateTime));
    MM_SAFE_RELEASE(m_lv);
    MM_SAFE_RELEASE(m_health);
    MM_SAFE_RELEASE(m_time);
    MM_SAFE_RELEASE(m_name);
    MM_SAFE_RELEASE(m_head);
    MM_SAFE_RELEASE(m_sBg);
    MM_SAFE_RELEASE(m_unit);
}

ZhumoCell* ZhumoCell::create()
{
    auto* cell = new ZhumoCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// Each node bound here is released in the destructor, so a new member needs a line in both places.
// A false return means the name was not taken.
bool ZhumoCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "lv") bindLayoutMember(m_lv, node, name);
    else if (member == "health") bindLayoutMember(m_health, node, name);
    else if (member == "time") bindLayoutMember(m_time, node, name);
    else if (member == "name") bindLayoutMember(m_name, node, name);
    else if (member == "head") bindLayoutMember(m_head, node, name);
    else if (member == "m_sBg") bindLayoutMember(m_sBg, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler ZhumoCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::string(name) == "zhandou") return menu_selector(ZhumoCell::zhandou);
    return TableCell::onResolveCCBCCMenuItemSelector(target, name);
}

void ZhumoCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void ZhumoCell::setData(marmot::MMObject* object)
{
    // A reused row stops the clock of the lord it showed before.
    if (m_ticking) {
        unschedule(schedule_selector(ZhumoCell::updateTime));
        m_ticking = false;
    }
    // The cast gives null for any object that is not a ZhumoUnit. The row then keeps its old texts
    // with the clock stopped, and its button does nothing while m_unit is null.
    keepRecord(m_unit, dynamic_cast<ZhumoUnit*>(object));
    if (m_unit == nullptr) return;
    setText(m_lv, m_unit->m_level);
    setText(m_health, m_unit->m_totalRemainingHp);
    setText(m_name, m_unit->m_finderName);

    PersonManager* people = PersonManager::shareManager();
    const std::string code = people->getNpcCodeByType(m_unit->m_lordTypeId);
    const std::string frameName = UIHelper::getCodeByType(3, code, "image/element/character/renwu/");
    marmot::MMSpriteFrameCache* cache = marmot::MMSpriteFrameCache::sharedSpriteFrameCache();
    marmot::MMSpriteFrame* frame = cache->spriteFrameByName(frameName.c_str());
    // If neither the lord's own frame nor this substitute is in the cache, the head keeps the
    // picture it had.
    if (frame == nullptr) frame = cache->spriteFrameByName("friend000_b.png");
    if (frame && m_head) m_head->setDisplayFrame(frame);
    if (Character* kind = people->getCharacterByType(m_unit->m_lordTypeId))
        UIHelper::setNpcQualityBgFrame(kind->quality, m_sBg, m_head);
    else
        marmot::MMLog("ZhumoCell: no character template for the lord %s", m_unit->m_lordTypeId.c_str());

    // The record holds its numbers as text. Text that does not start with a number reads as 0,
    // which the first tick below shows as escaped.
    m_escapeTime = std::atoll(m_unit->m_timeRemaining.c_str());
    if (std::atoi(m_unit->m_numberRemaining.c_str()) != 0) {
        // Must be set before the direct call, because updateTime clears it when the time is over.
        // That call fills the label at once instead of a second later, and the timer starts only
        // if time is left: 5 shows 00:00:05 and leaves 4 to count, while 1 drops to 0, shows the
        // escaped text and schedules nothing.
        m_ticking = true;
        updateTime(0);
        if (m_ticking) schedule(schedule_selector(ZhumoCell::updateTime), 1.0f);
    } else {
        setText(m_time, "怪物已被杀死");
    }
}

void ZhumoCell::updateTime(float)
{
    setText(m_time, ZhumoLayer::clockOf(m_escapeTime) + "后逃走");
    // Runs after the label is set, so m_escapeTime is already one below the time on display.
    --m_escapeTime;
    if (m_escapeTime <= 0) {
        setText(m_time, "已逃跑");
        if (m_ticking) unschedule(schedule_selector(ZhumoCell::updateTime));
        m_ticking = false;
    }
}

int ZhumoCell::getMessageBoxCase()
{
    return m_messageBoxCase;
}

void ZhumoCell::setMessageBoxCase(int messageBoxCase)
{
    m_messageBoxCase = messageBoxCase;
}

// The player's answer travels as the last word: finder "12" and lord "7" with pay give
// "FightGhostLord 12 7 true".
void ZhumoCell::fight(bool pay)
{
    if (m_unit == nullptr) return;
    GameManager::shareManager()->sendMessage("FightGhostLord " + m_unit->m_finderId + " " + m_unit->m_lordId +
                                             (pay ? " true" : " false"));
}

void ZhumoCell::zhandou(marmot::MMObject*)
{
    if (isConditionTrue() || m_unit == nullptr) return;
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    if (m_unit->m_numberRemaining == "0") {
        boxes->setDynamicMsg("怪物已经杀死");
        return;
    }
    // Tests the local countdown, not the record's text, so the row refuses a fight as soon as its
    // own clock runs out, without waiting for a new list.
    if (m_escapeTime <= 0) {
        boxes->setDynamicMsg("怪物已经逃走");
        return;
    }
    // Written by ZhumoLayer::getData and set to 0 when the header's countdown ends; 0 means the
    // fight goes out without a question.
    const int64_t coolDown = GameInfo::getInstance()->ZhumoCoolDown;
    if (coolDown != 0) {
        char text[128];
        std::snprintf(text, sizeof text, "是否花费%d元宝,清除降妖冷却时间?", ZhumoLayer::clearingPrice(coolDown));
        boxes->setMsg(text, 1, this, true, false);
        m_messageBoxCase = kPayToClear;
        return;
    }
    fight(false);
}

void ZhumoCell::msgBoxCallBackOK(marmot::MMObject*)
{
    if (m_messageBoxCase == kPayToClear) {
        // Worked out again from the shared cool-down, not remembered from the question, so it
        // follows a list that arrived while the box was open.
        const int price = ZhumoLayer::clearingPrice(GameInfo::getInstance()->ZhumoCoolDown);
        Person* me = PersonManager::shareManager()->getMe();
        // No player record counts as 0 ingots. The price is at least 50, so that case ends in the
        // shortage box.
        const int ingots = me ? std::atoi(me->dollar.c_str()) : 0;
        if (ingots < price) {
            MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
            boxes->setMsg("英雄，你的元宝不足，通过充值可以获得元宝。", 1, this, true, false);
            boxes->setMsgLabel("元宝不足", "充    值", "取    消");
            // Makes the next OK open the top-up screen instead of trying to pay again.
            m_messageBoxCase = kShortOfIngots;
            return;
        }
        fight(true);
    } else if (m_messageBoxCase == kShortOfIngots) {
        marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIChangeToRecharge");
    }
}

// Cancelling or closing sends nothing. m_messageBoxCase may stay as it was, since zhandou sets it
// anew with its next question.
void ZhumoCell::msgBoxCallBackCancel(marmot::MMObject*) {}

void ZhumoCell::msgBoxCallBackClose(marmot::MMObject*) {}

ZhumoCellLoader* ZhumoCellLoader::loader()
{
    auto* made = new ZhumoCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* ZhumoCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ZhumoCell::create();
}
