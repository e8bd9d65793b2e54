/*
 * Gives the tower's sub-layers their default layout callbacks and the label filling they share.
 * Values are read from LiudaoManager at each call, so a layer must call again to show a change.
 */
#include "Classes/ui/panel/liudao/LiudaoSubLayer.h"

#include <cstdio>

#include "Classes/main/manager/LiudaoManager.h"
#include "marmot/label_nodes/MMLabelTTF.h"

// A null answer means no handler; a layer with buttons overrides the one resolver its buttons use.
marmot::SEL_MenuHandler LiudaoSubLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler LiudaoSubLayer::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void LiudaoSubLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}

// The format must consume exactly one int. Text beyond 31 characters is cut, and a missing label
// is skipped.
void LiudaoSubLayer::setLabel(marmot::MMNode* parent, int tag, const char* format, int value)
{
    auto* label = parent ? dynamic_cast<marmot::MMLabelTTF*>(parent->getChildByTag(tag)) : nullptr;
    if (label == nullptr) return;
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    label->setString(text);
}

void LiudaoSubLayer::showFloorCounters(marmot::MMNode* info)
{
    LiudaoManager* manager = LiudaoManager::shareManager();
    setLabel(info, 0, "%d", manager->m_levelIndex);
    setLabel(info, 1, "%d", manager->m_allStars);
    setLabel(info, 2, "%d", manager->m_remainingStars);
}

// Tags run life, attack, defence, magic, the same order LiudaoStartBuf::kindOfTag expects of its
// buttons.
void LiudaoSubLayer::showBuffPercents(marmot::MMNode* plus)
{
    LiudaoManager* manager = LiudaoManager::shareManager();
    setLabel(plus, 0, "%d%%", manager->m_buffHp);
    setLabel(plus, 1, "%d%%", manager->m_buffAttack);
    setLabel(plus, 2, "%d%%", manager->m_buffDefense);
    setLabel(plus, 3, "%d%%", manager->m_buffMagic);
}
