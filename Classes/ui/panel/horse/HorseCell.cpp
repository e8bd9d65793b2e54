/*
 * Fills and runs one row of the mount list. The loader creates an empty cell, the layout reader
 * then binds its nodes by name and looks up its tap handlers, and setData draws a mount into the
 * bound nodes. setData also keeps the mount, and the tap handlers act on that kept record, passing
 * it to the parent panel. Binding has to come before setData, and setParentPanel before a tap can
 * have any effect.
 */
#include "Classes/ui/panel/horse/HorseCell.h"

#include <cstdio>
#include <cstring>

#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/horse/HorsePanel.h"
#include "Classes/ui/panel/horse/HorseScreens.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"

// Each bound node and the mount hold a reference that is given back here. A new bound member needs
// its own line here as well as in onAssignCCBMemberVariable. m_pParentPanel is left out because
// the row does not own it.
HorseCell::~HorseCell()
{
    MM_SAFE_RELEASE(m_pIcon);
    MM_SAFE_RELEASE(m_pHorseName);
    MM_SAFE_RELEASE(m_pHorseClass);
    MM_SAFE_RELEASE(m_pLevelLabel);
    MM_SAFE_RELEASE(m_pEquipTo);
    MM_SAFE_RELEASE(m_pIconBtn);
    MM_SAFE_RELEASE(m_pSubLayer);
    MM_SAFE_RELEASE(m_lTalentLabel);
    MM_SAFE_RELEASE(m_magicAdd);
    MM_SAFE_RELEASE(equipToExplain);
    MM_SAFE_RELEASE(abandonFont);
    MM_SAFE_RELEASE(talentFont);
    MM_SAFE_RELEASE(m_pReleaseBtn);
    MM_SAFE_RELEASE(m_talentNode);
    MM_SAFE_RELEASE(m_abandonNode);
    MM_SAFE_RELEASE(m_pHorse);
}

HorseCell* HorseCell::create()
{
    auto* cell = new HorseCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool HorseCell::init()
{
    // No scroll view yet; the cell factory hands it over.
    setParentScrollView(nullptr);
    return true;
}

void HorseCell::onEnter()
{
    TableCell::onEnter();
}

void HorseCell::onExit()
{
    TableCell::onExit();
}

bool HorseCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // Names meant for another target are refused, so a nested layout cannot overwrite this row's
    // members.
    if (target != this || member == nullptr) return false;
    // As a std::string the name is compared by content; comparing the raw pointers would not do
    // that.
    const std::string key(member);
    if (key == "m_pIcon") bindLayoutMember(m_pIcon, node, member);
    else if (key == "m_pHorseName") bindLayoutMember(m_pHorseName, node, member);
    else if (key == "m_pHorseClass") bindLayoutMember(m_pHorseClass, node, member);
    else if (key == "m_pLevelLabel") bindLayoutMember(m_pLevelLabel, node, member);
    else if (key == "m_pEquipTo") bindLayoutMember(m_pEquipTo, node, member);
    else if (key == "m_pIconBtn") bindLayoutMember(m_pIconBtn, node, member);
    else if (key == "m_pSubLayer") bindLayoutMember(m_pSubLayer, node, member);
    else if (key == "m_lTalentLabel") bindLayoutMember(m_lTalentLabel, node, member);
    else if (key == "m_magicAdd") bindLayoutMember(m_magicAdd, node, member);
    else if (key == "equipToExplain") bindLayoutMember(equipToExplain, node, member);
    else if (key == "abandonFont") bindLayoutMember(abandonFont, node, member);
    else if (key == "talentFont") bindLayoutMember(talentFont, node, member);
    else if (key == "m_pReleaseBtn") bindLayoutMember(m_pReleaseBtn, node, member);
    else if (key == "m_talentNode") bindLayoutMember(m_talentNode, node, member);
    else if (key == "m_abandonNode") bindLayoutMember(m_abandonNode, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler HorseCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    // Null means no handler here. These strings are the names the layout uses, so renaming a
    // method must leave them as they are.
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "onAbandon") == 0) return menu_selector(HorseCell::onAbandon);
    if (std::strcmp(name, "onTalent") == 0) return menu_selector(HorseCell::onTalent);
    if (std::strcmp(name, "callBackHorseInfoBtn") == 0) return menu_selector(HorseCell::callBackHorseInfoBtn);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler HorseCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void HorseCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void HorseCell::keep(HorseOne* horse)
{
    keepRecord(m_pHorse, horse);
}

