/*
 * Shows one gift pack as a row of the shop and handles its purchase. The layout reader first binds
 * the nodes by name, then setData fills them from an item and showVIPIndex works out whether the
 * player's VIP level suffices. A press on the button uses that stored result, checks the price and
 * then sends the order. The shop panel, set separately, is needed for the top-up prompt and the
 * pack's contents; the row itself opens neither.
 */
#include "Classes/ui/panel/Cards/GiftsCell.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/UIHelper.h"

#include <cstdio>
#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/AnalyticsTracker.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/Cards/ShopRows.h"
#include "Classes/ui/panel/adventure/AdventurePages.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"

// Drops the references to the bound nodes and to the item kept by setData; a member added to the
// binding below needs its release here too.
GiftsCell::~GiftsCell()
{
    MM_SAFE_RELEASE(m_pTitle);
    MM_SAFE_RELEASE(m_pExplainLabel);
    MM_SAFE_RELEASE(m_pSpecialOffer);
    MM_SAFE_RELEASE(m_pIcon);
    MM_SAFE_RELEASE(m_pSpecialGold);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pBtn);
    MM_SAFE_RELEASE(m_sBtnFont);
    MM_SAFE_RELEASE(m_lVIPLvLabel);
    MM_SAFE_RELEASE(m_sIconbBtn);
    MM_SAFE_RELEASE(m_sDiscountSprite);
    MM_SAFE_RELEASE(m_pPriceBg);
    MM_SAFE_RELEASE(m_pItem);
}

GiftsCell* GiftsCell::create()
{
    auto* cell = new GiftsCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

// Until setData has judged the player's level, the pack counts as locked.
bool GiftsCell::init()
{
    m_bVipEnough = false;
    return TableCell::init();
}

// The names must match those in the layout file. Returning false tells the reader that the name
// was not taken here.
bool GiftsCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pTitle") bindLayoutMember(m_pTitle, node, name);
    else if (member == "m_pExplainLabel") bindLayoutMember(m_pExplainLabel, node, name);
    else if (member == "m_pSpecialOffer") bindLayoutMember(m_pSpecialOffer, node, name);
    else if (member == "m_pIcon") bindLayoutMember(m_pIcon, node, name);
    else if (member == "m_pSpecialGold") bindLayoutMember(m_pSpecialGold, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pBtn") bindLayoutMember(m_pBtn, node, name);
    else if (member == "m_sBtnFont") bindLayoutMember(m_sBtnFont, node, name);
    else if (member == "m_lVIPLvLabel") bindLayoutMember(m_lVIPLvLabel, node, name);
    else if (member == "m_sIconbBtn") bindLayoutMember(m_sIconbBtn, node, name);
    else if (member == "m_sDiscountSprite") bindLayoutMember(m_sDiscountSprite, node, name);
    else if (member == "m_pPriceBg") bindLayoutMember(m_pPriceBg, node, name);
    else return false;
    return true;
}

// Connects the layout's two menu actions: one buys the pack, the other shows what is in it.
marmot::SEL_MenuHandler GiftsCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(GiftsCell::callBackBtn);
    if (std::strcmp(name, "callBackIcon") == 0) return menu_selector(GiftsCell::callBackIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler GiftsCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Replaces the layout's sample texts before any item is known; the level label gets its real
// figure in showVIPIndex.
void GiftsCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_lVIPLvLabel) m_lVIPLvLabel->setString(" ");
    if (m_sBtnFont) m_sBtnFont->setString("购买");
}

// Takes an sClient::Item and ignores anything else, so the row then keeps its previous pack.
void GiftsCell::setData(marmot::MMObject* object)
{
    auto* item = dynamic_cast<sClient::Item*>(object);
    if (item == nullptr) return;
    // Must come before showVIPIndex, which reads the pack from m_pItem.
    keepRecord(m_pItem, item);
    if (item->inShop) {
        // A table fault: the row keeps what it showed, its buttons act on the new pack.
        Singleton<MessageBoxManager>::getInstance()->setMsg("礼包里面为神马有道具", 0, nullptr, true, false);
        return;
    }
    shoprows::showIcon(item, m_sIconbBtn, m_pIcon);
    showVIPIndex();
    if (m_pExplainLabel) m_pExplainLabel->setString(item->description.c_str());
    if (m_pSpecialOffer) m_pSpecialOffer->setString(UIHelper::shownFigure(item->dollar).c_str());
    shoprows::layoutPrice(m_pSpecialOffer, m_pSpecialGold, m_pPriceBg, false);
}

// Stores the required level less one, so that "below the player's level" means "reached". A level
// 3 pack gives 2: a VIP 3 player passes because 2 < 3, a VIP 2 player does not. Without a player
// the level counts as 0.
void GiftsCell::showVIPIndex()
{
    Person* me = PersonManager::shareManager()->getMe();
    const int vip = me ? strtoi(me->vip) : 0;
    m_iVipIndex = strtoi(m_pItem->vipLevel) - 1;
    if (m_lVIPLvLabel) m_lVIPLvLabel->setString(UIHelper::shownFigure(m_pItem->vipLevel).c_str());
    m_bVipEnough = m_iVipIndex < vip;
    adventure::setClaimLook(m_pBtn, m_bVipEnough);
    // Runs after the level text is set, because the title follows the label's new width: a label
    // at x 100 and 30 wide puts it at 135.
    if (m_pTitle && m_lVIPLvLabel) {
        m_pTitle->setPosition(marmot::MMPoint(
            m_lVIPLvLabel->getPositionX() + m_lVIPLvLabel->getContentSize().width + 5, 30));
    }
}

// A panel other than the shop leaves a null pointer, which both callbacks check before use. The
// row takes no reference to the panel.
void GiftsCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = dynamic_cast<CardsPanel*>(panel);
}

// The level is checked before the price, so a player who lacks both is told about the level first.
void GiftsCell::callBackBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pItem == nullptr) return;
    if (!m_bVipEnough) {
        char text[96];
        // Adds back the one taken off in showVIPIndex, so a level 3 pack names VIP3.
        std::snprintf(text, sizeof text, "升级到VIP%d级，可以购买此礼包", m_iVipIndex + 1);
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg(text);
        return;
    }
    Person* me = PersonManager::shareManager()->getMe();
    // Having exactly the price is enough. Without a player the balance counts as 0.
    if ((me ? strtoi(me->dollar) : 0) < strtoi(m_pItem->dollar)) {
        if (m_pParentPanel) m_pParentPanel->showRechargeCommand(0);
        return;
    }
    // Orders one piece of the pack. The row does not change here; the shop's lists are rebuilt
    // when the matching notifications arrive.
    GameManager::shareManager()->sendMessage("Buy " + m_pItem->id + " 1", false);
    AnalyticsTracker::getInstance()->setBuyItem(m_pItem->id, 1);
}

// Works whatever the player's VIP level, so a locked pack can still be looked into.
void GiftsCell::callBackIcon(marmot::MMObject*)
{
    if (isConditionTrue() || m_pItem == nullptr || m_pParentPanel == nullptr) return;
    m_pParentPanel->showVIPAwardInfo(m_pItem);
}

GiftsCellLoader* GiftsCellLoader::loader()
{
    auto* made = new GiftsCellLoader();
    made->autorelease();
    return made;
}

// Parent and reader are not needed, as the cell comes from its own create, which returns null if
// init fails.
marmot::MMNode* GiftsCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return GiftsCell::create();
}
