/*
 * Plugs into the node loader through two overrides: one makes the placeholder, the other receives
 * the node read for its file property.
 */
#pragma once
// Loader of nested-file placeholders.
#include "extensions/MMBReader/MMNodeLoader.h"

namespace marmot {
namespace extension {

class MMBFileLoader : public MMNodeLoader {
public:
    static MMBFileLoader* loader();

protected:
    // Returns an autoreleased node, so the caller must retain it to keep it.
    MMNode* createCCNode(MMNode* pParent, MMBReader* pReader) override;
    void onHandlePropTypeCCBFile(MMNode* pNode, MMNode* pParent, const char* pPropertyName, MMNode* pCCBFileNode, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
