/*
 * Shows the current top-up milestone on a strip of up to four awards, with a claim button.
 * updateUI reads the player's flags into m_kind, which then selects the title picture, the fixed
 * first award and the command callBackBtn sends. showRechargeAward fills m_pAwards and hands each
 * entry to showOneAward, and a tap on an icon finds its entry again through the item's tag. Layout
 * loading must have bound the nodes before updateUI can show anything, though missing nodes are
 * tolerated.
 */
#include "Classes/ui/panel/Recharge/RechargeAward.h"

#include <cstring>

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/ItemScreens.h"
#include "marmot/MMMacros.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"

namespace {

// Indexed by m_kind, like kTitles below, so both arrays must keep the order of the RechargeAward_
// values: first, second, daily.
const char* const kClaims[] = {"GetFirstTopUpAward", "GetSecondTopUpAward", "GetDailyTopUpAward"};
const char* const kTitles[] = {"ft_chongzhi_001.png", "ft_chongzhi_003.png", "ft_chongzhi_002.png"};

// The doubled first and tripled second top-up, shown before the table's awards.
AwardData* fixedAward(const char* name)
{
    auto* award = new AwardData();
    award->kind = 105;
    award->name = name;
    award->code = "item002";
    award->quality = "3";
    award->description = "银两当然是越多越好";
    // A count of zero makes showOneAward print the name alone, without an "X" and a number.
    award->count = "0";
    award->autorelease();
    return award;
}

}  // namespace

RechargeAward::RechargeAward()
{
    m_pAwards = marmot::MMArray::create();
    // create() returns an autoreleased array; the retain keeps it for the strip's whole life and
    // is balanced in the destructor. The other methods therefore use m_pAwards without a null
    // check.
    m_pAwards->retain();
}

RechargeAward::~RechargeAward()
{
    // Gives up the references to the layout nodes. A node the layout did not supply is still null,
    // and the macro skips it.
    MM_SAFE_RELEASE(titleNode);
    MM_SAFE_RELEASE(m_sTitle);
    MM_SAFE_RELEASE(awardsNode);
    for (auto*& slot : awardNode) MM_SAFE_RELEASE(slot);
    MM_SAFE_RELEASE(btnNode);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pGetBtn);
    MM_SAFE_RELEASE(menuFont);
    MM_SAFE_RELEASE(m_pAwards);
}

RechargeAward* RechargeAward::create()
{
    auto* strip = new RechargeAward();
    if (!strip->init()) {
        delete strip;
        return nullptr;
    }
    strip->autorelease();
    return strip;
}

void RechargeAward::onEnter()
{
    marmot::MMLayer::onEnter();
}

void RechargeAward::onExit()
{
    marmot::MMLayer::onExit();
}

// Binds the nodes the layout names to the members of the same name. Returning false tells the
// reader that this class did not take the name.
bool RechargeAward::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    for (int i = 0; i < kSlots; ++i) {
        // Layout names count from 1 and the array from 0: "awardNode1" goes to awardNode[0],
        // "awardNode4" to awardNode[3].
        if (member == "awardNode" + std::to_string(i + 1)) {
            bindLayoutMember(awardNode[i], node, name);
            return true;
        }
    }
    if (member == "titleNode") bindLayoutMember(titleNode, node, name);
    else if (member == "m_sTitle") bindLayoutMember(m_sTitle, node, name);
    else if (member == "awardsNode") bindLayoutMember(awardsNode, node, name);
    else if (member == "btnNode") bindLayoutMember(btnNode, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pGetBtn") bindLayoutMember(m_pGetBtn, node, name);
    else if (member == "menuFont") bindLayoutMember(menuFont, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler RechargeAward::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    if (std::strcmp(name, "callBackBtn") == 0) return menu_selector(RechargeAward::callBackBtn);
    if (std::strcmp(name, "callBackAwardIcon") == 0) return menu_selector(RechargeAward::callBackAwardIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler RechargeAward::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void RechargeAward::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // A starting value only; setMenuTouchPriority replaces it once the strip's owner knows its own
    // priority.
    if (m_pMenu) m_pMenu->setTouchPriority(-2078);
    // The button stays hidden until updateUI has found a milestone that can be claimed.
    if (btnNode) btnNode->setVisible(false);
    if (menuFont) menuFont->setString("领取奖励");
}

// Milestones are tested in a fixed order, so the second is offered only after the first is taken,
// and the daily one only after both.
void RechargeAward::updateUI()
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) return;
    bool claimable = false;
    bool enabled = true;
    if (!me->hasTakenFirstTopUpAward) {
        m_kind = RechargeAward_First;
        claimable = me->hasToppedUp;
    } else if (!me->hasTakenSecondTopUpAward) {
        m_kind = RechargeAward_Second;
        // This milestone has its own flag: the top-up that opened the first award does not by
        // itself open this one.
        claimable = me->secondToppedUp;
    } else if (me->getHasTakenDailyTopUpAward()) {
        // Today's award is already taken: the button takes the caption's place but is disabled, so
        // the strip shows the daily award without letting it be claimed twice.
        m_kind = RechargeAward_DailyFirst;
        claimable = true;
        enabled = false;
    } else {
        m_kind = RechargeAward_DailyFirst;
        claimable = me->getHasToppedUpToday();
    }
    showRechargeAward(Singleton<ActivityManager>::getInstance()->getRechargeAwardDataByType(m_kind), claimable,
                      enabled);
}

