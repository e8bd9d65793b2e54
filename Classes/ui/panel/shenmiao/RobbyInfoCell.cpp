/*
 * Fills one row of the harassment list from a TempleGoastResult. The layout reader first hands
 * over the nodes by member name, onNodeLoaded then blanks the two number labels, and setData
 * chooses icon, name and numbers from resultType. Rows can be filled again, so setData sets the
 * visibility of its parts both ways instead of trusting what the last result left. The destructor
 * gives back the row's reference to each bound node.
 */
#include "Classes/ui/panel/shenmiao/RobbyInfoCell.h"

#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/object/TempleGoastResult.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

// The label's number: its children give way to a plus and the digits.
void showNumber(marmot::MMLabelTTF* label, const char* digits)
{
    if (label == nullptr) return;
    // Clearing first keeps a second setData from laying new digits over the old ones; it also
    // means that a failed number picture leaves the label empty.
    label->removeAllChildrenWithCleanup(true);
    if (marmot::MMNode* number = UIHelper::getNewNumWithADD(digits, 4, 0)) label->addChild(number);
}

void show(marmot::MMNode* node, bool visible)
{
    if (node) node->setVisible(visible);
}

}  // namespace

RobbyInfoCell::~RobbyInfoCell()
{
    marmot::MMLog("RobbyInfoCell进入析构");
    MM_SAFE_RELEASE(name);
    MM_SAFE_RELEASE(s1);
    MM_SAFE_RELEASE(s2);
    MM_SAFE_RELEASE(l1);
    MM_SAFE_RELEASE(m_sGongdeSprite);
    MM_SAFE_RELEASE(m_lGongdeLabel);
}

RobbyInfoCell* RobbyInfoCell::create()
{
    auto* cell = new RobbyInfoCell();
    // A row whose init fails is not in the autorelease pool yet, so it is deleted directly.
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool RobbyInfoCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // The null test has to come before key is built, because a std::string cannot be made from a
    // null pointer.
    if (target != this || member == nullptr) return false;
    const std::string key(member);
    if (key == "name") bindLayoutMember(name, node, member);
    else if (key == "s1") bindLayoutMember(s1, node, member);
    else if (key == "s2") bindLayoutMember(s2, node, member);
    else if (key == "l1") bindLayoutMember(l1, node, member);
    else if (key == "m_sGongdeSprite") bindLayoutMember(m_sGongdeSprite, node, member);
    else if (key == "m_lGongdeLabel") bindLayoutMember(m_lGongdeLabel, node, member);
    else return false;
    return true;
}

marmot::SEL_MenuHandler RobbyInfoCell::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void RobbyInfoCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The numbers are children of these labels.
    if (m_lGongdeLabel) m_lGongdeLabel->setString(" ");
    if (l1) l1->setString(" ");
}

void RobbyInfoCell::setData(marmot::MMObject* data)
{
    auto* result = dynamic_cast<TempleGoastResult*>(data);
    if (result == nullptr) {
        marmot::MMLog("RobbyInfoCell::setData: no harassment result");
        return;
    }
    const char* icon = nullptr;
    switch (result->resultType) {
    case 0: icon = "ft_shenmiao_29.png"; break;
    case 1: icon = "ft_shenmiao_28.png"; break;
    case 2: icon = "ft_shenmiao_30.png"; break;
    // An unknown kind returns before any node is touched, so name, icon and numbers stay
    // consistent with each other.
    default:
        marmot::MMLog("RobbyInfoCell::setData: result kind %d is not shown", result->resultType);
        return;
    }
    // The name ends before the result's mark.
    UIHelper::showName(name, result->resultType == 2 ? result->senderName : result->targetName, 180);
    if (s1 && !s1->initWithSpriteFrameName(icon)) marmot::MMLog("RobbyInfoCell: no frame %s", icon);
    show(s1, true);
    // Kind 2 shows the sender and hides all numbers. Kind 0 gives harassed false and merit false,
    // so only the 100 appears; kind 1 gives harassed false and merit true, so both 200 and 50
    // appear.
    const bool harassed = result->resultType == 2;
    show(s2, !harassed);
    show(l1, !harassed);
    if (!harassed && l1) {
        l1->setString(" ");
        showNumber(l1, result->resultType == 1 ? "200" : "100");
    }
    const bool merit = result->resultType == 1;
    show(m_sGongdeSprite, merit);
    show(m_lGongdeLabel, merit);
    if (merit) showNumber(m_lGongdeLabel, "50");
}

RobbyInfoCellLoader* RobbyInfoCellLoader::loader()
{
    auto* made = new RobbyInfoCellLoader();
    // The caller must retain the loader if it is to outlive the current pool.
    made->autorelease();
    return made;
}

marmot::MMNode* RobbyInfoCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return RobbyInfoCell::create();
}
