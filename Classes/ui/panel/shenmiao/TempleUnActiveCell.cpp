/*
 * Shows a link record as two texts in a row loaded from a layout. The loader creates the cell, the
 * layout reader then offers its named nodes to onAssignCCBMemberVariable, and setData writes the
 * owner's and the link's name into the bound labels. Data set before the labels are bound is not
 * shown later, since the record is not kept.
 */
#include "Classes/ui/panel/shenmiao/TempleUnActiveCell.h"

#include <string>

#include "Classes/framework/utils/LayoutMember.h"
#include "Classes/main/object/PerfectMatchActiveData.h"
#include "marmot/MMMacros.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/platform/MMCommon.h"

TempleUnActiveCell::~TempleUnActiveCell()
{
    // Both labels are owned references; the macro skips one that the layout never bound.
    MM_SAFE_RELEASE(npcNameLabel);
    MM_SAFE_RELEASE(talentNameLabel);
}

TempleUnActiveCell* TempleUnActiveCell::create()
{
    auto* cell = new TempleUnActiveCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool TempleUnActiveCell::init()
{
    return true;
}

bool TempleUnActiveCell::onAssignCCBMemberVariable(marmot::MMObject* target, const char* member, marmot::MMNode* node)
{
    // Nodes meant for another target are reported as handled, without touching this cell's labels.
    if (target != this || member == nullptr) return true;
    const std::string key(member);
    if (key == "npcNameLabel") bindLayoutMember(npcNameLabel, node, member);
    else if (key == "talentNameLabel") bindLayoutMember(talentNameLabel, node, member);
    return true;
}

marmot::SEL_MenuHandler TempleUnActiveCell::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler TempleUnActiveCell::onResolveCCBCCControlSelector(marmot::MMObject*,
                                                                                       const char*)
{
    return nullptr;
}

void TempleUnActiveCell::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

void TempleUnActiveCell::setData(marmot::MMObject* data)
{
    auto* record = dynamic_cast<PerfectMatchActiveData*>(data);
    if (record == nullptr) return;
    // Each label is tested on its own, so a layout with just one of them still shows that text.
    if (npcNameLabel) npcNameLabel->setString(record->ownerName.c_str());
    if (talentNameLabel) talentNameLabel->setString(record->relationName.c_str());
}

TempleUnActiveCellLoader* TempleUnActiveCellLoader::loader()
{
    auto* made = new TempleUnActiveCellLoader();
    made->autorelease();
    return made;
}

marmot::MMNode* TempleUnActiveCellLoader::createCCNode(marmot::MMNode*, marmot::extension::MMBReader*)
{
    // Null when the cell's init fails, which the caller receives as it is.
    return TempleUnActiveCell::create();
}
