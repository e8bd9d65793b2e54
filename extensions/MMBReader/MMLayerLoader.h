#pragma once
// Loader of layers and the base of the game's screen loaders.
#include "extensions/MMBReader/MMNodeLoader.h"

namespace marmot {
namespace extension {

class MMLayerLoader : public MMNodeLoader {
public:
    static MMLayerLoader* loader();

protected:
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    void onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
