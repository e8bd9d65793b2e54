/*
 * Builds the events hub from a table of steps and keeps it in step with the player's visits. init
 * runs through the table, tests each step against the player and adds the pages that pass to the
 * scroll panel. Each entry then requests fresh data, restores the remembered page and starts
 * listening for page changes; leaving undoes the listening. The sheet's frames are loaded in init
 * and dropped in onExit, while the textures leave the cache when the hub is destroyed.
 */
#include "Classes/ui/panel/activitys/ActivityPanel.h"

#include "Classes/framework/PanelType.h"
#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/GameInfo.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/main/object/Person.h"
#include "Classes/ui/panel/activitys/ChongzhiAwardPanel.h"
#include "Classes/ui/panel/activitys/CollectHeroAwardCell.h"
#include "Classes/ui/panel/activitys/CollectHeroPanel.h"
#include "Classes/ui/panel/activitys/LeijiPayLayer.h"
#include "Classes/ui/panel/activitys/RechargeOfActivityPanel.h"
#include "Classes/ui/panel/activitys/ShopXianbao.h"
#include "Classes/ui/panel/activitys/ShopXianbaoCell.h"
#include "Classes/ui/panel/activitys/TreasureBowlPanel.h"
#include "Classes/ui/panel/activitys/VIPShopCell.h"
#include "Classes/ui/panel/activitys/VIPShopPanel.h"
#include "Classes/ui/panel/activitys/VipYuekaPanel.h"
#include "marmot/cocoa/MMInteger.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/textures/MMTextureCache.h"

// One constant for both init, which loads the frames, and onExit, which removes them, so the two
// cannot name different sheets.
const char* const ActivityPanel::kSheet = "image/ui/activity/activityImg.plist";

namespace {

// Every page gets the whole screen as its visible rectangle, as the adventure
// hub's pages do: an empty rectangle would make the tap filter refuse every
// press on the page.
const marmot::MMRect kPageTouchRect(0, 0, 640, 960);

// Removed from the texture cache by the destructor. The keys must match the paths the pictures
// were loaded under, or the removal finds nothing.
const char* const kTextures[] = {
    "image/ui/activity/activityImg.png",
    "image/ui/activity/disable/bg_yunying_01.png",
    "image/ui/activity/disable/bg_yunying_02.png",
    "image/ui/activity/disable/bg_yunying_03.png",
};

marmot::MMNotificationCenter* centre()
{
    return marmot::MMNotificationCenter::sharedNotificationCenter();
}

// Gives loaders of different classes one function type that the table can hold. The table stores
// the function and not its result, so a loader is asked for only when init builds that page.
template <typename Loader>
marmot::extension::MMNodeLoader* loaderOf()
{
    return Loader::loader();
}

// Stands in the table for pages without a condition, so init can call the test without checking
// for null.
bool always(const Person&) { return true; }
// The index is a template argument because a table entry is a plain function pointer and cannot
// carry a value. flag<2> reads activityOpening[2]; the highest index used below is 19.
template <int Flag>
bool flag(const Person& person)
{
    return person.activityOpening[Flag];
}
// This test and the next two split the cases so that exactly one holds. Neither award taken gives
// the first page, only the first taken gives the second page, and both taken give the daily page.
// If only the second flag were set, the first page would still be chosen.
bool firstTopUpPage(const Person& person) { return !person.hasTakenFirstTopUpAward; }
bool secondTopUpPage(const Person& person)
{
    return person.hasTakenFirstTopUpAward && !person.hasTakenSecondTopUpAward;
}
bool dailyTopUpPage(const Person& person)
{
    return person.hasTakenFirstTopUpAward && person.hasTakenSecondTopUpAward;
}

// The page set, in the order init adds it. Each page is one line: its layout
// (also its loader's name), its loader, the row layout it embeds with that
// row's loader, when it is shown and how far it is raised.
const ActivityPanel::PageStep kPageSteps[] = {
    // 1: exactly one top-up award page, by the two taken flags.
    {"RechargeOfActivityPanel", loaderOf<RechargeOfActivityPanelLoader>, nullptr, nullptr, firstTopUpPage, 10},
    {"RechargeOfActivityPanel_Second", loaderOf<RechargeOfActivityPanel_SecondLoader>, nullptr, nullptr,
     secondTopUpPage, 10},
    {"RechargeOfActivePanel_DayFirst", loaderOf<RechargeOfActivePanel_DayFirstLoader>, nullptr, nullptr,
     dailyTopUpPage, 10},
    // 2: the month card.
    {"VipYuekaPanel", loaderOf<VipYuekaPanelLoader>, nullptr, nullptr, always, 10},
    // 3: collection goals (activity flag 2).
    {"CollectHeroPanel", loaderOf<CollectHeroPanelLoader>, "CollectHeroAwardCell",
     loaderOf<CollectHeroAwardCellLoader>, flag<2>, 0},
    // 4: accumulated top-up (activity flag 3).
    {"ChongzhiAwardPanel", loaderOf<ChongzhiAwardPanelLoader>, "ChongzhiAwardCell", loaderOf<ChongzhiAwardCellLoader>,
     flag<3>, 0},
    // 5: VIP shop (always).
    {"VIPShopPanel", loaderOf<VIPShopPanelLoader>, "VIPShopCell", loaderOf<VIPShopCellLoader>, always, 0},
    // 6: treasure exchange (activity flag 10).
    {"ShopXianbao", loaderOf<ShopXianbaoLoader>, "ShopXianbaoCell", loaderOf<ShopXianbaoCellLoader>, flag<10>, 0},
    // 7: accumulated spending (activity flag 12).
    {"LeijiPayLayer", loaderOf<LeijiPayLayerLoader>, "LeijiPayCell", loaderOf<LeijiPayCellLoader>, flag<12>, 0},
    // 8: treasure bowl (activity flag 19).
    {"TreasureBowlPanel", loaderOf<TreasureBowlPanelLoader>, nullptr, nullptr, flag<19>, 0},
};

}  // namespace

