/*
 * Shows one player record as a row of the friend panel and passes its button presses on to that
 * panel. The loader creates the row for the layout reader, which binds the labels and the left
 * button by name; onNodeLoaded then checks that they arrived. setData fills the row, and the three
 * menu callbacks go through report, which hands a button index and the kept record to the panel. A
 * press does nothing until setData and setParentPanel have supplied both objects.
 */
#include "Classes/ui/panel/friends/FriendsCell.h"

#include <cstring>

#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/framework/utils/KeptRecord.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/FriendArena.h"
#include "marmot/MMMacros.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"

FriendsCell::~FriendsCell()
{
    MM_SAFE_RELEASE(m_pName);
    MM_SAFE_RELEASE(m_pLevel);
    MM_SAFE_RELEASE(m_sLeftBtnFont);
    MM_SAFE_RELEASE(m_sRightBtnFont);
    MM_SAFE_RELEASE(m_pBtnLeft);
    MM_SAFE_RELEASE(m_pRecord);
}

FriendsCell* FriendsCell::create()
{
    auto* cell = new FriendsCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool FriendsCell::init()
{
    return TableCell::init();
}

bool FriendsCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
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

marmot::SEL_MenuHandler FriendsCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    return friendrow::rowSelector(this, target, name);
}

marmot::extension::SEL_CCControlHandler FriendsCell::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void FriendsCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    friendrow::require(m_pName, "FriendsCell", "m_pName");
    friendrow::require(m_pLevel, "FriendsCell", "m_pLevel");
    friendrow::require(m_sLeftBtnFont, "FriendsCell", "m_sLeftBtnFont");
    friendrow::require(m_sRightBtnFont, "FriendsCell", "m_sRightBtnFont");
    friendrow::require(m_pBtnLeft, "FriendsCell", "m_pBtnLeft");
    // A blank hides the layout's own text until setData brings a level.
    if (m_pLevel) m_pLevel->setString(" ");
}

void FriendsCell::setData(marmot::MMObject* object)
{
    // A null object also fails the cast, so it is logged and leaves the row as it was.
    auto* record = dynamic_cast<FriendArena*>(object);
    if (record == nullptr) {
        marmot::MMLog("FriendsCell: a row element that is not a player record");
        return;
    }
    keepRecord(m_pRecord, record);
    UIHelper::showName(m_pName, record->m_name, friendrow::kNameRoom);
    if (m_pLevel) m_pLevel->setString(UIHelper::levelText(record->m_level).c_str());
    const char* left = nullptr;
    const char* right = nullptr;
    // A kind without captions ends the update here, after the name and level are set. When this
    // succeeds, left may still be null but right must be a string, because it goes to setString
    // unchecked.
    if (!friendrow::captionsOf(record->friendType, false, left, right)) return;
    // Visibility is set both ways, so a row filled again with another kind does not keep the
    // earlier record's state.
    if (m_pBtnLeft) m_pBtnLeft->setVisible(friendrow::leftButtonShown(record->friendType) == 1);
    if (m_sLeftBtnFont) {
        m_sLeftBtnFont->setVisible(left != nullptr);
        if (left) m_sLeftBtnFont->setString(left);
    }
    if (m_sRightBtnFont) {
        m_sRightBtnFont->setVisible(true);
        m_sRightBtnFont->setString(right);
    }
}

void FriendsCell::setParentPanel(MMPanel* panel)
{
    // Stored without a retain, so the panel must outlive the row's last press.
    m_pParentPanel = panel;
}

void FriendsCell::report(int button)
{
    // The press is dropped while isConditionTrue() holds, or while the row has no panel or record
    // to report.
    if (isConditionTrue() || m_pParentPanel == nullptr || m_pRecord == nullptr) return;
    m_pParentPanel->callbackFromSubUI(button, m_pRecord);
}

void FriendsCell::callBackBtnLeft(marmot::MMObject*)
{
    report(friendrow::kLeft);
}

void FriendsCell::callBackBtn(marmot::MMObject*)
{
    report(friendrow::kRight);
}

void FriendsCell::callBackSubBtn(marmot::MMObject*)
{
    report(friendrow::kRow);
}

FriendsCellLoader* FriendsCellLoader::loader()
{
    auto* made = new FriendsCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* FriendsCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return FriendsCell::create();
}