void HorseCell::setData(marmot::MMObject* data)
{
    auto* horse = dynamic_cast<HorseOne*>(data);
    // Kept before the null check, so that wrong or null data clears m_pHorse. The old drawing
    // stays, but the tap handlers find no mount and do nothing.
    keep(horse);
    if (horse == nullptr) return;
    if (m_pHorseName) m_pHorseName->setString(horse->name.c_str());
    HorseScreens::showFrame(m_pHorseClass, UIHelper::getQualityOfHexagonBg(horse->quality));
    // If the mount's own frame cannot be shown, a stock icon takes its place, so a row does not
    // keep the icon of the mount it showed before.
    if (!HorseScreens::showFrame(m_pIcon, HorseScreens::iconFrame(*horse))) HorseScreens::showFrame(m_pIcon, "pet005_b.png");
    if (m_pLevelLabel) m_pLevelLabel->setString(UIHelper::levelText(horse->level).c_str());
    showEquiped(horse->equiptorid);
    if (m_lTalentLabel) {
        char text[64];
        // With two talents counted and a geniusMaxNumber of "5" this reads "天赋 2/5". The maximum
        // is text and goes in unchanged, and snprintf cuts a long one to fit the buffer.
        std::snprintf(text, sizeof text, "天赋 %d/%s", HorseScreens::talentCount(*horse), horse->geniusMaxNumber.c_str());
        m_lTalentLabel->setString(text);
    }
    if (m_magicAdd) m_magicAdd->setString(("+" + UIHelper::shownFigure(horse->magic)).c_str());
    UIHelper::setQualityBgImage(horse->quality, m_pIconBtn, m_pIcon);
}

void HorseCell::setMenuTouchPriority(int priority)
{
    // A list priority of -200 gives the row's menus -201, and lower numbers are asked first.
    HorseScreens::setMenusPriority(this, priority - 1);
}

void HorseCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

// The mount counts as ridden only if the player exists and knows a companion with this id. An
// unknown id is treated like no rider, so the row then offers the release.
void HorseCell::showEquiped(const std::string& riderId)
{
    Person* me = HorseScreens::player("HorseCell");
    NPC* rider = me ? me->getNpcByID(riderId) : nullptr;
    const bool ridden = rider != nullptr;
    // The name is read only when ridden, since rider is null otherwise. The old text may stay in
    // the label because the next line hides it.
    if (ridden && m_pEquipTo) m_pEquipTo->setString(rider->name.c_str());
    if (m_pEquipTo) m_pEquipTo->setVisible(ridden);
    if (equipToExplain) equipToExplain->setVisible(ridden);
    if (m_pSubLayer) m_pSubLayer->setPosition(marmot::MMPoint(0, ridden ? 0 : -10));
    // These two lines use opposite values, so exactly one of the groups shows if both are bound.
    if (m_abandonNode) m_abandonNode->setVisible(!ridden);
    if (m_talentNode) m_talentNode->setVisible(ridden);
}

void HorseCell::onAbandon(marmot::MMObject*)
{
    // All three handlers start with this test: a tap is dropped while isConditionTrue holds or
    // when the row has no mount.
    if (isConditionTrue() || m_pHorse == nullptr) return;
    // The cast gives null both for no panel and for a panel of another class, and the tap then has
    // no effect.
    if (auto* panel = dynamic_cast<HorsePanel*>(m_pParentPanel)) panel->releaseHorse(m_pHorse);
}

void HorseCell::onTalent(marmot::MMObject*)
{
    if (isConditionTrue() || m_pHorse == nullptr) return;
    // The mount's id is stored before the panel is called, so whatever the panel opens can already
    // read it from GameInfo.
    GameInfo::getInstance()->setHorseID(m_pHorse->instanceId);
    // This goes through the general MMPanel callback and so needs no cast: the first argument says
    // what is wanted, the second carries the mount.
    if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(HorsePanel::kShowTalents, m_pHorse);
}

void HorseCell::callBackHorseInfoBtn(marmot::MMObject*)
{
    if (isConditionTrue() || m_pHorse == nullptr) return;
    if (auto* panel = dynamic_cast<HorsePanel*>(m_pParentPanel)) panel->showHorseInfo(m_pHorse);
}

HorseCellLoader* HorseCellLoader::loader()
{
    // Handed out autoreleased, so a caller that wants to keep the loader must retain it.
    auto* made = new HorseCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* HorseCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // The cell is returned still empty; parent and reader are not needed to make it.
    return HorseCell::create();
}
