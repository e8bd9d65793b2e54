/*
 * Lists the level awards that the player model selects. showData asks PersonManager for the rows,
 * keeps the array in m_shown and reloads the table from it; rowCount counts that same array, so
 * both agree until the next showData. A "VIPLING_DATA_REQUEST" notification makes requestData ask
 * the server for the award status.
 */
#include "Classes/ui/panel/adventure/VipLingPanel.h"

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/support/MMNotificationCenter.h"

namespace {

const int kPagePriority = -512;

}  // namespace

VipLingPanel::VipLingPanel()
    : AdventureListPage(kPageSize, {marmot::MMSize(640, 632), marmot::MMSize(640, 150), CellType_VipLingCell})
{
}

VipLingPanel::~VipLingPanel()
{
    // The observer is added in init, not on entering the stage, so it lives as long as the page
    // and has to go before the page's memory does.
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_shown);
}

VipLingPanel* VipLingPanel::create()
{
    auto* page = new VipLingPanel();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool VipLingPanel::init()
{
    MM_SAFE_RELEASE(m_m1);
    MM_SAFE_RELEASE(m_m2);
    MM_SAFE_RELEASE(m_shown);
    setScrollPanelType(ScrollPanelType_VipLing);
    setPanelTouchPriority(kPagePriority);
    marmot::MMNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(VipLingPanel::requestData), "VIPLING_DATA_REQUEST", nullptr);
    return true;
}

void VipLingPanel::showData()
{
    marmot::MMArray* rows = PersonManager::shareManager()->getVipAwardAry(marmot::MMArray::create());
    // The new array is retained before the old one is released, which stays correct even if both
    // are the same object. The reference also keeps it alive beyond the autorelease pool.
    rows->retain();
    MM_SAFE_RELEASE(m_shown);
    m_shown = rows;
    // The rows are stored even without a table, so rowCount is right in either case.
    if (m_table) m_table->reload(m_shown, CellType_VipLingCell, true);
}

int VipLingPanel::rowCount() const
{
    return m_shown ? static_cast<int>(m_shown->count()) : 0;
}

void VipLingPanel::requestData(marmot::MMObject*)
{
    GameManager::shareManager()->sendMessage("GetLevelAchievementStatus", true);
}

VipLingPanelLoader* VipLingPanelLoader::loader()
{
    auto* loader = new VipLingPanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* VipLingPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return VipLingPanel::create();
}
