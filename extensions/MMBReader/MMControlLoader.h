#pragma once
// Shared base of the control loaders: the enabled and selected flags and the
// layout-bound control callback. Never registered by itself.
#include "extensions/MMBReader/MMNodeLoader.h"

namespace marmot {
namespace extension {

class MMControlLoader : public MMNodeLoader {
protected:
    void onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader) override;
    void onHandlePropTypeBlockCCControl(MMNode* pNode, MMNode* pParent, const char* pPropertyName, BlockCCControlData* pBlockCCControlData, MMBReader* pReader) override;
};

} // namespace extension
} // namespace marmot
