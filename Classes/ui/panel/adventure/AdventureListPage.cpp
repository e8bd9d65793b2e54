/*
 * Runs a paged list for its subclasses. onNodeLoaded builds the table from the shape given to the
 * constructor and has the subclass draw the first page through showData; pre and next then move
 * m_page and call showData again. m_page counts from 0 and is the state shared with the subclass,
 * while rowCount supplies the total that limits it.
 */
#include "Classes/ui/panel/adventure/AdventureListPage.h"

#include <string>

#include "Classes/framework/Singleton.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/ui/panel/messagebox/MessageBoxManager.h"
#include "marmot/MMDirector.h"
#include "marmot/menu_nodes/MMMenuItemImage.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

namespace {

const int kListPriority = -129;

// The last page of `count` rows, `size` to a page (0 for an empty list).
int lastPage(int count, int size)
{
    // With 5 rows to a page, 11 rows give 11 / 5 = 2, the third page; 10 rows give 2 with no
    // remainder, so 1. An empty list reaches -1 and is raised to 0. The size must not be 0, as it
    // is the divisor.
    int last = count / size;
    if (count % size == 0) --last;
    return last < 0 ? 0 : last;
}

}  // namespace

AdventureListPage::~AdventureListPage()
{
    MM_SAFE_RELEASE(m_m1);
    MM_SAFE_RELEASE(m_m2);
}

bool AdventureListPage::onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node)
{
    if (target != this || name == nullptr) return false;
    const std::string member(name);
    // Names other than the two page buttons go on to assignMember, whose answer tells the reader
    // whether the member was taken.
    if (member == "m1") bindLayoutMember(m_m1, node, "m1");
    else if (member == "m2") bindLayoutMember(m_m2, node, "m2");
    else return assignMember(member, node);
    return true;
}

marmot::SEL_MenuHandler AdventureListPage::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target != this || name == nullptr) return nullptr;
    const std::string selector(name);
    if (selector == "pre") return menu_selector(AdventureListPage::pre);
    if (selector == "next") return menu_selector(AdventureListPage::next);
    return nullptr;
}

marmot::extension::SEL_CCControlHandler AdventureListPage::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                          const char*)
{
    return nullptr;
}

void AdventureListPage::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // The page index and the table must be ready before showData, since the subclass draws from
    // there.
    m_page = 0;
    m_table = MMTableViewLayer::create();
    addChild(m_table);
    m_table->setTouchPriority(kListPriority);
    m_table->setTablePar(m_shape.view, m_shape.origin, m_shape.row, m_shape.cellType, false);
    m_table->setInitContenOffSetMax(false);
    showData();
}

void AdventureListPage::onEnter()
{
    marmot::MMLayer::onEnter();
    reLayout();
    if (marmot::MMNode* placeholder = getChildByTag(kBottomTag)) placeholder->setVisible(false);
    // Registered without swallowing, so a touch this page accepts still reaches the delegates
    // after it. onExit must remove the delegate again.
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getPanelTouchPriority(),
                                                                                   false);
}

void AdventureListPage::onExit()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    marmot::MMLayer::onExit();
}

bool AdventureListPage::mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent*)
{
    recordTouchBegin(touch);
    return true;
}

void AdventureListPage::pre(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    if (m_page > 0) {
        --m_page;
        showData();
    } else {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("没有上一页了");
    }
}

void AdventureListPage::next(marmot::MMObject*)
{
    if (isConditionTrue()) return;
    // The last page is worked out anew on each press because the row count can change between
    // presses.
    const int last = lastPage(rowCount(), m_pageSize);
    if (m_page < last) {
        ++m_page;
        showData();
    } else {
        Singleton<MessageBoxManager>::getInstance()->setDynamicMsg("没有下一页了");
        // Brings the index back into range if the list has become shorter than the page it stood
        // on.
        m_page = last;
    }
}
