#pragma once
// Told when a node of a layout and all its children are in place.
namespace marmot {
class MMNode;

namespace extension {

class MMNodeLoader;

class MMNodeLoaderListener {
public:
    virtual ~MMNodeLoaderListener() = default;
    virtual void onNodeLoaded(MMNode* pNode, MMNodeLoader* pNodeLoader) = 0;
};

} // namespace extension
} // namespace marmot
