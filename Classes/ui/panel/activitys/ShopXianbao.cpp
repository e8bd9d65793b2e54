/*
 * Feeds a list page from two fields of the player record, the exchange rules and the seconds left.
 * Entry registers the observers and then asks the server; the answering notification runs getData,
 * which sets the countdown, starts a one-second timer while time is left, and reloads the table.
 * The timer counts down in the player record itself, so record and label move together. m_counting
 * mirrors whether that timer is scheduled, and the destructor goes by it.
 */
#include "Classes/ui/panel/activitys/ShopXianbao.h"

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/activitys/ActivityPages.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

const int kPagePriority = -512;

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Borrowed from the player record, not retained. Null without a player or while the record has no
// list, so callers test it.
marmot::MMArray* rules()
{
    Person* me = PersonManager::shareManager()->getMe();
    return me ? me->treasureAwards : nullptr;
}

}  // namespace

ShopXianbao::ShopXianbao()
    : AdventureListPage(kPageSize, {marmot::MMSize(640, 630), marmot::MMSize(640, 150), CellType_ShopXianbaoCell})
{
}

ShopXianbao::~ShopXianbao()
{
    if (m_counting) unschedule(schedule_selector(ShopXianbao::showTotalTime));
    centre()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_timeNode);
}

ShopXianbao* ShopXianbao::create()
{
    auto* page = new ShopXianbao();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool ShopXianbao::init()
{
    if (!MMPanel::init()) return false;
    setScrollPanelType(ScrollPanelType_ShopXianbao);
    setPanelTouchPriority(kPagePriority);
    m_counting = false;
    return true;
}

bool ShopXianbao::assignMember(const std::string& name, marmot::MMNode* node)
{
    if (name != "timeNode") return false;
    bindLayoutMember(m_timeNode, node, "timeNode");
    return true;
}

void ShopXianbao::onEnter()
{
    AdventureListPage::onEnter();
    // The observers go in before the request, so the reply cannot be posted while nobody listens.
    centre()->addObserver(this, callfuncO_selector(ShopXianbao::getData), "UIGet_GetTreasureAwardsList", nullptr);
    centre()->addObserver(this, callfuncO_selector(ShopXianbao::getData), "UIUpdatePersonData", nullptr);
    centre()->addObserver(this, callfuncO_selector(ShopXianbao::updateUITopUp), "UITopUp", nullptr);
    GameManager::shareManager()->askForScreen(this, "GetTreasureAwardsList", true);
}

void ShopXianbao::onExit()
{
    centre()->removeAllObservers(this);
    GameManager::shareManager()->screenLeft(this);
    AdventureListPage::onExit();
}

void ShopXianbao::showData()
{
    // A null list leaves the table's present rows alone; an empty one still reloads it.
    if (marmot::MMArray* list = rules())
        if (m_table) m_table->reload(list, CellType_ShopXianbaoCell, true);
}

int ShopXianbao::rowCount() const
{
    marmot::MMArray* list = rules();
    return list ? static_cast<int>(list->count()) : 0;
}

// A missing player counts as 0 seconds, which sets the label and starts no timer. If 0 arrives
// while the timer runs, the next tick takes the record to -1 and showTotalTime stops itself.
void ShopXianbao::getData(marmot::MMObject*)
{
    Person* me = PersonManager::shareManager()->getMe();
    const int64_t seconds = me ? me->treasureRemainingSeconds : 0;
    setTimeLabel(static_cast<long>(seconds));
    if (seconds > 0) {
        schedule(schedule_selector(ShopXianbao::showTotalTime), 1.0f);
        m_counting = true;
    }
    showData();
}

void ShopXianbao::updateUITopUp(marmot::MMObject*)
{
    GameManager::shareManager()->sendMessage("GetTreasureAwardsList", true);
}

// From 2 seconds left the ticks show 1, then 0; the third takes the record to -1 and unschedules
// without touching the label, which stays at 0.
void ShopXianbao::showTotalTime(float)
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) return;
    me->treasureRemainingSeconds -= 1;
    if (me->treasureRemainingSeconds < 0) {
        unschedule(schedule_selector(ShopXianbao::showTotalTime));
        m_counting = false;
        return;
    }
    setTimeLabel(static_cast<long>(me->treasureRemainingSeconds));
}

void ShopXianbao::setTimeLabel(long seconds)
{
    activity::showCountdown(m_timeNode, seconds);
}

ShopXianbaoLoader* ShopXianbaoLoader::loader()
{
    auto* loader = new ShopXianbaoLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* ShopXianbaoLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return ShopXianbao::create();
}
