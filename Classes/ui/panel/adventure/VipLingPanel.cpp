#include "Classes/ui/panel/adventure/VipLingPanel.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/GameManager.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/support/MMNotificationCenter.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const int kPagePriority = -512;
const int kListPriority = -129;

// The last page of `count` rows, `size` to a page (0 for an empty list).
int lastPage(int count, int size)
{
    int last = count / size;
    if (count % size == 0) --last;
    return last < 0 ? 0 : last;
}

}  // namespace

VipLingPanel::~VipLingPanel()
{
    marmot::MMNotificationCenter::sharedNotificationCenter()->removeAllObservers(this);
    MM_SAFE_RELEASE(m_m1);
    MM_SAFE_RELEASE(m_m2);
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

bool VipLingPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m1") bindLayoutMember(m_m1, node, "m1");
    else if (member == "m2") bindLayoutMember(m_m2, node, "m2");
    else return false;
    return true;
}

marmot::SEL_MenuHandler VipLingPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "pre") return menu_selector(VipLingPanel::pre);
    if (selector == "next") return menu_selector(VipLingPanel::next);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler VipLingPanel::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void VipLingPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    m_page = 0;
    m_table = MMTableViewLayer::create();
    addChild(m_table);
    m_table->setTouchPriority(kListPriority);
    m_table->setTablePar(marmot::MMSize(640, 632), marmot::MMPoint(-320, -370), marmot::MMSize(640, 150),
                         CellType_VipLingCell, false);
    m_table->setInitContenOffSetMax(false);
    showData();
}

void VipLingPanel::onEnter()
{
    marmot::MMLayer::onEnter();
    reLayout();
    if (marmot::MMNode* placeholder = getChildByTag(kBottomTag)) placeholder->setVisible(false);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
}

void VipLingPanel::onExit()
{
    marmot::MMLayer::onExit();
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
}

bool VipLingPanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

void VipLingPanel::refreshData()
{
    showData();
}

void VipLingPanel::showData()
{
    marmot::MMArray* rows = PersonManager::shareManager()->getVipAwardAry(marmot::MMArray::create());
    rows->retain();
    MM_SAFE_RELEASE(m_shown);
    m_shown = rows;
    if (m_table) m_table->reload(m_shown, CellType_VipLingCell, true);
}

void VipLingPanel::requestData(marmot::MMObject*)
{
    GameManager::shareManager()->sendMessage("GetLevelAchievementStatus", true);
}

void VipLingPanel::pre(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    if (m_page > 0) {
        --m_page;
        showData();
    } else {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("没有上一页了");
    }
}

void VipLingPanel::next(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    const int count = m_shown ? static_cast<int>(m_shown->count()) : 0;
    const int last = lastPage(count, kPageSize);
    if (m_page < last) {
        ++m_page;
        showData();
    } else {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("没有下一页了");
        m_page = last;
    }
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
