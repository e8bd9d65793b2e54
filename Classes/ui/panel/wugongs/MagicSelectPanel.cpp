/*
 * Lets the player pick a magic item for one companion slot and draws the rows he picks from. The
 * panel fills and numbers its list, and each row reads its item's number when tapped and hands it
 * back to the panel, which marks the item, remembers its instance id and redraws the rows.
 * Confirming works from that id, so reordering or refilling the list does not change what is sent.
 * The slot and companion must be set before the list can show anything, since that step also
 * creates the table.
 */
#include "Classes/ui/panel/wugongs/MagicSelectPanel.h"

#include <cstring>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/object/MagicWeapon.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

// ---------------------------------------------------------------- MagicSelectPanel

MagicSelectPanel::~MagicSelectPanel()
{
    // Besides its list reference the panel drops one cached texture by file name; the table view
    // is a child node and needs no release here.
    marmot::MMLog("MagicSelectPanel进入析构");
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/touming.png");
    MM_SAFE_RELEASE(m_pList);
}

// The returned panel is autoreleased, so the caller must add it to a parent or retain it to keep
// it. A failed init gives null and leaves nothing allocated.
MagicSelectPanel* MagicSelectPanel::create()
{
    auto* panel = new MagicSelectPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool MagicSelectPanel::init()
{
    if (!MMPanel::init()) return false;
    m_hasSelection = false;
    setPanelType(PanelType_MagicChoice);
    // The head is optional: without one the panel still opens, just without its title.
    if (ListHeadLayer* head = getListHead()) head->setOneNodeInfo("更换法宝");
    ItemScreens::addChoiceButtons(this, menu_selector(MagicSelectPanel::makeSureChange),
                                  menu_selector(MagicSelectPanel::cancelChange), "取消", 3);
    return true;
}

void MagicSelectPanel::onEnter()
{
    MMPanel::onEnter();
    ItemScreens::showBottomMenu(false);
    // Registered only while the panel is on stage and paired with the removal in onExit. The
    // centre does not retain its observers, so a registration left behind would call into a
    // deleted panel.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(MagicSelectPanel::updateList), "UIUpdateMagic", nullptr);
}

void MagicSelectPanel::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIUpdateMagic");
    ItemScreens::showBottomMenu(true);
    MMPanel::onExit();
}

// Refills the list after the player's magic items change. The chosen id and the scroll offset are
// saved first, because the refill unmarks every item and reloads the table.
void MagicSelectPanel::updateList(marmot::MMObject*)
{
    if (m_pTableView == nullptr) return;
    const std::string chosen = m_hasSelection ? m_selectedId : std::string();
    // The offset can only be read once the inner table exists; before the first load there is no
    // position to keep.
    const bool shown = m_pTableView->getTableView() != nullptr;
    const marmot::MMPoint offset = shown ? m_pTableView->getContentOffSet() : marmot::MMPoint();
    setNpcID(m_companionId, m_slot);
    m_hasSelection = false;
    m_selectedId.clear();
    const int index = ItemScreens::indexOfSelectable(m_pList, chosen);
    // The item may now stand at another index, so it is searched by id and selected again through
    // the same path as a tap. If it is gone, the panel is left with no selection.
    if (index >= 0) callbackFromSubUI(index, nullptr);
    // Restored last, after both the refill and the renewed selection have reloaded the rows.
    if (shown) m_pTableView->setContentOffSet(offset);
}

// Rows report through callbackFromSubUI, so this hook has nothing to do.
void MagicSelectPanel::callbackFromChild(int, marmot::MMObject*) {}

