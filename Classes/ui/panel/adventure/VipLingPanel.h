#pragma once

#include "Classes/ui/panel/adventure/AdventureListPage.h"
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
class MMArray;
}  // namespace marmot

// The level award page of the adventure hub (page type 20, layout
// "VipLingPanel"): the level awards not yet taken, in table order, as rows
// of cell type 51. "VIPLING_DATA_REQUEST" (posted by the level-up award
// panel) asks the server for the claim state; the hub refreshes the page on
// "UILevelAchievementStatus".
class VipLingPanel : public AdventureListPage {
public:
    static const int kPageSize = 4;

    VipLingPanel();
    ~VipLingPanel() override;
    static VipLingPanel* create();
    bool init() override;

    void showData() override;
    void requestData(marmot::MMObject* object = nullptr);

    marmot::MMArray* getShown() const { return m_shown; }

protected:
    int rowCount() const override;

private:
    marmot::MMArray* m_shown = nullptr;
};

class VipLingPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static VipLingPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
