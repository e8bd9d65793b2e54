/*
 * Fills one shop row from a sale entry and hands taps on its two buttons to the shop. The loader
 * creates the row for the layout reader, which binds nodes and callbacks by the names in the
 * layout, and onNodeLoaded then sets the fixed texts. A row needs both setData and setParentPanel
 * before its buttons do anything, in either order, since each callback tests both pointers at the
 * moment of the tap.
 */
#include "Classes/ui/panel/Cards/SaleItemCell.h"
#include "Classes/framework/utils/UIHelper.h"

#include <cstring>

#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/object/SaleItemData.h"
#include "Classes/ui/panel/Cards/CardsPanel.h"
#include "Classes/ui/panel/Cards/ShopRows.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"

// Gives up the row's reference on each bound node and on the entry. m_pParentPanel is missing from
// the list because it is only borrowed, so the shop has to outlive any tap on the row.
SaleItemCell::~SaleItemCell()
{
    MM_SAFE_RELEASE(m_pTitleLabel);
    MM_SAFE_RELEASE(m_pExplainLabel);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pRightBtn);
    MM_SAFE_RELEASE(m_sIconBtn);
    MM_SAFE_RELEASE(m_pIcon);
    MM_SAFE_RELEASE(m_sCountBG);
    MM_SAFE_RELEASE(m_lCountLabel);
    MM_SAFE_RELEASE(m_lSaleCount);
    MM_SAFE_RELEASE(m_sRightBtnFont);
    MM_SAFE_RELEASE(m_pPriceBg);
    MM_SAFE_RELEASE(m_lDollar);
    MM_SAFE_RELEASE(m_sGoldSprite);
    MM_SAFE_RELEASE(m_pItem);
}

SaleItemCell* SaleItemCell::create()
{
    auto* cell = new SaleItemCell();
    // On failure the object has not reached the autorelease pool yet, so a plain delete is the
    // right end for it. On success the caller must add the row to a parent or retain it before the
    // pool drains.
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

void SaleItemCell::onEnter()
{
    TableCell::onEnter();
}

void SaleItemCell::onExit()
{
    TableCell::onExit();
}

// Matches by the exact member name used in the layout; a renamed member must change in the layout,
// in this chain and in the destructor. Returning false tells the reader that the row did not take
// the node.
bool SaleItemCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pTitleLabel") bindLayoutMember(m_pTitleLabel, node, name);
    else if (member == "m_pExplainLabel") bindLayoutMember(m_pExplainLabel, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pRightBtn") bindLayoutMember(m_pRightBtn, node, name);
    else if (member == "m_sIconBtn") bindLayoutMember(m_sIconBtn, node, name);
    else if (member == "m_pIcon") bindLayoutMember(m_pIcon, node, name);
    else if (member == "m_sCountBG") bindLayoutMember(m_sCountBG, node, name);
    else if (member == "m_lCountLabel") bindLayoutMember(m_lCountLabel, node, name);
    else if (member == "m_lSaleCount") bindLayoutMember(m_lSaleCount, node, name);
    else if (member == "m_sRightBtnFont") bindLayoutMember(m_sRightBtnFont, node, name);
    else if (member == "m_pPriceBg") bindLayoutMember(m_pPriceBg, node, name);
    else if (member == "m_lDollar") bindLayoutMember(m_lDollar, node, name);
    else if (member == "m_sGoldSprite") bindLayoutMember(m_sGoldSprite, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler SaleItemCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackRightBtn") == 0) return menu_selector(SaleItemCell::callBackRightBtn);
    if (std::strcmp(name, "callBackIcon") == 0) return menu_selector(SaleItemCell::callBackIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler SaleItemCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// The single spaces blank the layout's sample price and count until setData writes real ones. Each
// node is tested because a layout may lack it.
void SaleItemCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    if (m_sRightBtnFont) m_sRightBtnFont->setString("购买");
    if (m_lDollar) m_lDollar->setString(" ");
    if (m_lSaleCount) m_lSaleCount->setString(" ");
    if (m_pPriceBg) m_pPriceBg->setAnchorPoint(marmot::MMPoint(0, 0));
}

void SaleItemCell::setData(marmot::MMObject* object)
{
    auto* entry = dynamic_cast<sClient::SaleItemData*>(object);
    // An object of another type, or null, leaves the row as it was: the earlier entry stays on
    // show and stays the one the buttons act on.
    if (entry == nullptr) return;
    keepRecord(m_pItem, entry);
    shoprows::showOwned(entry, m_sCountBG, m_lCountLabel);
    shoprows::showIcon(entry, m_sIconBtn, m_pIcon);
    if (m_pTitleLabel) m_pTitleLabel->setString(entry->name.c_str());
    if (m_pExplainLabel) m_pExplainLabel->setString(entry->description.c_str());
    shoprows::showPrice(entry->saleDollar, entry->saleCoin, m_lDollar, m_sGoldSprite, m_pPriceBg);
    if (m_lSaleCount) m_lSaleCount->setString(UIHelper::shownFigure(entry->saleremainingCount).c_str());
}

void SaleItemCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = dynamic_cast<CardsPanel*>(panel);
}

void SaleItemCell::callBackRightBtn(marmot::MMObject*)
{
    // Nothing reaches the shop while isConditionTrue() holds, or before both an entry and a shop
    // are set.
    if (isConditionTrue() || m_pItem == nullptr || m_pParentPanel == nullptr) return;
    m_pParentPanel->buySaleItemInfo(m_pItem);
}

void SaleItemCell::callBackIcon(marmot::MMObject*)
{
    if (isConditionTrue() || m_pItem == nullptr || m_pParentPanel == nullptr) return;
    m_pParentPanel->callbackFromSubUI(2, m_pItem);
}

SaleItemCellLoader* SaleItemCellLoader::loader()
{
    auto* made = new SaleItemCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* SaleItemCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return SaleItemCell::create();
}
