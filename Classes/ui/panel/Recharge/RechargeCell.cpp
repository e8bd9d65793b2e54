/*
 * Draws one top-up good as a table row. The layout reader creates the cell through its loader and
 * binds the labels and sprites, onNodeLoaded sets the fixed texts and colours, and setData then
 * fills in the figures each time the row is given a good. Touch priorities come from
 * setMenuTouchPriority, which places the row just ahead of its own menu.
 */
#include "Classes/ui/panel/Recharge/RechargeCell.h"

#include <algorithm>
#include <cstring>

#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/object/RechargeData.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

RechargeCell::~RechargeCell()
{
    // Drops the bound layout nodes and, last, the record kept by setData.
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pIconBtn);
    MM_SAFE_RELEASE(m_sIcon);
    MM_SAFE_RELEASE(m_sFirstRecharge);
    MM_SAFE_RELEASE(diamondLabel);
    MM_SAFE_RELEASE(diamondExLabel);
    MM_SAFE_RELEASE(rmbFlipLabel);
    MM_SAFE_RELEASE(m_pBtnFont);
    MM_SAFE_RELEASE(priceNode);
    MM_SAFE_RELEASE(m_pRow);
}

RechargeCell* RechargeCell::create()
{
    auto* cell = new RechargeCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool RechargeCell::init()
{
    return TableCell::init();
}

void RechargeCell::registerWithTouchDispatcher()
{
    // The final false keeps the row from swallowing touches, so its menu and other delegates still
    // receive them. m_touchPriority is read here; a later change to it does not by itself move an
    // existing registration.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority, false);
}

// Each name the layout may use maps to the member of the same name; false leaves any other name to
// the reader.
bool RechargeCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pIconBtn") bindLayoutMember(m_pIconBtn, node, name);
    else if (member == "m_sIcon") bindLayoutMember(m_sIcon, node, name);
    else if (member == "m_sFirstRecharge") bindLayoutMember(m_sFirstRecharge, node, name);
    else if (member == "diamondLabel") bindLayoutMember(diamondLabel, node, name);
    else if (member == "diamondExLabel") bindLayoutMember(diamondExLabel, node, name);
    else if (member == "rmbFlipLabel") bindLayoutMember(rmbFlipLabel, node, name);
    else if (member == "m_pBtnFont") bindLayoutMember(m_pBtnFont, node, name);
    else if (member == "priceNode") bindLayoutMember(priceNode, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler RechargeCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onIconClick") == 0) return menu_selector(RechargeCell::onIconClick);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler RechargeCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void RechargeCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Holds until setMenuTouchPriority supplies the value that belongs to the table.
    if (m_pMenu) m_pMenu->setTouchPriority(-2059);
    if (m_pBtnFont) m_pBtnFont->setString(WordController::GetInstance()->GetWordByKey("Recharge"));
    if (rmbFlipLabel) {
        rmbFlipLabel->setColor(marmot::mmc3(253, 245, 177));
        rmbFlipLabel->enableStroke(marmot::mmc3(68, 42, 19), 3, true);
    }
}

// An object of another type, or null, leaves the row showing what it showed before.
void RechargeCell::setData(marmot::MMObject* object)
{
    auto* row = dynamic_cast<RechargeData*>(object);
    if (row == nullptr) return;
    // Keeps the record for getRow and for the release in the destructor, so it outlives this call.
    keepRecord(m_pRow, row);
    // Both figures are cut to whole numbers by the cast, since the formats below take integers. A
    // price of 6 reads "6元".
    const int price = static_cast<int>(UIHelper::shownFigure(row->price));
    const int ingots = static_cast<int>(UIHelper::shownFigure(row->dollar));
    if (rmbFlipLabel) rmbFlipLabel->setString(WordFormat::format("%d元", {price}).c_str());
    if (diamondLabel) diamondLabel->setString(UIHelper::shownFigure(std::to_string(ingots)).c_str());
    if (m_sFirstRecharge) m_sFirstRecharge->setVisible(row->firsttopup);
    if (diamondExLabel) {
        // Set on every call and not only when true, because a cell given a second good would
        // otherwise keep the first one's bonus showing.
        diamondExLabel->setVisible(row->firsttopup);
        if (row->firsttopup) {
            // The bonus text is a word-table format that receives the same ingot figure as the
            // main label.
            const std::string text = WordController::GetInstance()->GetWordByKey("FirstRecharge");
            diamondExLabel->setString(WordFormat::format(text.c_str(), {ingots}).c_str());
        }
    }
    // Eight icons: the eighth stands for every good from the eighth on.
    const int icon = std::clamp(row->index, 0, 7) + 1;
    ItemScreens::showFrame(m_sIcon, "ic_chongzhi_00" + std::to_string(icon) + ".png");
}

void RechargeCell::setMenuTouchPriority(int priority)
{
    // The row notes where a touch began before its menu takes the touch.
    m_touchPriority = priority + 1;
    if (m_pMenu) m_pMenu->setTouchPriority(priority + 2);
}

void RechargeCell::onIconClick(marmot::MMObject*) {}

RechargeCellLoader* RechargeCellLoader::loader()
{
    auto* made = new RechargeCellLoader();
    made->autorelease();
    return made;
}

// Makes the layout's root a RechargeCell; create() returns it autoreleased, or null when init
// fails.
marmot::MMNode* RechargeCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return RechargeCell::create();
}
