/*
 * Shows a top-up award page in three variants: first top-up, second top-up and first of the day. A
 * Variant record holds what differs, including the request, the notification that answers it and
 * the tests for taken and claimable, so a single class serves them all. Entering the page or
 * hearing of a top-up runs setData, which sets the button from the player's flags and fills the
 * award slots. A press then either claims the award or leads to the top-up screen.
 */
#include "Classes/ui/panel/activitys/RechargeOfActivityPanel.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/AwardData.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/ActivityManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/activitys/ActivityPages.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/sprite_nodes/MMSprite.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const int kPagePriority = -512;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

Person* me()
{
    return PersonManager::shareManager()->getMe();
}

// These wrap plain fields and getters in one signature, so that a Variant can store them as
// function pointers and the page need not know which flag it asks about.
bool firstTaken(Person& p) { return p.hasTakenFirstTopUpAward; }
bool firstClaimable(Person& p) { return p.hasToppedUp; }
bool secondTaken(Person& p) { return p.hasTakenSecondTopUpAward; }
bool secondClaimable(Person& p) { return p.secondToppedUp; }
bool dailyTaken(Person& p) { return p.getHasTakenDailyTopUpAward(); }
bool dailyClaimable(Person& p) { return p.getHasToppedUpToday(); }

// The page's own first entry: a silver award that only shows the bonus.
AwardData* extraAward(const char* name)
{
    // Autoreleased, so it lives on only through the reference that the award list takes when it is
    // added.
    auto* award = new AwardData();
    award->autorelease();
    award->kind = 105;
    award->name = name;
    award->code = "item002";
    award->quality = "3";
    award->description = "银两当然是越多越好";
    // A count of "0" makes countText return the bare name, so the slot shows the bonus text
    // without an "X0" behind it.
    award->count = "0";
    return award;
}

}  // namespace

const RechargeOfActivityPanel::Variant RechargeOfActivityPanel::kFirst = {
    ScrollPanelType_Recharge, 0, "GetFirstTopUpAward", "UIGetFirstTopUpAward", true, "首冲翻倍", true,
    firstTaken, firstClaimable};
// Both flags are false here: this page starts observing on entry instead of in init, and shows its
// counts in full.
const RechargeOfActivityPanel::Variant RechargeOfActivityPanel::kSecond = {
    ScrollPanelType_RechargeSecond, 1, "GetSecondTopUpAward", "UIGetSecondTopUpAward", false, "次冲3倍", false,
    secondTaken, secondClaimable};
// The null name means that no entry of the page's own goes before the awards of the data row.
const RechargeOfActivityPanel::Variant RechargeOfActivityPanel::kDailyFirst = {
    ScrollPanelType_RechargeDayFirst, 2, "GetDailyTopUpAward", "UIGetAwardDayFirst", true, nullptr, true,
    dailyTaken, dailyClaimable};

RechargeOfActivityPanel::RechargeOfActivityPanel(const Variant& variant) : m_variant(variant)
{
    m_awards = marmot::MMArray::create();
    // The array comes from create autoreleased; without this retain it would vanish when the pool
    // drains.
    m_awards->retain();
}

RechargeOfActivityPanel::~RechargeOfActivityPanel()
{
    centre()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_pMenu);
    MM_SAFE_RELEASE(m_pBtn);
    MM_SAFE_RELEASE(m_sBtnFont);
    MM_SAFE_RELEASE(m_awardsNode);
    MM_SAFE_RELEASE(m_lineSprite);
    // The list has to be emptied while the page still holds its reference to the array.
    clearAwards();
    MM_SAFE_RELEASE(m_awards);
}

