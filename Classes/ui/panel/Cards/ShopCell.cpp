/*
 * Drives one item row of the shop, from layout loading to tap. The layout reader binds child nodes
 * by name and resolves the two menu callbacks, onNodeLoaded then puts in the starting texts, and
 * setData fills the row from an item with the shoprows helpers. The item kept in m_pItem is what
 * both buttons pass to the parent panel, so setData and setParentPanel must both have run before a
 * tap has any effect.
 */
#include "Classes/ui/panel/Cards/ShopCell.h"

#include <cstring>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/object/Item.h"
#include "Classes/ui/panel/Cards/ShopRows.h"
#include "Classes/ui/panel/GameLimit.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "Classes/framework/Singleton.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"

// Drops the row's hold on the bound nodes and on the kept item. MM_SAFE_RELEASE skips null, so
// members the layout never supplied do no harm. m_pParentPanel is absent on purpose: the row holds
// no reference to it, so the panel has to outlive any tap on the row.
ShopCell::~ShopCell()
{
    MM_SAFE_RELEASE(m_pTitleLabel);
    MM_SAFE_RELEASE(m_pExplainLabel);
    MM_SAFE_RELEASE(m_pIcon);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_lDollar);
    MM_SAFE_RELEASE(m_sCountBG);
    MM_SAFE_RELEASE(m_lCountLabel);
    MM_SAFE_RELEASE(m_sGoldSprite);
    MM_SAFE_RELEASE(m_sIconbBtn);
    MM_SAFE_RELEASE(m_sRightBtnFont);
    MM_SAFE_RELEASE(m_pPriceBg);
    MM_SAFE_RELEASE(m_pItem);
}

// Hands back an autoreleased cell, so a caller that wants to keep it must retain it or add it to a
// parent. A cell whose init fails is deleted directly, as it is not in the autorelease pool yet.
ShopCell* ShopCell::create()
{
    auto* cell = new ShopCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool ShopCell::init()
{
    return TableCell::init();
}

// The strings must match the member names stored in the layout exactly. False reports a name or
// target that is not this row's; a new bound node needs a branch here and a release in the
// destructor.
bool ShopCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pTitleLabel") bindLayoutMember(m_pTitleLabel, node, name);
    else if (member == "m_pExplainLabel") bindLayoutMember(m_pExplainLabel, node, name);
    else if (member == "m_pIcon") bindLayoutMember(m_pIcon, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_lDollar") bindLayoutMember(m_lDollar, node, name);
    else if (member == "m_sCountBG") bindLayoutMember(m_sCountBG, node, name);
    else if (member == "m_lCountLabel") bindLayoutMember(m_lCountLabel, node, name);
    else if (member == "m_sGoldSprite") bindLayoutMember(m_sGoldSprite, node, name);
    else if (member == "m_sIconbBtn") bindLayoutMember(m_sIconbBtn, node, name);
    else if (member == "m_sRightBtnFont") bindLayoutMember(m_sRightBtnFont, node, name);
    else if (member == "m_pPriceBg") bindLayoutMember(m_pPriceBg, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler ShopCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackRightBtn") == 0) return menu_selector(ShopCell::callBackRightBtn);
    if (std::strcmp(name, "callBackIcon") == 0) return menu_selector(ShopCell::callBackIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler ShopCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Runs once the nodes are bound, hence the null checks for those a layout leaves out. The single
// space only holds the price label's place until setData writes a price.
void ShopCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_sRightBtnFont) m_sRightBtnFont->setString("购买");
    if (m_lDollar) m_lDollar->setString(" ");
}

void ShopCell::setData(marmot::MMObject* object)
{
    auto* item = dynamic_cast<sClient::Item*>(object);
    if (item == nullptr) return;
    // Kept before the inOffer test, so m_pItem changes even when the display does not.
    keepRecord(m_pItem, item);
    if (item->inOffer) {
        // A table fault: the row keeps what it showed, its buttons act on the new item.
        Singleton<MessageBoxManager>::getInstance()->setMsg("道具里不应该有vip礼包", 0, nullptr, true, false);
        return;
    }
    // With an owned stack, m_pItem moves on to that stack, while the icon, texts and price below
    // still come from the item passed in.
    if (sClient::Item* owned = shoprows::showOwned(item, m_sCountBG, m_lCountLabel)) keepRecord(m_pItem, owned);
    shoprows::showIcon(item, m_sIconbBtn, m_pIcon);
    if (m_pTitleLabel) m_pTitleLabel->setString(item->name.c_str());
    if (m_pExplainLabel) m_pExplainLabel->setString(item->description.c_str());
    shoprows::showPrice(item->dollar, item->price, m_lDollar, m_sGoldSprite, m_pPriceBg);
}

void ShopCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

// Code 0 tells the panel to buy, code 2 in callBackIcon to show the detail. The two goods checked
// against GameLimit are recognised by their displayed names, so renaming them in the item table
// bypasses the check; isLimit answers false for every kind, so both reach the panel.
void ShopCell::callBackRightBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pItem == nullptr || m_pParentPanel == nullptr) return;
    if (m_pItem->name == "黄金宝箱" && GameLimit::getInstance()->isLimit(LimitType_BuyTreasure, true)) return;
    if (m_pItem->name == "黄金钥匙" && GameLimit::getInstance()->isLimit(LimitType_BuyKey, true)) return;
    m_pParentPanel->callbackFromSubUI(0, m_pItem);
}

void ShopCell::callBackIcon(marmot::MMObject*)
{
    if (isConditionTrue() || m_pItem == nullptr || m_pParentPanel == nullptr) return;
    m_pParentPanel->callbackFromSubUI(2, m_pItem);
}

ShopCellLoader* ShopCellLoader::loader()
{
    auto* made = new ShopCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* ShopCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ShopCell::create();
}
