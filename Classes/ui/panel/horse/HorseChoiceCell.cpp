/*
 * Fills one row of a list from which a mount is picked. As in the plain mount row, the loader
 * makes an empty cell, the layout reader binds nodes and handlers by name, and setData draws the
 * mount and keeps it for the taps. A tap on the select button reports the mount's index to the
 * parent panel and leaves the choice to it. The info tap works without the panel: it builds a
 * detail popup and hands it to the TipManager.
 */
#include "Classes/ui/panel/horse/HorseChoiceCell.h"

#include <cstdio>
#include <cstring>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/SmartRes.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/manager/TipManager.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/main/object/NPC.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/common/CommonInfo.h"
#include "Classes/ui/panel/horse/HorseInfo.h"
#include "Classes/ui/panel/horse/HorseScreens.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"

HorseChoiceCell::~HorseChoiceCell()
{
    // The icon is a frame of a shared sheet that other rows still show: its
    // texture stays in the cache.
    MM_SAFE_RELEASE(name);
    // Together with the line above and those below, this gives back the references held on the
    // bound nodes and on the mount. m_pParentPanel is not among them: it is a borrowed pointer,
    // and the panel has to outlive its use here.
    MM_SAFE_RELEASE(lv);
    MM_SAFE_RELEASE(head);
    MM_SAFE_RELEASE(nClass);
    MM_SAFE_RELEASE(m_lEquipToLabel);
    MM_SAFE_RELEASE(m_sIconBG);
    MM_SAFE_RELEASE(m_pSubLayer);
    MM_SAFE_RELEASE(m_lTalentLabel);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pSelectedBtn);
    MM_SAFE_RELEASE(m_sSelectSprite);
    MM_SAFE_RELEASE(magicAdd);
    MM_SAFE_RELEASE(equipToExplain);
    MM_SAFE_RELEASE(m_pHorse);
}

HorseChoiceCell* HorseChoiceCell::create()
{
    auto* cell = new HorseChoiceCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool HorseChoiceCell::init()
{
    // Nothing is built here, because the bound nodes arrive only after the cell has been created.
    return true;
}

bool HorseChoiceCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // A false result tells the reader that the node was not taken. The last else gives the same
    // answer for a name the row does not have.
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "lv") bindLayoutMember(lv, node, member);
    else if (key == "head") bindLayoutMember(head, node, member);
    else if (key == "nClass") bindLayoutMember(nClass, node, member);
    else if (key == "m_lEquipToLabel") bindLayoutMember(m_lEquipToLabel, node, member);
    else if (key == "m_sIconBG") bindLayoutMember(m_sIconBG, node, member);
    else if (key == "m_pSubLayer") bindLayoutMember(m_pSubLayer, node, member);
    else if (key == "m_lTalentLabel") bindLayoutMember(m_lTalentLabel, node, member);
    else if (key == "m_pMenu") bindLayoutMember(m_pMenu, node, member);
    else if (key == "m_pSelectedBtn") bindLayoutMember(m_pSelectedBtn, node, member);
    else if (key == "m_sSelectSprite") bindLayoutMember(m_sSelectSprite, node, member);
    else if (key == "magicAdd") bindLayoutMember(magicAdd, node, member);
    else if (key == "equipToExplain") bindLayoutMember(equipToExplain, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler HorseChoiceCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* sel)
{
    // Only two names are known to this row; any other gives null, and so no handler.
    if (target != this || sel == nullptr) return nullptr;
    if (std::strcmp(sel, "callBackSelected") == 0) return menu_selector(HorseChoiceCell::callBackSelected);
    if (std::strcmp(sel, "showInfo") == 0) return menu_selector(HorseChoiceCell::showInfo);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler HorseChoiceCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                         const char*)
{
    return nullptr;
}

void HorseChoiceCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void HorseChoiceCell::setData(marmot::MMObject* data)
{
    auto* horse = dynamic_cast<HorseOne*>(data);
    // Wrong or null data empties m_pHorse before the early return, which turns both tap handlers
    // off while the old drawing stays.
    keepRecord(m_pHorse, horse);
    if (horse == nullptr) return;
    if (m_sSelectSprite) {
        // The old mark goes first, so repeated calls do not stack marks and a row that now shows
        // an unselected mount loses the one it had.
        if (m_sSelectSprite->getChildByTag(kHighlightTag)) m_sSelectSprite->removeChildByTag(kHighlightTag, true);
        if (horse->getSelected()) {
            if (marmot::MMSprite* mark = marmot::MMSprite::createWithSpriteFrameName("bg_0010.png")) {
                // A child's position counts from its parent's lower left corner, so half the size
                // centres the mark: a 100 by 60 sprite puts it at (50, 30).
                const marmot::MMSize size = m_sSelectSprite->getContentSize();
                mark->setPosition(marmot::MMPoint(size.width / 2, size.height / 2));
                // The constant is passed twice, as drawing order and as tag. The tag is what the
                // removal above looks for on the next call.
                m_sSelectSprite->addChild(mark, kHighlightTag, kHighlightTag);
            }
        }
    }
    if (name) name->setString(horse->name.c_str());
    HorseScreens::showFrame(nClass, UIHelper::getQualityOfHexagonBg(horse->quality));
    if (lv) lv->setString(UIHelper::levelText(horse->level).c_str());
    UIHelper::setQualityBgImage(horse->quality, m_sIconBG, head);
    if (m_lTalentLabel) {
        char text[64];
        // One counted talent and a geniusMaxNumber of "3" give "天赋  1/3". The size limit makes
        // snprintf shorten an overlong maximum.
        std::snprintf(text, sizeof text, "天赋  %d/%s", HorseScreens::talentCount(*horse),
                      horse->geniusMaxNumber.c_str());
        m_lTalentLabel->setString(text);
    }
    showEquiped(horse->equiptorid);
    // The icons are frames of a shared sheet: nothing to drop when one changes.
    HorseScreens::showFrame(head, HorseScreens::iconFrame(*horse));
    if (magicAdd) magicAdd->setString(("+" + UIHelper::shownFigure(horse->magic)).c_str());
    // The effect is asked for when the quality is exactly the text "5" or the mount's id equals
    // the karma type id. The call is made for other mounts too, with false, so the helper hears
    // about every change of mount.
    UIHelper::runLiuGuangPic(head, horse->quality == "5" || horse->id == Person::getNPCKarmaTypeId());
}

void HorseChoiceCell::setMenuTouchPriority(int priority)
{
    // One below the list's own priority, so the row's buttons are asked before the list: -128
    // becomes -129.
    HorseScreens::setMenusPriority(this, priority - 1);
}

void HorseChoiceCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

// A rider is shown only if the player exists and getNpcByID finds the id. Otherwise caption and
// name are hidden and the text group moves down by 10 to (0, -10).
void HorseChoiceCell::showEquiped(const std::string& riderId)
{
    Person* me = HorseScreens::player("HorseChoiceCell");
    NPC* rider = me ? me->getNpcByID(riderId) : nullptr;
    const bool ridden = rider != nullptr;
    if (m_lEquipToLabel) {
        m_lEquipToLabel->setVisible(ridden);
        // The text is set only when ridden, as there is no rider to read a name from otherwise.
        if (ridden) m_lEquipToLabel->setString(rider->name.c_str());
    }
    if (equipToExplain) equipToExplain->setVisible(ridden);
    if (m_pSubLayer) m_pSubLayer->setPosition(marmot::MMPoint(0, ridden ? 0 : -10));
}

void HorseChoiceCell::callBackSelected(marmot::MMObject*)
{
    // Drops the tap while isConditionTrue holds or when setData has left the row without a mount.
    if (isConditionTrue() || m_pHorse == nullptr) return;
    // Here the first argument is the mount's select index and not a command code, and no object
    // goes with it. The receiving panel must be one that reads it that way.
    if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(m_pHorse->getSelectIndex(), nullptr);
}

void HorseChoiceCell::showInfo(marmot::MMObject*)
{
    if (isConditionTrue() || m_pHorse == nullptr) return;
    TipManager* tips = Singleton<TipManager>::getInstance();
    // An info popup that is already open is removed first, so repeated taps do not pile them up.
    // This happens before the new one is loaded, so a failed load leaves none open.
    tips->removeTipByTag(HorseScreens::kInfoTag);
    marmot::MMNode* node = UIHelper::getCCBLayer("mmb/", "HorseInfo", HorseInfoLoader::loader(), nullptr,
                                                 "CommonInfo", CommonInfoLoader::loader());
    // Covers both a layout that could not be read and one whose root is not a HorseInfo; the tap
    // then ends without a popup.
    auto* popup = dynamic_cast<HorseInfo*>(node);
    if (popup == nullptr) return;
    popup->setBtnType(1);
    popup->setData(m_pHorse);
    // The tag is what removeTipByTag looks for on the next tap. Without it the old popup would
    // stay.
    popup->setTag(HorseScreens::kInfoTag);
    popup->setPosition(SmartRes::sharedRes()->getCenter());
    // Added last, when the popup already has its data, tag and position.
    tips->addTip(popup);
}

HorseChoiceCellLoader* HorseChoiceCellLoader::loader()
{
    auto* made = new HorseChoiceCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* HorseChoiceCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // The class made here must have the members and handler names that the layout refers to, since
    // the reader binds them on this object next.
    return HorseChoiceCell::create();
}
