#pragma once

#include "Classes/ui/panel/commonLayer/CommonLayer.h"

namespace marmot {
class MMMenu;
}
class MMTableViewLayer;

// The harassment results in detail (layout "RobbyInfoPanel"), opened from
// the temple screen's summary box: one row (cell type 27) per result of the
// temple store, read once when the layout loads. It swallows every touch at
// -750; its close button (-751) and the list (-752) come first.
class RobbyInfoPanel : public CommonLayer {
public:
    static constexpr int kTableTag = 1;
    static constexpr int kZOrder = 750;
    static constexpr int kTouchPriority = -750;

    RobbyInfoPanel() = default;
    ~RobbyInfoPanel() override;
    static RobbyInfoPanel* create();

    void onEnter() override;
    void onExit() override;
    bool mmTouchBegan(marmot::MMTouch* touch, marmot::MMEvent* event) override;
    void registerWithTouchDispatcher() override;
    bool onAssignCCBMemberVariable(marmot::MMObject* target, const char* name, marmot::MMNode* node) override;
    marmot::SEL_MenuHandler onResolveCCBCCMenuItemSelector(marmot::MMObject* target, const char* name) override;
    void onNodeLoaded(marmot::MMNode* node, marmot::extension::MMNodeLoader* loader) override;

    // Selector "close": the panel takes itself off its parent.
    void close(marmot::MMObject* sender = nullptr);

    marmot::MMMenu* getMenu() const { return m1; }
    MMTableViewLayer* getTable() const;

private:
    marmot::MMMenu* m1 = nullptr;
};

class RobbyInfoPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static RobbyInfoPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
