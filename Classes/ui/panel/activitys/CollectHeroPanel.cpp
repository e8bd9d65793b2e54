/*
 * Lists the player's collection goals under a countdown that ticks once a second. The goals and
 * the remaining time live in the Person, not in the page: a status notification makes getData read
 * both, start the timer and reload the table, and a top-up notification only sends a new request.
 * Sorting and ticking therefore change the player's own data, which other readers of it will see.
 */
#include "Classes/ui/panel/activitys/CollectHeroPanel.h"

#include "Classes/framework/Maths.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/CollectHeroAward.h"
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

// Hands out the Person's own array, not a copy, and null while there is no player.
marmot::MMArray* goals()
{
    Person* me = PersonManager::shareManager()->getMe();
    return me ? me->collectAwards : nullptr;
}

}  // namespace

CollectHeroPanel::CollectHeroPanel()
    : AdventureListPage(kPageSize, {marmot::MMSize(640, 580), marmot::MMSize(640, 135), CellType_CollectHeroAwardCell})
{
}

// The observers are removed here as well as in onExit, so that the notification centre is not left
// with a pointer to a deleted page.
CollectHeroPanel::~CollectHeroPanel()
{
    if (m_counting) unschedule(schedule_selector(CollectHeroPanel::showTotalTime));
    centre()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_timeNode);
}

CollectHeroPanel* CollectHeroPanel::create()
{
    auto* page = new CollectHeroPanel();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool CollectHeroPanel::init()
{
    if (!MMPanel::init()) return false;
    setScrollPanelType(ScrollPanelType_CollectHero);
    setPanelTouchPriority(kPagePriority);
    return true;
}

bool CollectHeroPanel::assignMember(const std::string& name, marmot::MMNode* node)
{
    if (name != "timeNode") return false;
    bindLayoutMember(m_timeNode, node, "timeNode");
    return true;
}

void CollectHeroPanel::onEnter()
{
    AdventureListPage::onEnter();
    // Registered on entry and removed on exit, so a page off stage reacts to neither notification.
    centre()->addObserver(this, callfuncO_selector(CollectHeroPanel::getData), "UICollectionAchievementStatus", nullptr);
    centre()->addObserver(this, callfuncO_selector(CollectHeroPanel::updateTopUp), "UITopUp", nullptr);
}

void CollectHeroPanel::onExit()
{
    // The countdown stays scheduled; the scheduler pauses it off stage.
    centre()->removeAllObservers(this);
    AdventureListPage::onExit();
}

// A null goal counts as taken and so sorts to the end. Progress 3 of 5 is in progress, 5 of 5 is
// claimable.
int CollectHeroPanel::isConditionOK(CollectHeroAward* goal)
{
    if (goal == nullptr || goal->taken) return kTaken;
    return strtoi(goal->progress) < strtoi(goal->requirement) ? kInProgress : kClaimable;
}

// A bubble sort by descending state: states 0, 2, 1 become 2, 0, 1 and then 2, 1, 0 within the
// first pass. The strict comparison leaves equal states unswapped, which keeps the sort stable.
void CollectHeroPanel::sortArr(marmot::MMArray* list)
{
    if (list == nullptr) return;
    const unsigned int count = list->count();
    // The count is unsigned, so the bound is written as pass + 1 < count; count - 1 would wrap to
    // a huge number on an empty list.
    for (unsigned int pass = 0; pass + 1 < count; ++pass) {
        for (unsigned int i = 0; i + 1 < count - pass; ++i) {
            auto* first = static_cast<CollectHeroAward*>(list->objectAtIndex(i));
            auto* second = static_cast<CollectHeroAward*>(list->objectAtIndex(i + 1));
            if (isConditionOK(first) < isConditionOK(second)) list->exchangeObjectAtIndex(i, i + 1);
        }
    }
}

void CollectHeroPanel::showData()
{
    marmot::MMArray* list = goals();
    if (list == nullptr) return;
    // Sorting comes before the reload because the table is handed this same array.
    sortArr(list);
    if (m_table) m_table->reload(list, CellType_CollectHeroAwardCell, true);
}

int CollectHeroPanel::rowCount() const
{
    marmot::MMArray* list = goals();
    return list ? static_cast<int>(list->count()) : 0;
}

void CollectHeroPanel::getData(marmot::MMObject*)
{
    Person* me = PersonManager::shareManager()->getMe();
    const int64_t seconds = me ? me->collectRemainingSeconds : 0;
    // Set even when no time is left, since the timer that would otherwise refresh the label is not
    // started in that case.
    setTimeLabel(static_cast<long>(seconds));
    if (seconds > 0) {
        schedule(schedule_selector(CollectHeroPanel::showTotalTime), 1.0f);
        m_counting = true;
    }
    showData();
}

void CollectHeroPanel::updateTopUp(marmot::MMObject*)
{
    GameManager::shareManager()->sendMessage("GetCollectionAchievementStatus", true);
}

// Counts down in the Person, so the time already elapsed is not lost with the page. From 1, one
// tick shows 0 and the next reaches -1, which stops the timer and leaves the label at 0.
void CollectHeroPanel::showTotalTime(float)
{
    Person* me = PersonManager::shareManager()->getMe();
    if (me == nullptr) return;
    me->collectRemainingSeconds -= 1;
    if (me->collectRemainingSeconds < 0) {
        unschedule(schedule_selector(CollectHeroPanel::showTotalTime));
        m_counting = false;
        return;
    }
    setTimeLabel(static_cast<long>(me->collectRemainingSeconds));
}

void CollectHeroPanel::setTimeLabel(long seconds)
{
    activity::showCountdown(m_timeNode, seconds);
}

CollectHeroPanelLoader* CollectHeroPanelLoader::loader()
{
    auto* loader = new CollectHeroPanelLoader();
    loader->autorelease();
    return loader;
}

// Ignores the reader's arguments, as the page needs nothing from its parent to be built.
marmot::MMNode* CollectHeroPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return CollectHeroPanel::create();
}