// Stores the target and rebuilds the list for it. The first call also creates the table; later
// calls, such as those from updateList, reuse it. Without a player only the target is stored.
void MagicSelectPanel::setNpcID(const std::string& companionId, int slot)
{
    m_companionId = companionId;
    m_slot = slot;
    Person* me = ItemScreens::player("MagicSelectPanel");
    if (me == nullptr) return;
    // The item now in the slot is handed to the list query; it may be null when the slot is empty.
    MagicWeapon* current = me->getMagicByType(std::to_string(slot), companionId);
    keepRecord(m_pList, me->getUnEquipMagicList(1, current));
    marmot::MMLog("ary->count==%d", m_pList ? static_cast<int>(m_pList->count()) : 0);
    for (unsigned int i = 0; m_pList && i < m_pList->count(); ++i) {
        if (auto* magic = dynamic_cast<MagicWeapon*>(m_pList->objectAtIndex(i))) {
            // The selected flag lives on the item itself, so a mark from an earlier visit would
            // show up again if it were not cleared here.
            magic->setSelected(false);
            // The number a row reports when tapped. It must equal the item's position in m_pList,
            // because callbackFromSubUI uses it as an index.
            magic->setSelectIndex(static_cast<int>(i));
        }
    }
    if (m_pTableView == nullptr) {
        m_pTableView = MMTableViewLayer::create();
        addChild(m_pTableView);
        m_pTableView->setTouchPriority(-129);
        // The position is minus half the view size (640 / 2 = 320, 740 / 2 = 370), so the table
        // spans both sides of the panel's origin evenly.
        m_pTableView->setTablePar(marmot::MMSize(640, 740), marmot::MMPoint(-320, -370), marmot::MMSize(640, 150),
                                  CellType_MagicTeamCell, false);
    }
    m_pTableView->reload(m_pList, CellType_MagicTeamCell, true);
    m_pTableView->setInitContenOffSetMax(false);
}

void MagicSelectPanel::reloadInPlace()
{
    ItemScreens::reloadKeepingOffset(m_pTableView, m_pList, CellType_MagicTeamCell, PanelType_MagicChoice);
}

// Selects the item at a list position. markSelection also writes its id to m_selectedId, which is
// what confirming and refilling rely on.
void MagicSelectPanel::callbackFromSubUI(int index, marmot::MMObject*)
{
    if (m_pList == nullptr || m_pTableView == nullptr) return;
    m_hasSelection = true;
    m_selectedIndex = index;
    ItemScreens::markSelection(m_pList, index, &m_selectedId);
    reloadInPlace();
}

void MagicSelectPanel::sortCallBack(marmot::MMNode*, void*)
{
    if (m_pList == nullptr || m_pTableView == nullptr) return;
    m_pList->reverseObjects();
    // Renumbering must follow the reversal, or a tap would select the mirrored item: of three
    // items the last moves to position 0 but would still report 2. The selection itself survives,
    // as it is kept by id and by the flag on the item.
    for (unsigned int i = 0; i < m_pList->count(); ++i) {
        if (auto* magic = dynamic_cast<MagicWeapon*>(m_pList->objectAtIndex(i))) magic->setSelectIndex(static_cast<int>(i));
    }
    reloadInPlace();
}

void MagicSelectPanel::makeSureChange(marmot::MMObject*)
{
    marmot::MMLog("选择一个法宝装上啦!");
    // Confirming with nothing chosen, or with an empty list, acts like the cancel button.
    if (!m_hasSelection || m_pList == nullptr || m_pList->count() == 0) {
        cancelChange();
        return;
    }
    Person* me = ItemScreens::player("MagicSelectPanel");
    // Looked up afresh by id, so no pointer to an item is held between tap and confirmation. If
    // the player no longer has it, nothing is sent and the panel stays open.
    MagicWeapon* magic = me ? me->getMagicByID(m_selectedId) : nullptr;
    if (magic == nullptr) return;
    // Compares by kind id, not instance id: a second item of a kind the companion already carries
    // is refused with a toast, and the panel stays open for another choice.
    if (me->getMagicByMagicType(magic->id, m_companionId, std::to_string(m_slot))) {
        ItemScreens::toast("身上已经有同类法宝");
        return;
    }
    // The slot goes last, as in "EquipMagic 12 345 2" for companion 12, item 345 and slot 2. The
    // panel does not close itself here.
    GameManager::shareManager()->sendMessage(
        "EquipMagic " + m_companionId + " " + magic->instanceId + " " + std::to_string(m_slot), false);
}

