/*
 * Shows the pieces that can go into one of a companion's equipment slots and sends the player's
 * choice to the server. The opener calls setEquipType, which fetches the list, numbers the pieces
 * and fills a table of EquipTeamCell rows. A tap on a row's choose button travels back through
 * callbackFromSubUI as that number, which marks the piece and remembers its id. The mark and the
 * number live on the Equipe record, so rows and panel share them. makeSureChange turns the
 * remembered id into a command, and a "UIUpdateEquip" notification rebuilds the list while keeping
 * scroll position and choice.
 */
#include "Classes/ui/panel/equip/EquipChoicePanel.h"

#include <cstring>

#include "Classes/framework/PanelType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/object/Equipe.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "Classes/ui/panel/ListHeadLayer.h"
#include "Classes/ui/uiMain/HelpPage.h"
#include "extensions/GUI/MMControlExtension/MMScale9Sprite.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

// ---------------------------------------------------------------- EquipChoicePanel

EquipChoicePanel::~EquipChoicePanel()
{
    marmot::MMLog("EquipChoicePanel进入析构");
    // The list is owned by the panel: setEquipType stores an array it must release itself, whether
    // the player built it or an empty one was made. The table view is not released here, as it was
    // added as a child and the pointer is a plain one.
    MM_SAFE_RELEASE(m_pList);
    marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey("image/touming.png");
}

EquipChoicePanel* EquipChoicePanel::create()
{
    auto* panel = new EquipChoicePanel();
    // Until autorelease is called nobody else owns the panel, so a failed init can delete it
    // directly.
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool EquipChoicePanel::init()
{
    if (!MMPanel::init()) return false;
    setPanelType(PanelType_EquipChoice);
    // Without a list head the panel still works, just without its title.
    if (ListHeadLayer* head = getListHead()) head->setOneNodeInfo("更换装备");
    ItemScreens::addChoiceButtons(this, menu_selector(EquipChoicePanel::makeSureChange),
                                  menu_selector(EquipChoicePanel::cancelChange), "关闭", 0);
    return true;
}

void EquipChoicePanel::onEnter()
{
    MMPanel::onEnter();
    ItemScreens::showBottomMenu(false);
    // Registered on enter and removed on exit, so updateList runs only while the panel is in the
    // scene. A new observer here needs its matching removal in onExit.
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(EquipChoicePanel::updateList), "UIUpdateEquip", nullptr);
}

void EquipChoicePanel::onExit()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeObserver(this, "UIUpdateEquip");
    // Undoes the hiding done in onEnter; without it the screen that follows would be left without
    // its bottom menu.
    ItemScreens::showBottomMenu(true);
    MMPanel::onExit();
}

void EquipChoicePanel::updateList(marmot::MMObject*)
{
    // Slot type 0 means setEquipType has not run yet, so there is no query to repeat.
    if (m_pTableView == nullptr || m_slotType == 0) return;
    // The choice is copied out first, because the refill clears the selected flags on the records
    // and the members are reset below. The choice is then looked up again by id, since its index
    // may have changed: a piece at row 4 moves to row 3 when one above it is gone.
    const std::string chosen = m_hasSelection ? m_selectedId : std::string();
    const bool shown = m_pTableView->getTableView() != nullptr;
    // The offset can be read only once the inner table exists; until then a default point stands
    // in and is not applied afterwards.
    const marmot::MMPoint offset = shown ? m_pTableView->getContentOffSet() : marmot::MMPoint();
    setEquipType(m_slotType, m_companionId);
    m_hasSelection = false;
    m_selectedId.clear();
    const int index = ItemScreens::indexOfSelectable(m_pList, chosen);
    // Goes through the same path as a tap, so flag, index, id and row mark are set together. A
    // negative index means the piece is no longer listed, and the panel stays without a choice.
    if (index >= 0) callbackFromSubUI(index, nullptr);
    // Comes last because both the refill and the re-selection reload the table, and setEquipType
    // moves it to its starting position.
    if (shown) m_pTableView->setContentOffSet(offset);
}

void EquipChoicePanel::setEquipType(int slotType, const std::string& companionId)
{
    // updateList passes m_companionId itself as the argument; assigning a string to itself leaves
    // it unchanged.
    m_companionId = companionId;
    m_slotType = slotType;
    MM_SAFE_RELEASE(m_pList);
    Person* me = ItemScreens::player("EquipChoicePanel");
    if (me) {
        m_pList = me->getPropsByEquipType(slotType, true, 1, false, companionId, true);
    } else {
        // An empty array rather than null when there is no player, so the loop and the reload
        // below need no extra test.
        m_pList = new marmot::MMArray();
        m_pList->init();
    }
    for (unsigned int i = 0; i < m_pList->count(); ++i) {
        if (auto* piece = dynamic_cast<Equipe*>(m_pList->objectAtIndex(i))) {
            // The flag sits on the record and can outlive an earlier visit to the list, so it is
            // cleared before rows read it. The index written next is what a row reports when
            // tapped, so it must match the array order: the third piece carries 2.
            piece->setSelected(false);
            piece->setSelectIndex(static_cast<int>(i));
        }
    }
    // The table is created on the first call and reused by later ones, which only reload it.
    if (m_pTableView == nullptr) {
        m_pTableView = MMTableViewLayer::create();
        addChild(m_pTableView);
        m_pTableView->setTouchPriority(-129);
        // The position is minus half the size (640 / 2 = 320, 740 / 2 = 370), which centres the
        // table on the panel's origin. Change both together.
        m_pTableView->setTablePar(marmot::MMSize(640, 740), marmot::MMPoint(-320, -370), marmot::MMSize(640, 150),
                                  CellType_EquipTeamCell, false);
    }
    m_pTableView->reload(m_pList, CellType_EquipTeamCell, true);
    m_pTableView->setInitContenOffSetMax(false);
}

