/*
 * Turns one exchange rule into three slots, an exchange count and a button, and remembers in
 * m_exchangeable whether the player could exchange when the row was filled. setData parses the
 * rule's cost and reward strings into awards, draws them through showAward, and weighs the costs
 * with ishadAwardcost. A later press on the button goes by the stored flag without counting again,
 * so the flag is only as fresh as the last setData. If it is false, the press ends in a short text
 * or in a message box that calls back into this cell.
 */
#include "Classes/ui/panel/activitys/ShopXianbaoCell.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/ActivityData.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/SoulNPC.h"
#include "Classes/ui/panel/activitys/ActivityPages.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The first child of the slot's menu; null when the slot, the menu or the child is absent, or when
// that child is not an image item.
marmot::MMMenuItemImage* iconOf(marmot::MMNode* slot)
{
    marmot::MMNode* menu = slot ? slot->getChildByTag(ShopXianbaoCell::kSlotMenu) : nullptr;
    if (menu == nullptr || menu->getChildrenCount() == 0) return nullptr;
    return dynamic_cast<marmot::MMMenuItemImage*>(menu->getChildren()->objectAtIndex(0));
}

}  // namespace

ShopXianbaoCell::~ShopXianbaoCell()
{
    MM_SAFE_RELEASE(m_firstNode);
    MM_SAFE_RELEASE(m_secondNode);
    MM_SAFE_RELEASE(m_finalNode);
    MM_SAFE_RELEASE(m_m1);
    MM_SAFE_RELEASE(m_count);
    MM_SAFE_RELEASE(m_reward);
    MM_SAFE_RELEASE(m_firstCost);
    MM_SAFE_RELEASE(m_secondCost);
    MM_SAFE_RELEASE(m_rule);
}

ShopXianbaoCell* ShopXianbaoCell::create()
{
    auto* cell = new ShopXianbaoCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool ShopXianbaoCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "firstNode") bindLayoutMember(m_firstNode, node, name);
    else if (member == "secondNode") bindLayoutMember(m_secondNode, node, name);
    else if (member == "finalNode") bindLayoutMember(m_finalNode, node, name);
    else if (member == "m1") bindLayoutMember(m_m1, node, name);
    else if (member == "m_lcount") bindLayoutMember(m_count, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler ShopXianbaoCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "info") return menu_selector(ShopXianbaoCell::info);
    if (selector == "lingqu") return menu_selector(ShopXianbaoCell::lingqu);
    return nullptr;
}

marmot::MMNode* ShopXianbaoCell::getSlot(int which) const
{
    return which == 0 ? m_firstNode : which == 1 ? m_secondNode : which == 2 ? m_finalNode : nullptr;
}

// Kinds 3, 5, 8 and 10 answer 1 or 0 for held or not, the other listed kinds a count. A kind
// outside the switch, or a missing player, gives 0, so a cost of 1 or more is then not met.
int ShopXianbaoCell::ishadAwardcost(int kind, const std::string& typeId)
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) return 0;
    switch (kind) {
    case 2: {
        SoulNPC* stones = me->getSoulNPCByID(typeId);
        return stones ? strtoi(stones->count) : 0;
    }
    case 3: return me->getMagicByTypeID(typeId) ? 1 : 0;
    case 5: return me->getEquipByTypeID(typeId) ? 1 : 0;
    case 7:
    case 101:
    case 105:
    case 106:
    case 109: {
        std::string held;
        // When currencyHeld returns true, held carries the amount. Other type ids, and 40004
        // without asking, are counted by itemHeld.
        if (typeId != "40004" && activity::currencyHeld(typeId, &held)) return strtoi(held);
        return strtoi(activity::itemHeld(typeId));
    }
    case 8: return me->getHorseByTypeID(typeId) ? 1 : 0;
    case 10: return me->getNpcByTypeID(typeId) ? 1 : 0;
    default: return 0;
    }
}

// Division drops the remainder: 25300 gives 2 and "万", 1999 gives 1 and "千", and 999 stays as it
// is with an empty unit.
std::pair<int, std::string> ShopXianbaoCell::showCountLabel(int count)
{
    if (count >= 10000) return {count / 10000, "万"};
    if (count >= 1000) return {count / 1000, "千"};
    return {count, ""};
}