// Going back is left to the host page; if the parent is not a HelpPage, nothing happens.
void MagicSelectPanel::cancelChange(marmot::MMObject*)
{
    if (auto* host = dynamic_cast<HelpPage*>(getParent())) host->backToPanel(nullptr);
}

// ---------------------------------------------------------------- MagicTeamCell

MagicTeamCell::~MagicTeamCell()
{
    // Every node bound in onAssignCCBMemberVariable is released here, so a new layout member needs
    // a line in both places. m_pPanel is a plain back pointer that the row never owns.
    marmot::MMLog("MagicTeamCell进入析构");
    MM_SAFE_RELEASE(pic);
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(eclass);
    MM_SAFE_RELEASE(lv);
    MM_SAFE_RELEASE(attType);
    MM_SAFE_RELEASE(m1);
    for (int i = 0; i < 3; ++i) {
        MM_SAFE_RELEASE(s[i]);
        MM_SAFE_RELEASE(v[i]);
    }
    MM_SAFE_RELEASE(person);
    MM_SAFE_RELEASE(m_pSubLayer);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pSelectedBtn);
    MM_SAFE_RELEASE(m_sSelectSprite);
    MM_SAFE_RELEASE(equipToExplain);
    MM_SAFE_RELEASE(m_pMagic);
}

MagicTeamCell* MagicTeamCell::create()
{
    auto* cell = new MagicTeamCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool MagicTeamCell::init()
{
    return true;
}

// Binds layout nodes by their names in the layout file, so these strings must match it. The
// numbered names start at one and the arrays at zero: "s1" goes to s[0] and "v3" to v[2].
// Returning false reports the name as not handled.
bool MagicTeamCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "pic") bindLayoutMember(pic, node, member);
    else if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "eclass") bindLayoutMember(eclass, node, member);
    else if (key == "lv") bindLayoutMember(lv, node, member);
    else if (key == "attType") bindLayoutMember(attType, node, member);
    else if (key == "m1") bindLayoutMember(m1, node, member);
    else if (key == "s1") bindLayoutMember(s[0], node, member);
    else if (key == "s2") bindLayoutMember(s[1], node, member);
    else if (key == "s3") bindLayoutMember(s[2], node, member);
    else if (key == "v1") bindLayoutMember(v[0], node, member);
    else if (key == "v2") bindLayoutMember(v[1], node, member);
    else if (key == "v3") bindLayoutMember(v[2], node, member);
    else if (key == "person") bindLayoutMember(person, node, member);
    else if (key == "m_pSubLayer") bindLayoutMember(m_pSubLayer, node, member);
    else if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "m_pSelectedBtn") bindLayoutMember(m_pSelectedBtn, node, member);
    else if (key == "m_sSelectSprite") bindLayoutMember(m_sSelectSprite, node, member);
    else if (key == "equipToExplain") bindLayoutMember(equipToExplain, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler MagicTeamCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* selector)
{
    if (target != this || selector == nullptr) return nullptr;
    if (std::strcmp(selector, "callBackSelected") == 0) return menu_selector(MagicTeamCell::callBackSelected);
    if (std::strcmp(selector, "showInfo") == 0) return menu_selector(MagicTeamCell::showInfo);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler MagicTeamCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

// Puts the row in a neutral state until setData fills it: no stats, no carrier, level 1. The null
// checks let a layout leave out any of these nodes.
void MagicTeamCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    for (int i = 0; i < 3; ++i) {
        if (v[i]) {
            v[i]->setString(" ");
            v[i]->setVisible(false);
        }
        if (s[i]) s[i]->setVisible(false);
    }
    if (lv) lv->setString("Lv.1");
    if (person) person->setVisible(false);
    if (equipToExplain) equipToExplain->setVisible(false);
}

void MagicTeamCell::setParentPanel(MMPanel* panel)
{
    m_pPanel = panel;
}

void MagicTeamCell::setMenuTouchPriority(int priority)
{
    ItemScreens::setMenusPriority(this, priority);
}

