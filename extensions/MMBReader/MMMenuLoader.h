#pragma once
// Loader of menus.
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
namespace extension {

class MMMenuLoader : public MMLayerLoader {
public:
    static MMMenuLoader* loader();

protected:
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
