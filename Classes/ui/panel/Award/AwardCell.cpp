/*
 * Shows one award as a row whose nodes come from a layout file. The layout reader creates the cell
 * through AwardCellLoader, hands over its named nodes and menu handler, and then calls
 * onNodeLoaded. After that setData fills the row and may do so again for another award. The award
 * is kept because a later tap on the icon reads it.
 */
#include "Classes/ui/panel/Award/AwardCell.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/ui/panel/Award/AwardIcon.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

// Gives up the cell's references to the bound nodes and the kept award; members that were never
// bound are null and are skipped.
AwardCell::~AwardCell()
{
    marmot::MMLog("AwardCell进入析构");
    MM_SAFE_RELEASE(m_sIconBG);
    MM_SAFE_RELEASE(m_sIcon);
    MM_SAFE_RELEASE(m_lName);
    MM_SAFE_RELEASE(m_lCount);
    MM_SAFE_RELEASE(m_lValue);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(fragmentSprite);
    MM_SAFE_RELEASE(m_award);
}

AwardCell* AwardCell::create()
{
    auto* cell = new AwardCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool AwardCell::init()
{
    return true;
}

bool AwardCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    // False tells the caller that the name was not taken here, which is also the answer for a name
    // outside the list below.
    if (target != this || !name) return false;
    const std::string n = name;
    if (n == "m_sIconBG")
        bindLayoutMember(m_sIconBG, node, "m_sIconBG");
    else if (n == "m_sIcon")
        bindLayoutMember(m_sIcon, node, "m_sIcon");
    else if (n == "m_lName")
        bindLayoutMember(m_lName, node, "m_lName");
    else if (n == "m_lCount")
        bindLayoutMember(m_lCount, node, "m_lCount");
    else if (n == "m_lValue")
        bindLayoutMember(m_lValue, node, "m_lValue");
    else if (n == "m_pMenu")
        bindLayoutMember(m_pMenu, node, "m_pMenu");
    else if (n == "fragmentSprite")
        bindLayoutMember(fragmentSprite, node, "fragmentSprite");
    else
        return false;
    return true;
}

marmot::SEL_MenuHandler AwardCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::strcmp(name, "callBackIcon") == 0) return menu_selector(AwardCell::callBackIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler AwardCell::onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                                 const char* name)
{
    return nullptr;
}

void AwardCell::onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader)
{
    // The fragment mark stays hidden until setData knows whether the award is a soul stone.
    if (fragmentSprite) fragmentSprite->setVisible(false);
}

void AwardCell::setData(marmot::MMObject* data)
{
    auto* award = dynamic_cast<AwardData*>(data);
    // An object of another class, or null, leaves the row and its kept award as they were.
    if (!award) return;
    keepRecord(m_award, award);
    if (m_lName) m_lName->setString(award->name.c_str());
    if (m_lValue) m_lValue->setString(UIHelper::shownFigure(award->count).c_str());
    if (fragmentSprite) fragmentSprite->setVisible(award->isSoulStone);
    // A reused row may have hidden its icon for a picture award.
    if (m_sIcon && award->displayKind != "2") m_sIcon->setVisible(true);
    // Text without a leading number, the empty string included, reads as 0 and is drawn like kind
    // 0. Kinds 0 and 1 differ only in which quality background they use.
    switch (std::atoi(award->displayKind.c_str())) {
    case 0:
        showAwardIcon(*award, m_sIcon);
        UIHelper::setNpcQualityBgImage(award->quality, m_sIconBG, m_sIcon);
        break;
    case 1:
        showAwardIcon(*award, m_sIcon);
        UIHelper::setQualityBgImage(award->quality, m_sIconBG, m_sIcon);
        break;
    case 2:
        // For this kind `quality` holds the name of a sprite frame, not a grade. That picture
        // replaces the background, and the separate icon is hidden.
        if (m_sIconBG) {
            if (marmot::MMSprite* picture = marmot::MMSprite::createWithSpriteFrameName(award->quality.c_str()))
                m_sIconBG->setNormalImage(picture);
            else
                marmot::MMLog("AwardCell: no frame %s", award->quality.c_str());
        }
        if (m_sIcon) m_sIcon->setVisible(false);
        break;
    default:
        break;
    }
}

void AwardCell::setMenuTouchPriority(int priority)
{
    if (m_pMenu) m_pMenu->setTouchPriority(priority);
}

void AwardCell::callBackIcon(marmot::MMObject* sender)
{
    // A tap before the first setData finds no award and does nothing.
    if (m_award) UIHelper::showInfoByEntityType(m_award->kind, m_award->typeId, 2);
}

AwardCellLoader* AwardCellLoader::loader()
{
    auto* loader = new AwardCellLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* AwardCellLoader::createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader)
{
    return AwardCell::create();
}
