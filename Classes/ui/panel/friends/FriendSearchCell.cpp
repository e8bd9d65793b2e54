/*
 * Fills one player row whose captions and level are pictures, and passes its taps on to the panel.
 * The loader creates the cell, the layout reader binds its members by name, and onNodeLoaded
 * checks them. A tap has an effect only once setData and setParentPanel have both been called; it
 * then goes through report with the kept record, and the panel chooses the action.
 */
#include "Classes/ui/panel/friends/FriendSearchCell.h"

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/FriendArena.h"
#include "Classes/ui/panel/friends/FriendRow.h"
#include "marmot/MMMacros.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"

// Gives back the bound layout nodes and the record. The parent panel is only borrowed, so it is
// not released here.
FriendSearchCell::~FriendSearchCell()
{
    MM_SAFE_RELEASE(m_pName);
    MM_SAFE_RELEASE(m_pLevel);
    MM_SAFE_RELEASE(m_sLeftBtnFont);
    MM_SAFE_RELEASE(m_sRightBtnFont);
    MM_SAFE_RELEASE(m_pBtnLeft);
    MM_SAFE_RELEASE(m_pRecord);
}

FriendSearchCell* FriendSearchCell::create()
{
    auto* cell = new FriendSearchCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool FriendSearchCell::init()
{
    return TableCell::init();
}

bool FriendSearchCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pName") bindLayoutMember(m_pName, node, name);
    else if (member == "m_pLevel") bindLayoutMember(m_pLevel, node, name);
    else if (member == "m_sLeftBtnFont") bindLayoutMember(m_sLeftBtnFont, node, name);
    else if (member == "m_sRightBtnFont") bindLayoutMember(m_sRightBtnFont, node, name);
    else if (member == "m_pBtnLeft") bindLayoutMember(m_pBtnLeft, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler FriendSearchCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    return friendrow::rowSelector(this, target, name);
}

marmot::extension::SEL_CCControlHandler FriendSearchCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                        const char*)
{
    // The row's taps come from menu items, so there is no control event to resolve.
    return nullptr;
}

void FriendSearchCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The two caption sprites are not asked for, since a layout with labels in their place leaves
    // them null and the row still works.
    friendrow::require(m_pName, "FriendSearchCell", "m_pName");
    friendrow::require(m_pLevel, "FriendSearchCell", "m_pLevel");
    friendrow::require(m_pBtnLeft, "FriendSearchCell", "m_pBtnLeft");
    if (m_pLevel) m_pLevel->setString(" ");
}

void FriendSearchCell::setData(marmot::MMObject* object)
{
    auto* record = dynamic_cast<FriendArena*>(object);
    if (record == nullptr) {
        marmot::MMLog("FriendSearchCell: a row element that is not a player record");
        return;
    }
    // Kept for later taps: report hands over this record, not the one the table passed in.
    keepRecord(m_pRecord, record);
    UIHelper::showName(m_pName, record->m_name, friendrow::kNameRoom);
    if (m_pLevel) {
        // The level is drawn as child nodes of the blank label. The old digits go first, or a row
        // filled twice would show both levels on top of each other.
        m_pLevel->removeAllChildrenWithCleanup(true);
        const std::string level = UIHelper::shownFigure(record->m_level, 1);
        if (marmot::MMNode* digits = UIHelper::getNewNum(level, 7, 0.0f, 0, false)) m_pLevel->addChild(digits);
    }
    const char* left = nullptr;
    const char* right = nullptr;
    // A kind without captions keeps its buttons and pictures as they were; name and level are
    // already up to date.
    if (!friendrow::captionsOf(record->friendType, true, left, right)) return;
    // Button and caption are decided apart. A duel foe gets 0 here and the button is hidden, yet
    // his left caption is set below; an offered player has neither.
    if (m_pBtnLeft) m_pBtnLeft->setVisible(friendrow::leftButtonShown(record->friendType) == 1);
    if (m_sLeftBtnFont) {
        m_sLeftBtnFont->setVisible(left != nullptr);
        if (left) m_sLeftBtnFont->initWithSpriteFrameName(left);
    }
    if (m_sRightBtnFont) {
        m_sRightBtnFont->setVisible(true);
        m_sRightBtnFont->initWithSpriteFrameName(right);
    }
}

void FriendSearchCell::setParentPanel(MMPanel* panel)
{
    m_pParentPanel = panel;
}

void FriendSearchCell::report(int button)
{
    // A tap is dropped while isConditionTrue holds, or when the row has no panel or no record yet.
    if (isConditionTrue() || m_pParentPanel == nullptr || m_pRecord == nullptr) return;
    m_pParentPanel->callbackFromSubUI(button, m_pRecord);
}

void FriendSearchCell::callBackBtnLeft(marmot::MMObject*)
{
    report(friendrow::kLeft);
}

// The layout's plain "callBackBtn" is the right button; the left one has its own selector.
void FriendSearchCell::callBackBtn(marmot::MMObject*)
{
    report(friendrow::kRight);
}

void FriendSearchCell::callBackSubBtn(marmot::MMObject*)
{
    report(friendrow::kRow);
}

FriendSearchCellLoader* FriendSearchCellLoader::loader()
{
    auto* made = new FriendSearchCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* FriendSearchCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return FriendSearchCell::create();
}