bool MagicTeamCell::showsSelection() const
{
    return m_sSelectSprite && m_sSelectSprite->getChildByTag(ItemScreens::kSelectionMarkTag) != nullptr;
}

// Counts the stat icons currently visible, from 0 to 3.
int MagicTeamCell::statRowsShown() const
{
    int shown = 0;
    for (marmot::MMSprite* icon : s) shown += icon && icon->isVisible() ? 1 : 0;
    return shown;
}

// Fills the row from a magic item; any other object leaves the row as it was. Rows can be filled
// again, so each optional part is set both when shown and when hidden.
void MagicTeamCell::setData(marmot::MMObject* entry)
{
    auto* magic = dynamic_cast<MagicWeapon*>(entry);
    if (magic == nullptr) return;
    keepRecord(m_pMagic, magic);
    ItemScreens::showSelectionMark(m_sSelectSprite, magic->getSelected());
    if (name) name->setString(magic->name.c_str());
    if (lv) lv->setString(UIHelper::levelText(magic->level).c_str());
    if (!ItemScreens::showFrame(pic, UIHelper::getCodeByType(1, magic->code, "image/element/character/renwu/"))) {
        ItemScreens::showFrame(pic, "magic012_b.png");
    }
    ItemScreens::showFrame(attType, UIHelper::getScopeName(magic->affectScope));
    ItemScreens::showMagicLine(
        magic, m1, pic, eclass, s, v, [](marmot::MMLabelTTF* value, const ItemScreens::MagicStat& stat, size_t slot) {
            // The digits are child nodes of the label, so the old ones must go first or the new
            // number would be drawn over them.
            value->removeAllChildrenWithCleanup(true);
            marmot::MMNode* number = nullptr;
            if (stat.kind == 0) number = UIHelper::getNewNumWithP(stat.value, 2, 0);
            else if (stat.kind == 1) number = UIHelper::getNewNumWithP(stat.value, 2, slot == 1 ? -5 : 0);
            else number = UIHelper::getNewNum(stat.value, 2, 0, 0, false);
            if (number) value->addChild(number);
        });
    UIHelper::runLiuGuangPic(pic, magic->quality == "5" || magic->id == Person::getNPCKarmaTypeId());

    Person* me = ItemScreens::player("MagicTeamCell");
    // Finds the companion wearing the item; null when the player or the wearer is not found.
    NPC* carrier = me ? me->getNpcByID(magic->equiptorid) : nullptr;
    if (person) {
        person->setString(carrier ? carrier->name.c_str() : "");
        person->setVisible(carrier != nullptr);
    }
    if (equipToExplain) equipToExplain->setVisible(carrier != nullptr);
    // Without a carrier line the remaining contents move down by 20.
    if (m_pSubLayer) m_pSubLayer->setPosition(carrier ? marmot::MMPoint(0, 0) : marmot::MMPoint(0, -20));
}

void MagicTeamCell::showInfo(marmot::MMObject*)
{
    if (isConditionTrue() || m_pMagic == nullptr) return;
    ItemScreens::openMagicInfo(m_pMagic);
}

void MagicTeamCell::callBackSelected(marmot::MMObject*)
{
    if (isConditionTrue() || m_pMagic == nullptr) return;
    marmot::MMLog("按下l了MagicTeamCell,index==%d,name==%s", m_pMagic->getSelectIndex(), m_pMagic->name.c_str());
    // The number is read at the moment of the tap, so it follows any renumbering since the row was
    // filled.
    if (m_pPanel) m_pPanel->callbackFromSubUI(m_pMagic->getSelectIndex(), nullptr);
}

MagicTeamCellLoader* MagicTeamCellLoader::loader()
{
    auto* loader = new MagicTeamCellLoader();
    loader->autorelease();
    return loader;
}

// Makes the layout's root node a MagicTeamCell, so the binding hooks above are the ones the layout
// reader calls.
marmot::MMNode* MagicTeamCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return MagicTeamCell::create();
}
