/*
 * Shows one shop offer as a list row and handles the presses on it. setData keeps the offer,
 * parses its award text, fills the labels and picture, and chooses between the buy button and the
 * bought mark by comparing the offer with the player's ingots and VIP level. The presses work on
 * what setData left behind: lingqu sends the purchase or tells why it can't be made, and info
 * opens the award's details. Both look up the enclosing VIPShopPanel at the time of the press,
 * because the row keeps no pointer to it.
 */
#include "Classes/ui/panel/activitys/VIPShopCell.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/activitys/ActivityPages.h"
#include "Classes/ui/panel/activitys/VIPShopPanel.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

VIPShopCell::~VIPShopCell()
{
    MM_SAFE_RELEASE(m_itemBg);
    MM_SAFE_RELEASE(m_itemBg1);
    MM_SAFE_RELEASE(m_menu);
    MM_SAFE_RELEASE(m_item);
    MM_SAFE_RELEASE(m_m1);
    MM_SAFE_RELEASE(m_item1);
    MM_SAFE_RELEASE(m_btnFont);
    MM_SAFE_RELEASE(m_its);
    MM_SAFE_RELEASE(m_its1);
    MM_SAFE_RELEASE(m_vipLabel);
    MM_SAFE_RELEASE(m_caption);
    MM_SAFE_RELEASE(m_fragmentSprite);
    MM_SAFE_RELEASE(m_award);
    MM_SAFE_RELEASE(m_offer);
}

VIPShopCell* VIPShopCell::create()
{
    auto* cell = new VIPShopCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// The layout names and the members don't line up everywhere: "m_sBtnFont" is m_btnFont, the mark
// of a bought offer, while "btnFont" is m_caption, which is shown together with the button.
bool VIPShopCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "itemBg") bindLayoutMember(m_itemBg, node, name);
    else if (member == "itemBg1") bindLayoutMember(m_itemBg1, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_menu, node, name);
    else if (member == "item") bindLayoutMember(m_item, node, name);
    else if (member == "m1") bindLayoutMember(m_m1, node, name);
    else if (member == "item1") bindLayoutMember(m_item1, node, name);
    else if (member == "m_sBtnFont") bindLayoutMember(m_btnFont, node, name);
    else if (member == "its") bindLayoutMember(m_its, node, name);
    else if (member == "its1") bindLayoutMember(m_its1, node, name);
    else if (member == "m_lVIPLvBuyLabel") bindLayoutMember(m_vipLabel, node, name);
    else if (member == "btnFont") bindLayoutMember(m_caption, node, name);
    else if (member == "fragmentSprite") bindLayoutMember(m_fragmentSprite, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler VIPShopCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "info") return menu_selector(VIPShopCell::info);
    if (selector == "lingqu") return menu_selector(VIPShopCell::lingqu);
    return nullptr;
}

void VIPShopCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Hidden until showOneAward decides it from the award.
    if (m_fragmentSprite) m_fragmentSprite->setVisible(false);
}

// From 10000 on the price is given in whole 万 and the rest is dropped: 25000 reads "2万元宝", 9999
// stays "9999元宝". This is for display; the checks compare the full cost.
std::string VIPShopCell::priceText(int cost)
{
    if (cost / 10000 >= 1) return std::to_string(cost / 10000) + "万元宝";
    return std::to_string(cost) + "元宝";
}

void VIPShopCell::setData(marmot::MMObject* data)
{
    // An object of another type becomes null through the cast, and the method then returns before
    // it touches any label.
    keepRecord(m_offer, dynamic_cast<VIPShopItemData*>(data));
    MM_SAFE_RELEASE(m_award);
    if (m_offer == nullptr) return;
    m_award = UIHelper::getAwardV(m_offer->awardStr);
    showOneAward(m_award, m_its1, m_item1, m_itemBg1, m_fragmentSprite);
    if (m_its) m_its->setString(priceText(static_cast<int>(UIHelper::shownFigure(m_offer->cost))).c_str());
    if (m_vipLabel) m_vipLabel->setString(("VIP" + std::to_string(m_offer->viplv) + "可购买").c_str());

    Person* me = PersonManager::shareManager()->getMe();
    // Ingots and VIP level are kept as text and converted here; without a Person both count as 0.
    const int ingots = me ? strtoi(me->dollar) : 0;
    const int vip = me ? strtoi(me->vip) : 0;
    // Equal values pass: a cost of 100 with 100 ingots is buyable. The flag sets the button's look
    // below; lingqu decides by the offer's canbuy instead.
    m_buyable = !(m_offer->cost > ingots || m_offer->viplv > vip || m_offer->isbought);
    // Both branches set all three nodes, so a row that is given another offer keeps nothing of the
    // previous one's state.
    if (m_offer->isbought) {
        if (m_m1) m_m1->setVisible(false);
        if (m_caption) m_caption->setVisible(false);
        if (m_btnFont) m_btnFont->setVisible(true);
        return;
    }
    if (m_m1) m_m1->setVisible(true);
    if (m_caption) m_caption->setVisible(true);
    if (m_btnFont) m_btnFont->setVisible(false);
    activity::showClaimLook(m_m1, m_buyable);
}

