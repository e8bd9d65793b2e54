#pragma once

#include "Classes/ui/panel/activitys/TierAwardPage.h"
#include "extensions/MMBReader/MMLayerLoader.h"

// The events hub's accumulated spending award page (page kind 17, layout "LeijiPayLayer"; rows of cell type 50, layout "LeijiPayCell").
class LeijiPayLayer : public TierAwardPage {
public:
    LeijiPayLayer();
    // Autoreleased; null when init fails.
    static LeijiPayLayer* create();
};

class LeijiPayCell : public TierAwardCell {
public:
    LeijiPayCell();
    static LeijiPayCell* create();
};

class LeijiPayLayerLoader : public marmot::extension::MMLayerLoader {
public:
    static LeijiPayLayerLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};

class LeijiPayCellLoader : public marmot::extension::MMLayerLoader {
public:
    static LeijiPayCellLoader* loader();

protected:
    marmot::MMNode* createCCNode(marmot::MMNode* parent, marmot::extension::MMBReader* reader) override;
};