void EquipChoicePanel::callbackFromSubUI(int index, marmot::MMObject*)
{
    if (m_pList == nullptr || m_pTableView == nullptr) return;
    m_hasSelection = true;
    m_selectedIndex = index;
    // Also fills m_selectedId, which makeSureChange relies on rather than the index, as the index
    // is valid only for the present list.
    ItemScreens::markSelection(m_pList, index, &m_selectedId);
    ItemScreens::reloadKeepingOffset(m_pTableView, m_pList, CellType_EquipTeamCell, PanelType_EquipChoice);
}

void EquipChoicePanel::makeSureChange(marmot::MMObject*)
{
    marmot::MMLog("选择一个装备装上啦!");
    // Confirming without a choice, or with an empty list, acts like the close button.
    if (!m_hasSelection || m_pList == nullptr || m_pList->count() == 0) {
        cancelChange();
        return;
    }
    Person* me = ItemScreens::player("EquipChoicePanel");
    // The piece is fetched again from the player by id, so one that has left his holdings
    // meanwhile yields null and nothing is sent.
    Equipe* piece = me ? me->getEquipByID(m_selectedId) : nullptr;
    if (piece == nullptr) return;
    // For companion 12 and piece 345 the text is "Equip 12 345". The piece is named by instanceId,
    // which tells two pieces of the same kind apart.
    const std::string command = "Equip " + m_companionId + " " + piece->instanceId;
    marmot::MMLog("装备的名称为%s", piece->name.c_str());
    marmot::MMLog("msg==%s", command.c_str());
    GameManager::shareManager()->sendMessage(command, false);
}

void EquipChoicePanel::cancelChange(marmot::MMObject*)
{
    // Going back works only while the panel sits directly under a HelpPage; with another parent
    // the call does nothing.
    if (auto* host = dynamic_cast<HelpPage*>(getParent())) host->backToPanel(nullptr);
}

// ---------------------------------------------------------------- EquipTeamCell

EquipTeamCell::~EquipTeamCell()
{
    marmot::MMLog("EquipTeamCell进入析构");
    // Each node bound in onAssignCCBMemberVariable has its release here, so a new bound member
    // needs a line in both places. m_pPanel is a plain back pointer and is not released.
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(lv);
    MM_SAFE_RELEASE(pic);
    MM_SAFE_RELEASE(nClass);
    MM_SAFE_RELEASE(m_lTalentLabel);
    MM_SAFE_RELEASE(m_nTypes);
    MM_SAFE_RELEASE(person);
    MM_SAFE_RELEASE(value);
    MM_SAFE_RELEASE(m_sIconBG);
    MM_SAFE_RELEASE(m_pSubLayer);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pSelectedBtn);
    MM_SAFE_RELEASE(m_sSelectSprite);
    MM_SAFE_RELEASE(m_sTalentSprite);
    MM_SAFE_RELEASE(equipToExplain);
    MM_SAFE_RELEASE(m_sTalentBg);
    MM_SAFE_RELEASE(m_pPiece);
}

EquipTeamCell* EquipTeamCell::create()
{
    auto* cell = new EquipTeamCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool EquipTeamCell::init()
{
    return true;
}

bool EquipTeamCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // Names meant for another target, and names not in the chain below, are answered with false,
    // which tells the layout reader that this row did not take them.
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "lv") bindLayoutMember(lv, node, member);
    else if (key == "pic") bindLayoutMember(pic, node, member);
    else if (key == "nClass") bindLayoutMember(nClass, node, member);
    else if (key == "m_lTalentLabel") bindLayoutMember(m_lTalentLabel, node, member);
    else if (key == "m_nTypes") bindLayoutMember(m_nTypes, node, member);
    else if (key == "person") bindLayoutMember(person, node, member);
    else if (key == "value") bindLayoutMember(value, node, member);
    else if (key == "m_sIconBG") bindLayoutMember(m_sIconBG, node, member);
    else if (key == "m_pSubLayer") bindLayoutMember(m_pSubLayer, node, member);
    else if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "m_pSelectedBtn") bindLayoutMember(m_pSelectedBtn, node, member);
    else if (key == "m_sSelectSprite") bindLayoutMember(m_sSelectSprite, node, member);
    else if (key == "m_sTalentSprite") bindLayoutMember(m_sTalentSprite, node, member);
    else if (key == "equipToExplain") bindLayoutMember(equipToExplain, node, member);
    else if (key == "m_sTalentBg") bindLayoutMember(m_sTalentBg, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler EquipTeamCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* selector)
{
    if (target != this || selector == nullptr) return nullptr;
    if (std::strcmp(selector, "showInfo") == 0) return menu_selector(EquipTeamCell::showInfo);
    if (std::strcmp(selector, "callBackSelected") == 0) return menu_selector(EquipTeamCell::callBackSelected);
    return nullptr;
}

void EquipTeamCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The wearer's name and its caption stay hidden until setData finds that somebody wears the
    // piece.
    if (person) person->setVisible(false);
    if (equipToExplain) equipToExplain->setVisible(false);
}

void EquipTeamCell::setParentPanel(MMPanel* panel)
{
    m_pPanel = panel;
}

void EquipTeamCell::setMenuTouchPriority(int priority)
{
    ItemScreens::setMenusPriority(this, priority);
}

bool EquipTeamCell::showsSelection() const
{
    return m_sSelectSprite && m_sSelectSprite->getChildByTag(ItemScreens::kSelectionMarkTag) != nullptr;
}

void EquipTeamCell::setData(marmot::MMObject* entry)
{
    auto* piece = dynamic_cast<Equipe*>(entry);
    // An entry of another type leaves the row as it was, including the piece it holds.
    if (piece == nullptr) return;
    // Held by reference because showInfo and callBackSelected use the record later, when the list
    // that supplied it may have been replaced.
    keepRecord(m_pPiece, piece);
    ItemScreens::showSelectionMark(m_sSelectSprite, piece->getSelected());
    if (name) name->setString(piece->name.c_str());
    if (lv) lv->setString(UIHelper::levelText(piece->level).c_str());
    UIHelper::setNpcQualityBgImage(piece->quality, m_sIconBG, pic);
    ItemScreens::showFrame(nClass, UIHelper::getQualityOfHexagonBg(piece->quality));
    if (value) value->setString(("+" + UIHelper::shownFigure(piece->mainStatValue)).c_str());
    if (m_nTypes) {
        ItemScreens::showFrame(m_nTypes, UIHelper::getEquipTypeName(piece->type));
        m_nTypes->setAnchorPoint(marmot::MMPoint(0, 0));
    }
    Person* me = ItemScreens::player("EquipTeamCell");
    // No player or no matching companion gives null, and the row is then drawn as an unworn piece.
    NPC* wearer = me ? me->getNpcByID(piece->equiptorid) : nullptr;
    if (person) person->setVisible(wearer != nullptr);
    if (equipToExplain) equipToExplain->setVisible(wearer != nullptr);
    if (wearer && person) person->setString(wearer->name.c_str());
    // With a wearer line the sub-layer sits 12 units higher (22 against 10).
    if (m_pSubLayer) m_pSubLayer->setPosition(wearer ? marmot::MMPoint(0, 22) : marmot::MMPoint(0, 10));
    // If the piece's own picture cannot be shown, the equip001 picture takes its place.
    if (!ItemScreens::showFrame(pic, UIHelper::getCodeByType(1, piece->code, "image/element/character/renwu/"))) {
        ItemScreens::showFrame(pic, UIHelper::getCodeByType(1, "equip001", "image/element/character/renwu/"));
    }
    // "0" is no talent: nothing to look up, and no plate on the row.
    const bool talented = piece->talentTypeId != "0" &&
                          UIHelper::showEquipeTalent(piece->talentTypeId, m_lTalentLabel, m_sTalentSprite, m_sTalentBg);
    if (!talented) UIHelper::setEquipeTalentShown(false, m_lTalentLabel, m_sTalentSprite, m_sTalentBg);
    // The flag is true for quality "5" and also for the karma piece whatever its quality; that
    // test compares id, not instanceId.
    UIHelper::runLiuGuangPic(pic, piece->quality == "5" || piece->id == Person::getNPCKarmaTypeId());
}

void EquipTeamCell::showInfo(marmot::MMObject*)
{
    // A true isConditionTrue() swallows the tap, as does a row that has not been given a piece.
    if (isConditionTrue() || m_pPiece == nullptr) return;
    ItemScreens::openEquipInfo(m_pPiece, 1);
}

void EquipTeamCell::callBackSelected(marmot::MMObject*)
{
    if (isConditionTrue() || m_pPiece == nullptr) return;
    marmot::MMLog("按下l了EquipTeamCell,index==%d,name==%s", m_pPiece->getSelectIndex(), m_pPiece->name.c_str());
    // Reports the number setEquipType wrote on the record. The panel answers by reloading the
    // table from within this row's button handler, so nothing follows the call.
    if (m_pPanel) m_pPanel->callbackFromSubUI(m_pPiece->getSelectIndex(), nullptr);
}

EquipTeamCellLoader* EquipTeamCellLoader::loader()
{
    auto* loader = new EquipTeamCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* EquipTeamCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return EquipTeamCell::create();
}