// Hands out the static table, which the caller must not free. The count comes from the array's
// size, so a new step needs no other change; it is 10 now, and a null count is allowed.
const ActivityPanel::PageStep* ActivityPanel::pageSteps(int* count)
{
    if (count) *count = static_cast<int>(sizeof kPageSteps / sizeof kPageSteps[0]);
    return kPageSteps;
}

ActivityPanel::~ActivityPanel()
{
    // Repeats the removal done in onExit so that no observer entry can point at a destroyed hub.
    centre()->removeAllObservers(this);
    for (const char* texture : kTextures) marmot::MMTextureCache::sharedTextureCache()->removeTextureForKey(texture);
}

ActivityPanel* ActivityPanel::create()
{
    auto* hub = new ActivityPanel();
    if (!hub->init()) {
        delete hub;
        return nullptr;
    }
    hub->autorelease();
    return hub;
}

// Without a player record the hub has no flags to test, so it reports success with no pages. A
// layout that fails to give a page is logged and skipped, and the remaining pages are still added.
bool ActivityPanel::init()
{
    MMScrollPanel::init();
    setPanelType(PanelType_OpenServiceActivities);
    Person* person = PersonManager::shareManager()->getMe();
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kSheet);
    if (person == nullptr) {
        marmot::MMLog("ActivityPanel: no player record, no pages");
        return true;
    }
    int count = 0;
    const PageStep* steps = pageSteps(&count);
    for (int i = 0; i < count; ++i) {
        const PageStep& step = steps[i];
        // Tested once per hub: a flag that changes later takes effect only when a new hub is
        // created.
        if (!step.shown(*person)) continue;
        // Steps with a row layout pass its name and loader too, so the reader can build the rows'
        // type; cellLoader is null in the other steps and must not be called there.
        marmot::MMNode* root =
            step.cellName ? UIHelper::getCCBLayer("mmb/", step.layout, step.pageLoader(), nullptr, step.cellName,
                                                  step.cellLoader())
                          : UIHelper::getCCBLayer("mmb/", step.layout, step.pageLoader(), nullptr);
        // A null root and a root of another class both end as null here.
        auto* page = dynamic_cast<MMPanel*>(root);
        if (page == nullptr) {
            marmot::MMLog("ActivityPanel: the layout %s gave no page; left out", step.layout);
            continue;
        }
        addPanel(page, kPageTouchRect, step.raisedBy);
    }
    return true;
}

// Runs at each entry, so the data is requested again even though the pages are kept.
void ActivityPanel::onEnter()
{
    MMPanel::onEnter();
    GameInfo* info = GameInfo::getInstance();
    if (info->getRechargeOpen()) centre()->postNotification("UIShowRechargeInActivity");
    askForData();
    // The index that showRechargeFrom stores. Zero means no page is remembered, and the pager
    // stays where it is.
    const ScrollPanelType stored = info->getActivitySubIndex();
    if (stored != 0) changeToOnePage(stored);
    // Paired with the removal in onExit; without that, each new entry would register the hub once
    // more.
    centre()->addObserver(this, callfuncO_selector(ActivityPanel::onChangeToPage), "ACTIVITY_CHANG_PAGE", nullptr);
}

// Undoes the entry: it drops the observer and reports to GameManager the same object that
// askForData passed to it.
void ActivityPanel::onExit()
{
    marmot::MMSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kSheet);
    centre()->removeAllObservers(this);
    GameManager::shareManager()->screenLeft(this);
    MMPanel::onExit();
}

// Passes the hub itself with each request, the object that onExit later hands to screenLeft.
void ActivityPanel::askForData()
{
    GameManager::shareManager()->askForScreen(this, "GetCollectionAchievementStatus", true);
    GameManager::shareManager()->askForScreen(this, "GetVipSalaryStatus", true);
}

// A notification posted without an object also fails the cast, so it is logged and the current
// page stays.
void ActivityPanel::onChangeToPage(marmot::MMObject* object)
{
    auto* kind = dynamic_cast<marmot::MMInteger*>(object);
    if (kind == nullptr) {
        marmot::MMLog("ActivityPanel: a page change without a page kind");
        return;
    }
    changeToOnePage(kind->getValue());
}
