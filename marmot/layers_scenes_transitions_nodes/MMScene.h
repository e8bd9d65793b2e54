#pragma once
// The root node the director runs.
#include "marmot/base_nodes/MMNode.h"

namespace marmot {

class MMScene : public MMNode {
public:
    MMScene();
    ~MMScene() override;

    bool init() override;
    static MMScene* create();
};

} // namespace marmot
