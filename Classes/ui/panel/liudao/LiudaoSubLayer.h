#pragma once

#include "extensions/MMBReader/MMBMemberVariableAssigner.h"
#include "extensions/MMBReader/MMBSelectorResolver.h"
#include "extensions/MMBReader/MMNodeLoader.h"
#include "extensions/MMBReader/MMNodeLoaderListener.h"
#include "marmot/base_nodes/MMNode.h"

// What the tower panel's four sub-layers share: a plain node built from its
// own layout, binding its own members (the layouts name no owner).
class LiudaoSubLayer : public marmot::MMNode,
                       public marmot::extension::MMBMemberVariableAssigner,
                       public marmot::extension::MMBSelectorResolver,
                       public marmot::extension::MMNodeLoaderListener {
public:
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    marmot::extension::SEL_CCControlHandler onResolveCCBCCControlSelector(marmot::MMObject* target,
                                                                          const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

protected:
    // The label with `tag` under `parent` shows `value` printed with `format`
    // (nothing when there is no such label).
    static void setLabel(marmot::MMNode* parent, int tag, const char* format, int value);
    // Floor, stars collected and stars left into labels 0, 1, 2 of `info`.
    static void showFloorCounters(marmot::MMNode* info);
    // The buff percents in the screens' order (life, attack, defence, magic)
    // into labels 0 to 3 of `plus`.
    static void showBuffPercents(marmot::MMNode* plus);

    // Autoreleased after init; null when init fails.
    template <typename T>
    static T* make()
    {
        auto* layer = new T();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
};

// The node loader of a sub-layer class.
template <typename T>
class LiudaoSubLayerLoader : public marmot::extension::MMNodeLoader {
public:
    static LiudaoSubLayerLoader* loader()
    {
        auto* made = new LiudaoSubLayerLoader();
        made->autorelease();
        return made;
    }

protected:
    marmot::MMNode* createCCNode(marmot::MMNode*, marmot::extension::MMBReader*) override { return T::create(); }
};