RechargeOfActivityPanel* RechargeOfActivityPanel::create()
{
    auto* page = new RechargeOfActivityPanel(kFirst);
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

RechargeOfActivityPanel_Second* RechargeOfActivityPanel_Second::create()
{
    auto* page = new RechargeOfActivityPanel_Second();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

RechargeOfActivePanel_DayFirst* RechargeOfActivePanel_DayFirst::create()
{
    auto* page = new RechargeOfActivePanel_DayFirst();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool RechargeOfActivityPanel::init()
{
    // Not the panel's init: a hub page sets only its kind and priority.
    setScrollPanelType(m_variant.kind);
    setPanelTouchPriority(kPagePriority);
    // Variants with this flag listen before they are first on stage; the others begin in onEnter.
    if (m_variant.observeFromInit) observe();
    return true;
}

void RechargeOfActivityPanel::observe()
{
    // Keeps a second call from registering the page twice. onExit resets the flag when it removes
    // the observers.
    if (m_observing) return;
    m_observing = true;
    centre()->addObserver(this, callfuncO_selector(RechargeOfActivityPanel::updateGetFirstRecarge), m_variant.claimed,
                          nullptr);
    centre()->addObserver(this, callfuncO_selector(RechargeOfActivityPanel::updateUITopUp), "UITopUp", nullptr);
}

bool RechargeOfActivityPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name,
                                                        marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m_pMenu") bindLayoutMember(m_pMenu, node, name);
    else if (member == "m_pBtn") bindLayoutMember(m_pBtn, node, name);
    else if (member == "m_sBtnFont") bindLayoutMember(m_sBtnFont, node, name);
    else if (member == "awardsNode") bindLayoutMember(m_awardsNode, node, name);
    else if (member == "lineSprite") bindLayoutMember(m_lineSprite, node, name);
    else return false;
    return true;
}

marmot::SEL_MenuHandler RechargeOfActivityPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target,
                                                                                const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "callBackBtn") return menu_selector(RechargeOfActivityPanel::callBackBtn);
    if (selector == "callBackAwardIcon") return menu_selector(RechargeOfActivityPanel::callBackAwardIcon);
    return nullptr;
}

// The layout's buttons are menu items, resolved above, so no control handler is offered.
marmot::extension::SEL_CCControlHandler RechargeOfActivityPanel::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                                const char*)
{
    return nullptr;
}

void RechargeOfActivityPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void RechargeOfActivityPanel::onEnter()
{
    // The layer's entry only: a hub page is not a panel of the registry.
    marmot::MMLayer::onEnter();
    if (!m_variant.observeFromInit) observe();
    // The final false means that touches are not swallowed: although mmTouchBegan claims each one,
    // delegates of lower priority still receive it.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
    setData();
}

