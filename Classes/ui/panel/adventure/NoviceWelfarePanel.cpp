#include "Classes/ui/panel/adventure/NoviceWelfarePanel.h"

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/manager/PersonManager.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/cocoa/MMArray.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const int kPagePriority = -512;
const int kListPriority = -129;

marmot::MMArray* days()
{
    return PersonManager::shareManager()->getNoviceWelfareAwardArr();
}

}  // namespace

NoviceWelfarePanel::~NoviceWelfarePanel()
{
    MM_SAFE_RELEASE(m_awardNode);
    MM_SAFE_RELEASE(m_m1);
    MM_SAFE_RELEASE(m_m2);
}

NoviceWelfarePanel* NoviceWelfarePanel::create()
{
    auto* page = new NoviceWelfarePanel();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool NoviceWelfarePanel::init()
{
    if (!MMPanel::init()) return false;
    setScrollPanelType(ScrollPanelType_NoviceWelfare);
    setPanelTouchPriority(kPagePriority);
    return true;
}

bool NoviceWelfarePanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    if (member == "m1") bindLayoutMember(m_m1, node, "m1");
    else if (member == "m2") bindLayoutMember(m_m2, node, "m2");
    else if (member == "awardNode") bindLayoutMember(m_awardNode, node, "awardNode");
    else return false;
    return true;
}

marmot::SEL_MenuHandler NoviceWelfarePanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "pre") return menu_selector(NoviceWelfarePanel::pre);
    if (selector == "next") return menu_selector(NoviceWelfarePanel::next);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler NoviceWelfarePanel::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                           const char*)
{
    return nullptr;
}

void NoviceWelfarePanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    m_page = 0;
    m_table = MMTableViewLayer::create();
    addChild(m_table);
    m_table->setTouchPriority(kListPriority);
    m_table->setTablePar(marmot::MMSize(640, 615), marmot::MMPoint(-320, -370), marmot::MMSize(640, 175),
                         CellType_NoviceWelfareCell, false);
    m_table->setInitContenOffSetMax(false);
    showData();
}

void NoviceWelfarePanel::onEnter()
{
    marmot::MMLayer::onEnter();
    reLayout();
    if (marmot::MMNode* placeholder = getChildByTag(kBottomTag)) placeholder->setVisible(false);
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
}

void NoviceWelfarePanel::onExit()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    marmot::MMLayer::onExit();
}

bool NoviceWelfarePanel::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

void NoviceWelfarePanel::refreshData()
{
    showData();
}

void NoviceWelfarePanel::showData()
{
    marmot::MMArray* list = days();
    if (list == nullptr || list->count() == 0 || m_table == nullptr) return;
    m_table->reload(list, CellType_NoviceWelfareCell, true);
}

void NoviceWelfarePanel::pre(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    if (m_page > 0) {
        --m_page;
        showData();
    } else {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("没有上一页了");
        m_page = 0;
    }
}

void NoviceWelfarePanel::next(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    const int count = days() ? static_cast<int>(days()->count()) : 0;
    int last = count / kPageSize;
    if (count % kPageSize == 0) --last;
    if (last < 0) last = 0;
    if (m_page < last) {
        ++m_page;
        showData();
    } else {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("没有下一页了");
        m_page = last;
    }
}

NoviceWelfarePanelLoader* NoviceWelfarePanelLoader::loader()
{
    auto* loader = new NoviceWelfarePanelLoader();
    loader->autorelease();
    return loader;
}

marmot::MMNode* NoviceWelfarePanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return NoviceWelfarePanel::create();
}
