/*
 * Lists the newcomer award days as table rows, taken from the player model. The constructor hands
 * the table size, row size and cell type to AdventureListPage, and init then sets the page type
 * and touch priority. showData and rowCount both fetch the model's list afresh through days, so
 * the page keeps no copy that could fall behind it.
 */
#include "Classes/ui/panel/adventure/NoviceWelfarePanel.h"

#include "Classes/framework/uiControl/MMTableViewLayer.h"
#include "Classes/framework/uiControl/ScrollPanelType.h"
#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/manager/PersonManager.h"
#include "marmot/cocoa/MMArray.h"

namespace {

const int kPagePriority = -512;

marmot::MMArray* days()
{
    return PersonManager::shareManager()->getNoviceWelfareAwardArr();
}

}  // namespace

NoviceWelfarePanel::NoviceWelfarePanel()
    : AdventureListPage(kPageSize, {marmot::MMSize(640, 576), marmot::MMSize(640, 175), CellType_NoviceWelfareCell})
{
}

NoviceWelfarePanel::~NoviceWelfarePanel()
{
    MM_SAFE_RELEASE(m_awardNode);
}

NoviceWelfarePanel* NoviceWelfarePanel::create()
{
    auto* page = new NoviceWelfarePanel();
    if (!page->init()) {
        // The page is autoreleased only after init succeeds, so a failed one has no other owner
        // and is deleted directly.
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

bool NoviceWelfarePanel::assignMember(const std::string& name, marmot::MMNode* node)
{
    if (name != "awardNode") return false;
    bindLayoutMember(m_awardNode, node, "awardNode");
    return true;
}

void NoviceWelfarePanel::showData()
{
    marmot::MMArray* list = days();
    // Must stay ahead of reload: the list can be null, and m_table is null while no table exists.
    if (list == nullptr || list->count() == 0 || m_table == nullptr) return;
    m_table->reload(list, CellType_NoviceWelfareCell, true);
}

int NoviceWelfarePanel::rowCount() const
{
    return days() ? static_cast<int>(days()->count()) : 0;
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
