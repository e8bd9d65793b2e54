/*
 * Shows the player's month card and lets them top up or claim the day's award. Loading the layout
 * binds the nodes and sends GetMonthVipStatus; the card is drawn when UIMonthVipStatus arrives and
 * setData reads it from PersonManager. setData hands the card to showStatus and the award row to
 * showRechargeAward, which refills m_awards and the slots together, so an icon press can be
 * matched to its award. callBackBtn does not redraw anything itself: it sends a message or posts a
 * notification, and the page changes with the next status notification.
 */
#include "Classes/ui/panel/activitys/VipYuekaPanel.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/framework/utils/WordFormat.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/main/object/YuekaData.h"
#include "Classes/ui/panel/activitys/ActivityPages.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

// The touch dispatcher serves lower numbers first, so a menu at -612 gets a touch before this page
// does.
const int kPagePriority = -512;
const int kCardAwardType = 3;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Looks only among the parent's direct children. A null parent, an unused tag or a child that is
// not a label is passed over silently, so a changed layout tag shows up as text that stays the
// same.
void setLabel(marmot::MMNode* parent, int tag, const std::string& text)
{
    auto* label = parent ? dynamic_cast<marmot::MMLabelTTF*>(parent->getChildByTag(tag)) : nullptr;
    if (label) label->setString(text.c_str());
}

}  // namespace

VipYuekaPanel::VipYuekaPanel()
{
    m_awards = marmot::MMArray::create();
    // create returns an autoreleased array; without this reference it would be gone after the
    // current frame. The destructor gives it back.
    m_awards->retain();
}

VipYuekaPanel::~VipYuekaPanel()
{
    centre()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_roleNode);
    MM_SAFE_RELEASE(m_statusNode);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pBtn);
    MM_SAFE_RELEASE(m_sBtnFont);
    MM_SAFE_RELEASE(m_awardsNode);
    MM_SAFE_RELEASE(m_lAlreadyGet);
    MM_SAFE_RELEASE(m_lineSprite);
    // The list is emptied while the page still holds the array, so this has to come before the
    // release.
    activity::clearAwardList(m_awards);
    MM_SAFE_RELEASE(m_awards);
}

VipYuekaPanel* VipYuekaPanel::create()
{
    auto* page = new VipYuekaPanel();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool VipYuekaPanel::init()
{
    setScrollPanelType(ScrollPanelType_VipYueka);
    // onEnter reads this priority when it registers for touches, so it must be set by then.
    setPanelTouchPriority(kPagePriority);
    return true;
}

bool VipYuekaPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_roleNode") bindLayoutMember(m_roleNode, node, name);
    else if (member == "m_statusNode") bindLayoutMember(m_statusNode, node, name);
    else if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pBtn") bindLayoutMember(m_pBtn, node, name);
    else if (member == "m_sBtnFont") bindLayoutMember(m_sBtnFont, node, name);
    else if (member == "awardsNode") bindLayoutMember(m_awardsNode, node, name);
    else if (member == "m_lAlreadyGet") bindLayoutMember(m_lAlreadyGet, node, name);
    else if (member == "lineSprite") bindLayoutMember(m_lineSprite, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler VipYuekaPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "callBackBtn") return menu_selector(VipYuekaPanel::callBackBtn);
    if (selector == "callBackAwardIcon") return menu_selector(VipYuekaPanel::callBackAwardIcon);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler VipYuekaPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void VipYuekaPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The nodes are bound by now. The answer is picked up by the UIMonthVipStatus observer that
    // onEnter adds.
    GameManager::shareManager()->sendMessage("GetMonthVipStatus", true);
}

void VipYuekaPanel::onEnter()
{
    // The layer's entry only: a hub page is not a panel of the registry. The
    // page waits for the status reply instead of drawing on entry.
    marmot::MMLayer::onEnter();
    centre()->addObserver(this, callfuncO_selector(VipYuekaPanel::setData), "UIMonthVipStatus", nullptr);
    centre()->addObserver(this, callfuncO_selector(VipYuekaPanel::updateUITopUp), "UITopUp", nullptr);
    // The last argument turns swallowing off, so a touch taken by this page still reaches
    // delegates of later priority.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
}

void VipYuekaPanel::onExit()
{
    // Mirrors onEnter: the layer's exit only, then both registrations are undone. A page left in
    // the dispatcher would go on receiving touches while off screen.
    marmot::MMLayer::onExit();
    centre()->removeAllObservers(this);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

bool VipYuekaPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    // Claims every touch, so the dispatcher also sends this page the moves and the end that
    // follow.
    return true;
}

