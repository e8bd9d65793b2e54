#pragma once

#include "Classes/ui/panel/activitys/TierAwardPage.h"
#include "extensions/MMBReader/MMLayerLoader.h"

// The events hub's accumulated top-up award page (page kind 16, layout "ChongzhiAwardPanel"; rows of cell type 49, layout "ChongzhiAwardCell").
class ChongzhiAwardPanel : public TierAwardPage {
public:
    ChongzhiAwardPanel();
    // Autoreleased; null when init fails.
    static ChongzhiAwardPanel* create();
};

class ChongzhiAwardCell : public TierAwardCell {
public:
    ChongzhiAwardCell();
    static ChongzhiAwardCell* create();
};

class ChongzhiAwardPanelLoader : public marmot::extension::MMLayerLoader {
public:
    static ChongzhiAwardPanelLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

class ChongzhiAwardCellLoader : public marmot::extension::MMLayerLoader {
public:
    static ChongzhiAwardCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