void RechargeOfActivityPanel::onExit()
{
    marmot::MMLayer::onExit();
    centre()->removeAllObservers(this);
    m_observing = false;
    // Pairs with the registration in onEnter; otherwise the dispatcher would go on sending touches
    // to a page that is off stage.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

bool RechargeOfActivityPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

// Can run repeatedly, as each top-up calls it again, so both branches set the visibility of button
// and line outright. Taken is tested first and hides them whatever the claimable test would say.
void RechargeOfActivityPanel::setData()
{
    Person* person = me();
    if (person == nullptr) return;
    if (m_variant.taken(*person)) {
        if (m_pBtn) m_pBtn->setVisible(false);
        if (m_lineSprite) m_lineSprite->setVisible(false);
        activity::showFrame(m_sBtnFont, "bg_yunying_08.png");
    } else {
        if (m_pBtn) m_pBtn->setVisible(true);
        if (m_lineSprite) m_lineSprite->setVisible(true);
        showBtnByTopUp(m_variant.claimable(*person));
    }
    // Stored before the lookup because showRechargeAward prints it when no row of that type
    // exists.
    m_awardType = m_variant.awardType;
    showRechargeAward(Singleton<ActivityManager>::getInstance()->getRechargeAwardDataByType(m_awardType));
}

void RechargeOfActivityPanel::showBtnByTopUp(bool claimable)
{
    // The same test decides in callBackBtn whether a press claims or opens the top-up screen, so
    // image and action agree.
    activity::showFrame(m_sBtnFont, claimable ? "ft_041.png" : "ft_yunying_02.png");
}

void RechargeOfActivityPanel::clearAwards()
{
    activity::clearAwardList(m_awards);
}

// Counts up to 1 give the name alone. Shortening divides by 10000 and drops the rest, so 25000
// becomes "X2万"; exactly 10000 is not above the limit and stays "X10000".
std::string RechargeOfActivityPanel::countText(const std::string& name, const std::string& count, bool shorten)
{
    const int n = strtoi(count);
    if (n <= 1) return name;
    if (shorten && n > 10000) return name + "X" + std::to_string(n / 10000) + "万";
    return name + "X" + count;
}

void RechargeOfActivityPanel::showRechargeAward(RechargeAwardData* row)
{
    // The list is refilled on each call, so the old entries go first or the awards would pile up.
    // The page's own entry is added before those of the row and so takes the first place; it is
    // shown even when the row is missing.
    clearAwards();
    if (m_variant.extraAward) m_awards->addObject(extraAward(m_variant.extraAward));
    if (row) UIHelper::cutDownStr(m_awards, row->awardStr);
    else marmot::MMLog("RechargeOfActivityPanel: no top-up award row of type %d", m_awardType);
    // The lambda captures nothing and gets the page back through the void pointer, which is the
    // this passed as the last argument.
    activity::showAwardSlots(
        m_awardsNode, m_awards,
        [](AwardData* award, void* page) {
            return countText(award->name, award->count,
                             static_cast<RechargeOfActivityPanel*>(page)->m_variant.shortenCounts);
        },
        this);
}

void RechargeOfActivityPanel::callBackAwardIcon(marmot::MMObject* sender)
{
    if (isConditionTrue()) return;
    // The pressed icon is matched against m_awards, so that list must stay the one the slots were
    // filled from.
    activity::showAwardInfo(activity::awardOfIcon(m_awards, sender));
}

void RechargeOfActivityPanel::callBackBtn(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    Person* person = me();
    if (person == nullptr) return;
    // Taken is checked ahead of claimable because they are separate flags, and having topped up
    // can stay true after the award was collected. The first top-up page ignores such a press,
    // while the daily page says that the award was already taken.
    if (m_variant.kind == ScrollPanelType_Recharge && m_variant.taken(*person)) return;
    if (m_variant.kind == ScrollPanelType_RechargeDayFirst && m_variant.taken(*person)) {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("已领取");
        return;
    }
    if (m_variant.claimable(*person)) {
        // Nothing is marked as taken here; the button changes once the answer arrives and
        // updateGetFirstRecarge finds the player's flag set.
        GameManager::shareManager()->sendMessage(m_variant.claim);
        return;
    }
    // The index goes in before the post, since observers are called during it and one that reads
    // the index must find this page's kind.
    GameInfo::getInstance()->setActivitySubIndex(m_variant.kind);
    centre()->postNotification("UIShowRechargeInActivity");
}

void RechargeOfActivityPanel::updateGetFirstRecarge(marmot::MMObject*)
{
    Person* person = me();
    // The player's own flag is asked, not the mere arrival of the notification, so the button
    // stays if the award was not in fact recorded as taken.
    if (person == nullptr || !m_variant.taken(*person)) return;
    if (m_pBtn) m_pBtn->setVisible(false);
    activity::showFrame(m_sBtnFont, "bg_yunying_08.png");
}

// A top-up can make the award claimable, so the whole page is read again, not just the button's
// image.
void RechargeOfActivityPanel::updateUITopUp(marmot::MMObject*)
{
    setData();
}

RechargeOfActivityPanelLoader* RechargeOfActivityPanelLoader::loader()
{
    auto* loader = new RechargeOfActivityPanelLoader();
    loader->autorelease();
    return loader;
}

// Each of the three loaders builds its own variant, and null reaches the reader if init fails.
marmot::MMNode* RechargeOfActivityPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return RechargeOfActivityPanel::create();
}

RechargeOfActivityPanel_SecondLoader* RechargeOfActivityPanel_SecondLoader::loader()
{
    auto* loader = new RechargeOfActivityPanel_SecondLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* RechargeOfActivityPanel_SecondLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return RechargeOfActivityPanel_Second::create();
}

RechargeOfActivePanel_DayFirstLoader* RechargeOfActivePanel_DayFirstLoader::loader()
{
    auto* loader = new RechargeOfActivePanel_DayFirstLoader();
    loader->autorelease();
    return loader;
}

// Differs from the other two only in the class it creates; the daily behaviour comes from that
// class's variant.
marmot::MMNode* RechargeOfActivePanel_DayFirstLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return RechargeOfActivePanel_DayFirst::create();
}
