/*
 * Lets each row tick its mount for release in a selection of ids shared with HorsePanel through
 * HorseScreens. setData reads the tick from that selection and onChoice changes it, so a row
 * rebuilt by a table reload shows the right state without storing it. Only an untick is reported
 * to the panel, which then ends its "select all" state.
 */
#include "Classes/ui/panel/horse/HorseGoCell.h"

#include <algorithm>
#include <cstring>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/framework/uiControl/MMPanel.h"
#include "Classes/main/object/HorseOne.h"
#include "Classes/ui/panel/horse/HorsePanel.h"
#include "Classes/ui/panel/horse/HorseScreens.h"
#include "marmot/MMMacros.h"

HorseGoCell::~HorseGoCell()
{
    MM_SAFE_RELEASE(choiceNode);
}

HorseGoCell* HorseGoCell::create()
{
    auto* cell = new HorseGoCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool HorseGoCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    if (target == this && member != nullptr && std::strcmp(member, "choiceNode") == 0) {
        bindLayoutMember(choiceNode, node, member);
        return true;
    }
    // The other layout names belong to the base row, which shares this layout.
    return HorseCell::onAssignCCBMemberVariable(target, member, node);
}

marmot::SEL_MenuHandler HorseGoCell::onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name)
{
    // The shared layout's other buttons do nothing in release mode.
    if (target == this && name != nullptr && std::strcmp(name, "onChoice") == 0) {
        return menu_selector(HorseGoCell::onChoice);
    }
    return nullptr;
}

void HorseGoCell::setData(marmot::MMObject* data)
{
    HorseCell::setData(data);
    // The base call sets m_pHorse, so it must come first; with no mount the row's groups are left
    // as they are.
    if (m_pHorse == nullptr) return;
    if (m_talentNode) m_talentNode->setVisible(false);
    if (m_abandonNode) m_abandonNode->setVisible(false);
    if (choiceNode) choiceNode->setVisible(true);
    showMark(HorseScreens::isSelected(m_pHorse->instanceId));
}

void HorseGoCell::showMark(bool shown)
{
    if (choiceNode == nullptr) return;
    if (marmot::MMNode* mark = choiceNode->getChildByTag(1)) mark->setVisible(shown);
}

void HorseGoCell::onChoice(marmot::MMObject*)
{
    if (isConditionTrue() || m_pHorse == nullptr) return;
    // A tap toggles the id: from a, b, c a tap on b leaves a, c, and a second tap gives a, c, b.
    std::vector<std::string>& selection = HorseScreens::releaseSelection();
    auto found = std::find(selection.begin(), selection.end(), m_pHorse->instanceId);
    if (found != selection.end()) {
        showMark(false);
        selection.erase(found);
        // Told after the id is gone. Without this call the panel would keep m_selectAll and
        // release everything, the unticked mount included.
        if (m_pParentPanel) m_pParentPanel->callbackFromSubUI(HorsePanel::kDeselected, m_pHorse);
    } else {
        showMark(true);
        selection.push_back(m_pHorse->instanceId);
    }
}

HorseGoCellLoader* HorseGoCellLoader::loader()
{
    auto* made = new HorseGoCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* HorseGoCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    return HorseGoCell::create();
}