// Expects m_kind to be set already, as updateUI does. A null row is logged and leaves just the
// fixed award, if the kind has one; the remaining slots are hidden.
void RechargeAward::showRechargeAward(const RechargeAwardData* row, bool claimable, bool enabled)
{
    // The awards sit at 36 when the button is shown and at -10 when the caption is.
    if (awardsNode) awardsNode->setPosition(marmot::MMPoint(0, claimable ? 36 : -10));
    if (titleNode) titleNode->setVisible(!claimable);
    if (btnNode) btnNode->setVisible(claimable);
    if (m_pGetBtn) m_pGetBtn->setEnabled(enabled);
    // The array is reused between calls, so without this the previous milestone's awards would
    // stay in front.
    m_pAwards->removeAllObjects();
    if (m_kind == RechargeAward_First) m_pAwards->addObject(fixedAward("首冲翻倍"));
    if (m_kind == RechargeAward_Second) m_pAwards->addObject(fixedAward("次冲3倍"));
    ItemScreens::showFrame(m_sTitle, kTitles[m_kind]);
    if (row) UIHelper::cutDownStr(m_pAwards, row->awardStr);
    else marmot::MMLog("RechargeAward: no award row of kind %d", m_kind);
    auto* icons = awardsNode ? awardsNode->getChildByTag(kIconMenuTag) : nullptr;
    // Slots carry tags 1 to 4 and their icons tags 11 to 14 inside the menu tagged 10. Index 2,
    // for example, pairs slot 3 with icon 13. Awards past the fourth stay in the array but are not
    // drawn.
    for (int i = 0; i < kSlots; ++i) {
        marmot::MMNode* slot = awardsNode ? awardsNode->getChildByTag(i + 1) : nullptr;
        auto* item = icons ? dynamic_cast<marmot::MMMenuItemImage*>(icons->getChildByTag(i + 11)) : nullptr;
        AwardData* award = static_cast<unsigned int>(i) < m_pAwards->count()
                               ? dynamic_cast<AwardData*>(m_pAwards->objectAtIndex(static_cast<unsigned int>(i)))
                               : nullptr;
        showOneAward(slot, award, item);
    }
}

void RechargeAward::showOneAward(marmot::MMNode* slot, AwardData* award, marmot::MMMenuItemImage* icon)
{
    // Slot and icon live under different parents, so each must be hidden separately when there is
    // no award.
    if (slot) slot->setVisible(award != nullptr);
    if (icon) icon->setVisible(award != nullptr);
    if (award == nullptr || slot == nullptr) return;
    // Child tags in a slot: 0 is the quality background, 1 the name, 2 the picture. A count of "5"
    // gives the name followed by "X5"; "0" gives the name alone.
    if (auto* name = dynamic_cast<marmot::MMLabelTTF*>(slot->getChildByTag(1)))
        name->setString((strtoi(award->count) <= 0 ? award->name : award->name + "X" + award->count).c_str());
    auto* picture = dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(2));
    ItemScreens::showFrame(picture, UIHelper::getCodeByType(1, award->code, "image/element/character/renwu/"));
    UIHelper::setQualityBgFrame(award->quality, dynamic_cast<marmot::MMSprite*>(slot->getChildByTag(0)), picture);
}

// Gives the icon menu and the button menu the same priority. The icon menu has no member of its
// own and is found by its tag.
void RechargeAward::setMenuTouchPriority(int priority)
{
    if (awardsNode) {
        if (auto* icons = dynamic_cast<marmot::MMMenu*>(awardsNode->getChildByTag(kIconMenuTag)))
            icons->setTouchPriority(priority);
    }
    if (m_pMenu) m_pMenu->setTouchPriority(priority);
}

void RechargeAward::callBackBtn(marmot::MMObject*)
{
    // The command goes out before the removal, which may drop the last reference to the strip; no
    // member may be touched after it.
    GameManager::shareManager()->sendMessage(kClaims[m_kind], false);
    removeFromParentAndCleanup(true);
}

void RechargeAward::callBackAwardIcon(marmot::MMObject* sender)
{
    auto* item = dynamic_cast<marmot::MMNode*>(sender);
    if (item == nullptr) return;
    // Reverses the tagging of the icons: tag 12 gives index 1. The range check below covers tags
    // under 11 and slots without an award.
    const int index = item->getTag() - 11;
    if (index < 0 || static_cast<unsigned int>(index) >= m_pAwards->count()) return;
    auto* award = dynamic_cast<AwardData*>(m_pAwards->objectAtIndex(static_cast<unsigned int>(index)));
    if (award == nullptr || award->kind == 105) return;
    UIHelper::showInfoByEntityType(award->kind, award->typeId, 2);
}

RechargeAwardLoader* RechargeAwardLoader::loader()
{
    auto* made = new RechargeAwardLoader();
    made->autorelease();
    return made;
}

// The reader calls this for the layout's root, so the node it then fills in is a RechargeAward and
// not a plain layer.
marmot::MMNode* RechargeAwardLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return RechargeAward::create();
}
