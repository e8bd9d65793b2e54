/*
 * Lists the temple store's harassment results on a layer that keeps touches from what lies below.
 * The layout reader binds the menu m1 before onNodeLoaded runs, which sets the touch order and
 * builds and fills the table in code. The table has no member of its own: the panel owns it as a
 * child and finds it again by tag.
 */
#include "Classes/ui/panel/shenmiao/RobbyInfoPanel.h"

#include <string>

#include "Classes/framework/uiControl/CellType.h"
#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/manager/TempleManager.h"
#include "marmot/MMDirector.h"
#include "marmot/MMMacros.h"
#include "marmot/menu_nodes/MMMenu.h"
#include "marmot/platform/MMCommon.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"

RobbyInfoPanel::~RobbyInfoPanel()
{
    marmot::MMLog("RobbyInfoPanel进入析构");
    MM_SAFE_RELEASE(m1);
}

RobbyInfoPanel* RobbyInfoPanel::create()
{
    auto* panel = new RobbyInfoPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

void RobbyInfoPanel::onEnter()
{
    marmot::MMLog("神殿创建RobbyInfoPanel");
    // Set before the base onEnter, so that the base already finds touch switched on.
    setTouchEnabled(true);
    CommonLayer::onEnter();
}

void RobbyInfoPanel::onExit()
{
    CommonLayer::onExit();
}

bool RobbyInfoPanel::mmTouchBegan(marmot::MMTouch*, marmot::MMEvent*)
{
    // Claiming the touch here, together with the swallow flag given at registration, is what stops
    // it from reaching layers with a higher priority number.
    return true;
}

void RobbyInfoPanel::registerWithTouchDispatcher()
{
    marmot::MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool RobbyInfoPanel::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target != this || member == nullptr) return false;
    if (std::string(member) != "m1") return false;
    bindLayoutMember(m1, node, member);
    return true;
}

marmot::SEL_MenuHandler RobbyInfoPanel::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    if (target == this && name && std::string(name) == "close") return menu_selector(RobbyInfoPanel::close);
    return nullptr;
}

void RobbyInfoPanel::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*)
{
    // Lower numbers are asked first, so the button must sit below the layer's own number or the
    // layer would swallow its taps.
    if (m1) m1->setTouchPriority(kTouchPriority - 1);
    MMTableViewLayer* table = MMTableViewLayer::create();
    // Without a table the panel still opens and can be closed; it just has no list.
    if (table == nullptr) return;
    addChild(table, 10, kTableTag);
    table->setTouchPriority(kTouchPriority - 2);
    // The height 736 is eight times 92, the height passed along with the cell type.
    table->setTablePar(marmot::MMSize(650, 736), marmot::MMPoint(-315, -300), marmot::MMSize(650, 92),
                       CellType_RobbyInfoCell, false);
    // Read once: results that come later show when the panel opens again.
    table->reload(TempleManager::shareManager()->getGoastResult(), CellType_RobbyInfoCell, true);
    table->setPosition(marmot::MMPoint(0, -110));
}

MMTableViewLayer* RobbyInfoPanel::getTable() const
{
    // The cast gives null when no child carries the tag, as before loading.
    return dynamic_cast<MMTableViewLayer*>(const_cast<RobbyInfoPanel*>(this)->getChildByTag(kTableTag));
}

void RobbyInfoPanel::close(marmot::MMObject*)
{
    // Removal may drop the last reference and destroy the panel, so nothing may follow it.
    removeFromParentAndCleanup(true);
}

RobbyInfoPanelLoader* RobbyInfoPanelLoader::loader()
{
    auto* made = new RobbyInfoPanelLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* RobbyInfoPanelLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return RobbyInfoPanel::create();
}