// Whether the slot has a hint child decides its text: with one it shows the count needed, so 12000
// reads "需要：1万"; without one it shows the award's name. A null award hides the whole slot.
void ShopXianbaoCell::showAward(AwardV* award, marmot::MMNode* slot)
{
    if (slot == nullptr) return;
    slot->setVisible(award != nullptr);
    if (award == nullptr) return;
    marmot::MMMenuItemImage* icon = iconOf(slot);
    if (icon) {
        // An icon name the frame cache does not know leaves the slot's former picture in place.
        if (marmot::MMSpriteFrame* frame =
                marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(award->icon.c_str())) {
            icon->setNormalSpriteFrame(frame);
            icon->setSelectedSpriteFrame(frame);
        }
    }
    marmot::MMNode* mark = slot->getChildByTag(kSlotSoulStone);
    if (mark) mark->setVisible(award->kind == 2);
    auto* frame = dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(kSlotFrame));
    if (frame) {
        if (award->kind == 10) UIHelper::setNpcQualityBgFrame(award->quality, frame, icon);
        else UIHelper::setQualityBgFrame(award->quality, frame, icon);
    }
    auto* text = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(kSlotText));
    if (marmot::MMNode* hint = slot->getChildByTag(kSlotHint)) {
        const std::pair<int, std::string> shortened = showCountLabel(strtoi(award->count));
        if (text) text->setString(("需要：" + std::to_string(shortened.first) + shortened.second).c_str());
        hint->setVisible(false);
    } else if (text) {
        text->setString(award->name.c_str());
    }
}

void ShopXianbaoCell::setData(marmot::MMObject* data)
{
    // The flag is cleared and the old awards are released before the null test, so a cell given
    // null, or data of another class, is not exchangeable.
    keepRecord(m_rule, dynamic_cast<XianbaoData*>(data));
    MM_SAFE_RELEASE(m_reward);
    MM_SAFE_RELEASE(m_firstCost);
    MM_SAFE_RELEASE(m_secondCost);
    m_exchangeable = false;
    if (m_rule == nullptr) return;
    m_reward = UIHelper::getAwardV(m_rule->newItemStr);
    m_firstCost = UIHelper::getAwardV(m_rule->costItemStrs[0]);
    m_secondCost = UIHelper::getAwardV(m_rule->costItemStrs[1]);
    showAward(m_firstCost, m_firstNode);
    showAward(m_secondCost, m_secondNode);
    showAward(m_reward, m_finalNode);
    // One cost alone takes no "+" after it.
    if (marmot::MMNode* plus = getChildByTag(kPlusTag)) plus->setVisible(m_secondCost != nullptr);

    // The first cost can only switch the flag on; the second cost and the exchange limit can only
    // switch it off. With 5 needed and 5 held of the first, but 3 needed and 2 held of the second,
    // it turns true and then false. A rule without a first cost stays false.
    if (m_firstCost) m_exchangeable = ishadAwardcost(m_firstCost->kind, m_firstCost->typeId) >= strtoi(m_firstCost->count);
    if (m_secondCost && ishadAwardcost(m_secondCost->kind, m_secondCost->typeId) < strtoi(m_secondCost->count))
        m_exchangeable = false;
    if (strtoi(m_rule->takencount) >= strtoi(m_rule->totaltakecount)) m_exchangeable = false;
    activity::showClaimLook(m_m1, m_exchangeable);
    if (m_count) m_count->setString((m_rule->takencount + "/" + m_rule->totaltakecount).c_str());
}

void ShopXianbaoCell::lingqu(marmot::MMObject*)
{
    if (isConditionTrue() || m_rule == nullptr) return;
    if (m_exchangeable) {
        GameManager::shareManager()->sendMessage("TakeTreasureAwards " + m_rule->index);
        return;
    }
    MessageBoxManager* boxes = Singleton<MessageBoxManager>::getInstance();
    // The limit is tested before the offer to top up, so a rule that is both used up and short of
    // items reports only the limit.
    if (strtoi(m_rule->takencount) >= strtoi(m_rule->totaltakecount)) {
        boxes->setDynamicMsg("兑换次数已满");
        return;
    }
    // Passing this makes the cell the box's callback, so the confirm button arrives at
    // msgBoxCallBackOK.
    boxes->setMsg("道具不足，是否参加累积充值活动，获得兑换所需道具？", 1, this, true, false);
    boxes->setMsgLabel("系统提示", "确定", "关闭");
}

void ShopXianbaoCell::msgBoxCallBackOK(marmot::MMObject*)
{
    // A notification carries an object, so the page type is wrapped in an MMInteger.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification(
        "ACTIVITY_CHANG_PAGE", marmot::MMInteger::create(ScrollPanelType_ChongzhiAward));
}

void ShopXianbaoCell::info(marmot::MMObject* sender)
{
    if (isConditionTrue()) return;
    auto* pressed = dynamic_cast<marmot::MMNode*>(sender);
    if (pressed == nullptr) return;
    AwardV* award = nullptr;
    // The pressed item's tag follows getSlot's numbering. Another tag, or a slot whose award is
    // null, opens nothing.
    switch (pressed->getTag()) {
    case 0: award = m_firstCost; break;
    case 1: award = m_secondCost; break;
    case 2: award = m_reward; break;
    default: break;
    }
    if (award) UIHelper::showInfoByEntityType(award->kind, award->typeId, 2);
}

ShopXianbaoCellLoader* ShopXianbaoCellLoader::loader()
{
    auto* loader = new ShopXianbaoCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* ShopXianbaoCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ShopXianbaoCell::create();
}