// Each node is optional. Without an award the method returns at once and the nodes stay as they
// were.
void VIPShopCell::showOneAward(AwardV* award, marmot::MMLabelTTF* countLabel, marmot::MMMenuItemImage* icon,
                               marmot::MMSprite* qualityFrame, marmot::MMSprite* soulStoneMark)
{
    if (award == nullptr) return;
    if (countLabel) countLabel->setString(("数量:" + award->count).c_str());
    if (icon) {
        // If the cache has no frame of that name, the icon keeps its current picture.
        if (marmot::MMSpriteFrame* frame =
                marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(award->icon.c_str())) {
            icon->setNormalSpriteFrame(frame);
            icon->setSelectedSpriteFrame(frame);
        }
    }
    if (qualityFrame) {
        // Kinds 2 and 10 take their frame from the NPC set, the others from the general one.
        if (award->kind == 2 || award->kind == 10) UIHelper::setNpcQualityBgFrame(award->quality, qualityFrame, icon);
        else UIHelper::setQualityBgFrame(award->quality, qualityFrame, icon);
    }
    if (soulStoneMark) soulStoneMark->setVisible(award->isSoulStone);
}

// Returns null when the row is not under a shop page. lingqu then does nothing, while info goes on
// without the page's filter.
VIPShopPanel* VIPShopCell::page()
{
    // The table puts the row some levels under the page; the nearest page up counts.
    for (marmot::MMNode* node = getParent(); node != nullptr; node = node->getParent())
        if (auto* shop = dynamic_cast<VIPShopPanel*>(node)) return shop;
    return nullptr;
}

void VIPShopCell::lingqu(marmot::MMObject*)
{
    VIPShopPanel* shop = page();
    if (shop == nullptr || m_offer == nullptr || shop->isConditionTrue()) return;
    // canbuy comes with the offer and is enough to send the command. The VIP level names the offer
    // to the server: viplv 3 sends "BuyVIPShopItem 3".
    if (m_offer->canbuy) {
        GameManager::shareManager()->sendMessage("BuyVIPShopItem " + std::to_string(m_offer->viplv));
        return;
    }
    Person* me = PersonManager::shareManager()->getMe();
    const int ingots = me ? strtoi(me->dollar) : 0;
    const int vip = me ? strtoi(me->vip) : 0;
    // Just the first reason that applies is given, ingots before VIP level: a player short of both
    // is led to the top-up. If none applies, the press has no effect.
    if (m_offer->cost > ingots) {
        shop->showRechargeCommand();
    } else if (m_offer->viplv > vip) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("VIP等级不足，请充值");
    } else if (m_offer->isbought) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("今日已购买");
    }
}

void VIPShopCell::info(marmot::MMObject* sender)
{
    // The row's own filter: a press that ends a scroll of the list or the hub opens nothing.
    if (isConditionTrue()) return;
    if (VIPShopPanel* shop = page())
        if (shop->isConditionTrue()) return;
    auto* pressed = dynamic_cast<marmot::MMNode*>(sender);
    // A pressed node tagged 1 opens nothing. A sender that is null or not a node passes this
    // check.
    if (pressed && pressed->getTag() == 1) return;
    if (m_award) UIHelper::showInfoByEntityType(m_award->kind, m_award->typeId, 2);
}

VIPShopCellLoader* VIPShopCellLoader::loader()
{
    auto* loader = new VIPShopCellLoader();
    loader->autorelease();
    return loader;
}

// The layout reader gets its row here. create returns it autoreleased, or null when init fails, so
// whoever keeps the row has to retain it.
marmot::MMNode* VIPShopCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return VIPShopCell::create();
}
