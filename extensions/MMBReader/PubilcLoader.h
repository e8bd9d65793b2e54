#pragma once
// A layer loader for any node class with a static create(): saves one
// loader class per list row.
#include "extensions/MMBReader/MMLayerLoader.h"

namespace marmot {
namespace extension {

template <typename Node>
class PubilcLoader : public MMLayerLoader {
public:
    // A new autoreleased loader.
    static PubilcLoader* loader()
    {
        auto* made = new PubilcLoader();
        made->autorelease();
        return made;
    }

protected:
    MMNode* createCCNode(MMNode*, MMBReader*) override { return Node::create(); }
};

}  // namespace extension
}  // namespace marmot