// Without a player or a card it returns early and the page keeps what it showed.
void VipYuekaPanel::setData(marmot::MMObject*)
{
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr || person->yuekaData == nullptr) return;
    YuekaData* card = person->yuekaData;
    showStatus(card);
    // Three states follow from two flags. A card not activated shows the button with the first
    // picture; an activated one with an award waiting shows it with the second. Activated with
    // nothing to take hides the button and the line, and m_sBtnFont gets the third picture.
    const bool buttonShown = !card->activated || card->canTakeAward;
    if (m_pBtn) m_pBtn->setVisible(buttonShown);
    if (m_lineSprite) m_lineSprite->setVisible(buttonShown);
    if (!card->activated) activity::showFrame(m_sBtnFont, "ft_yunying_02.png");
    else if (card->canTakeAward) activity::showFrame(m_sBtnFont, "ft_041.png");
    else activity::showFrame(m_sBtnFont, "bg_yunying_08.png");
    // Set before the call below, because showRechargeAward prints this type when no row is found.
    m_awardType = kCardAwardType;
    showRechargeAward(Singleton<ActivityManager>::getInstance()->getRechargeAwardDataByType(m_awardType));
}

// m_lAlreadyGet and m_statusNode swap places: exactly one of them is made visible, by the
// activated flag. An activated card updates only tag 4 of m_roleNode, so tag 1 keeps its earlier
// text.
void VipYuekaPanel::showStatus(YuekaData* card)
{
    if (card == nullptr) return;
    if (m_lAlreadyGet) m_lAlreadyGet->setVisible(card->activated);
    if (m_statusNode) m_statusNode->setVisible(!card->activated);
    if (card->activated) {
        if (m_lAlreadyGet)
            m_lAlreadyGet->setString(
                WordFormat::format("已获得特权，还可享受%s天特权", {card->remainingDays}).c_str());
        setLabel(m_roleNode, 4, card->vipLastDays);
        return;
    }
    setLabel(m_statusNode, 1, card->accDollar);
    // What is still to be topped up: with 100 needed and 30 paid in, the label reads 70.
    setLabel(m_statusNode, 4, std::to_string(strtoi(card->vipDollarNeeded) - strtoi(card->accDollar)));
    setLabel(m_roleNode, 1, card->vipDollarNeeded);
    setLabel(m_roleNode, 4, card->vipLastDays);
}

// A count of "5" gives "数量：5"; "0" gives the award's name instead.
std::string VipYuekaPanel::slotText(const std::string& name, const std::string& count)
{
    return strtoi(count) > 0 ? "数量：" + count : name;
}

void VipYuekaPanel::showRechargeAward(RechargeAwardData* row)
{
    // Cleared before the row is checked, so awards of an earlier reply never mix with new ones. A
    // null row leaves the list empty, and the slots are still redrawn from it.
    activity::clearAwardList(m_awards);
    if (row) UIHelper::cutDownStr(m_awards, row->awardStr);
    else marmot::MMLog("VipYuekaPanel: no top-up award row of type %d", m_awardType);
    activity::showAwardSlots(
        m_awardsNode, m_awards, [](AwardData* award, void*) { return slotText(award->name, award->count); }, nullptr);
}

void VipYuekaPanel::callBackAwardIcon(marmot::MMObject* sender)
{
    if (isConditionTrue()) return;
    // The icon is looked up in m_awards, so the list must stay the one the slots were last drawn
    // from.
    activity::showAwardInfo(activity::awardOfIcon(m_awards, sender));
}

void VipYuekaPanel::callBackBtn(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    Person* person = PersonManager::shareManager()->getMe();
    if (person == nullptr || person->yuekaData == nullptr) return;
    // An activated card never leads to the top-up screen: the press claims the award if one is
    // waiting and otherwise does nothing.
    if (person->yuekaData->activated) {
        if (person->yuekaData->canTakeAward) GameManager::shareManager()->sendMessage("TakeDailyMonthVipAward");
        return;
    }
    // Back to the accumulated top-up page (or the nearest lower page) after topping up.
    GameInfo::getInstance()->setActivitySubIndex(ScrollPanelType_ChongzhiAward);
    // Posted after the index is stored, so a listener that reads the index while handling this
    // finds the new page.
    centre()->postNotification("UIShowRechargeInActivity");
}

// The same request as on loading; a top-up may have activated the card, and only the reply can
// tell.
void VipYuekaPanel::updateUITopUp(marmot::MMObject*)
{
    GameManager::shareManager()->sendMessage("GetMonthVipStatus", true);
}

VipYuekaPanelLoader* VipYuekaPanelLoader::loader()
{
    auto* loader = new VipYuekaPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* VipYuekaPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return VipYuekaPanel::create();
}
