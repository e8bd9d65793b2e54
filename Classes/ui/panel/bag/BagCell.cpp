/*
 * Fills one bag row from an item and turns taps on it into actions. Loading the layout binds the
 * nodes first; setData then keeps the item, writes its texts and icon and lets setBtn decide
 * whether the action button shows. Both tap handlers work from that kept item. Opening the detail
 * and jumping to another panel are reported to the parent panel, while using, opening and renaming
 * go through the item actions or a notification.
 */
#include "Classes/ui/panel/bag/BagCell.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/Item.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/bag/ItemActions.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

// The bag's row actions reported to the panel.
enum { kJump = 1, kDetail = 2 };

}  // namespace

BagCell::~BagCell()
{
    // The bound nodes and the kept item give back their references here; m_pParentPanel is left
    // out because setParentPanel stores it without taking one.
    MM_SAFE_RELEASE(m_pic);
    MM_SAFE_RELEASE(m_nameLabel);
    MM_SAFE_RELEASE(m_desLabel);
    MM_SAFE_RELEASE(m_numLabel);
    MM_SAFE_RELEASE(m_funMenu);
    MM_SAFE_RELEASE(m_iconBG);
    MM_SAFE_RELEASE(m_useNode);
    MM_SAFE_RELEASE(btnFont);
    MM_SAFE_RELEASE(m_pItem);
}

BagCell* BagCell::create()
{
    auto* cell = new BagCell();
    // A row whose init fails has not been handed to the autorelease pool yet, so it is deleted
    // directly.
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool BagCell::init()
{
    return TableCell::init();
}

void BagCell::onEnter()
{
    TableCell::onEnter();
}

void BagCell::onExit()
{
    TableCell::onExit();
}

bool BagCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // Names meant for another target are refused, and so is a name outside the list below. The
    // layout's names differ from the fields: "pic" ends up in m_pic and "fun" in m_funMenu.
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "pic") bindLayoutMember(m_pic, node, "m_pic");
    else if (member == "name") bindLayoutMember(m_nameLabel, node, "m_nameLabel");
    else if (member == "des") bindLayoutMember(m_desLabel, node, "m_desLabel");
    else if (member == "num") bindLayoutMember(m_numLabel, node, "m_numLabel");
    else if (member == "fun") bindLayoutMember(m_funMenu, node, "m_funMenu");
    else if (member == "m_sIconBG") bindLayoutMember(m_iconBG, node, "m_iconBG");
    else if (member == "useNode") bindLayoutMember(m_useNode, node, "m_useNode");
    else if (member == "btnFont") bindLayoutMember(btnFont, node, "btnFont");
    else return false;
    return true;
}

marmot::SEL_MenuHandler BagCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackIconBtn") == 0) return menu_selector(BagCell::callBackIconBtn);
    if (std::strcmp(name, "onUse") == 0) return menu_selector(BagCell::onUse);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler BagCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void BagCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // This caption only stands until setData runs, when setBtn replaces it or hides the label.
    if (btnFont) btnFont->setString("开启");
}

void BagCell::setData(marmot::MMObject* object)
{
    // The cast also yields null for a null object, so a wrong or missing record leaves the row as
    // it was.
    auto* item = dynamic_cast<sClient::Item*>(object);
    if (item == nullptr) return;
    // The icon frames live in a shared sheet: the row loads no texture of its
    // own, so it has none to drop from the cache when it changes items.
    keepRecord(m_pItem, item);
    if (m_nameLabel) m_nameLabel->setString(item->name.c_str());
    if (m_numLabel) m_numLabel->setString(UIHelper::shownFigure(item->count).c_str());
    if (m_desLabel) m_desLabel->setString(item->description.c_str());
    if (m_pic) {
        const std::string frame = UIHelper::getCodeByType(1, item->code, "image/element/character/renwu/");
        if (auto* sprite = marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str())) {
            m_pic->setDisplayFrame(sprite);
        }
    }
    // A stack the server counts at 0 or less is shown but offers no use.
    setBtn(strtoi(item->count) > 0 ? item->operation : "0");
    UIHelper::setQualityBgFrame(item->quality, m_iconBG, m_pic);
}

void BagCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

void BagCell::setMenuTouchPriority(int priority)
{
    // A lower number is asked first for a touch: with a list priority of -129 the row's menus get
    // -130 and see the tap before the list does.
    if (m_funMenu) m_funMenu->setTouchPriority(priority - 1);
    if (m_useNode) {
        auto* children = m_useNode->getChildren();
        // A node without children may have no array at all, so the pointer is tested on each pass
        // before the count.
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (auto* menu = dynamic_cast<marmot::MMMenu*>(children->objectAtIndex(i))) menu->setTouchPriority(priority - 1);
        }
    }
}

void BagCell::setBtn(const std::string& operation)
{
    // Text that gives 0 or less hides the button without looking up a caption, which is how the
    // "0" from setData switches it off.
    const int code = strtoi(operation);
    // A code past the caption table shows no button.
    const bool shown = code > 0 && *itemactions::operationCaption(code) != '\0';
    if (m_useNode) m_useNode->setVisible(shown);
    if (btnFont) {
        btnFont->setVisible(shown);
        if (shown) btnFont->setString(itemactions::operationCaption(code));
    }
}

void BagCell::callBackIconBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pItem == nullptr || m_pParentPanel == nullptr) return;
    m_pParentPanel->callbackFromSubUI(kDetail, m_pItem);
}

void BagCell::onUse(marmot::MMObject*)
{
    if (isConditionTrue() || m_pItem == nullptr || strtoi(m_pItem->count) <= 0) return;
    // A stack the bag no longer holds (the list is reloading) is not acted on.
    Person* me = itemactions::player("BagCell");
    if (me == nullptr || me->getItemByID(m_pItem->instanceId) == nullptr) return;
    const int code = strtoi(m_pItem->operation);
    // The code must be positive even for a jump, so an item without an operation never leaves the
    // bag from here.
    if (code <= 0) return;
    // A target panel wins over the operation: an item with operation "2" and panelType "5" is
    // reported as a jump and is not used.
    if (strtoi(m_pItem->panelType) > 0) {
        if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(kJump, m_pItem);
        return;
    }
    // Only items without a target panel get here. Codes 1 and 3 both lead to the chest popup, and
    // a code without a case does nothing.
    switch (code) {
    case 1:
    case 3: openInBatchLogic(); break;
    case 2: useItemLogic(); break;
    case 4: changeNameLogic(); break;
    default: break;
    }
}

void BagCell::openInBatchLogic()
{
    itemactions::openChest(m_pItem);
}

void BagCell::useItemLogic()
{
    itemactions::useItem(m_pItem, itemactions::player("BagCell"));
}

void BagCell::changeNameLogic()
{
    // Nothing is sent to the server or taken from the stack here; the notification just asks for
    // the rename dialog.
    marmot::MMNotificationCenter::sharedNotificationCenter()->postNotification("UIShowChangeNameInfo");
}

BagCellLoader* BagCellLoader::loader()
{
    auto* loader = new BagCellLoader();
    // The loader is autoreleased, so a caller that wants to keep it has to retain it.
    loader->autorelease();
    return loader;
}

marmot::MMNode* BagCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return BagCell::create();
}
