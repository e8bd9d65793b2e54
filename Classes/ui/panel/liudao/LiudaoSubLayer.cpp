#include "Classes/ui/panel/liudao/LiudaoSubLayer.h"

marmot::SEL_MenuHandler LiudaoSubLayer::onResolveCCBCCMenuItemSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

marmot::extension::SEL_CCControlHandler LiudaoSubLayer::onResolveCCBCCControlSelector(marmot::MMObject*, const char*)
{
    return nullptr;
}

void LiudaoSubLayer::onNodeLoaded(marmot::MMNode*, marmot::extension::MMNodeLoader*) {}
