/*
 * Applies the check and callback properties of a layout to an MMControl. Each handler compares the
 * property name and passes what it does not recognise to MMNodeLoader, so the base decides what
 * becomes of it. The values arrive already read from the stream by parseProperties.
 */
#include "extensions/MMBReader/MMControlLoader.h"

#include "extensions/GUI/MMControlExtension/MMControl.h"

#include <cstring>

namespace marmot {
namespace extension {

void MMControlLoader::onHandlePropTypeCheck(MMNode* pNode, MMNode* pParent, const char* pPropertyName, bool pCheck, MMBReader* pReader)
{
    MMControl* control = dynamic_cast<MMControl*>(pNode);
    // The cast gives null for a node that is not a control, and then each name goes to the base.
    if (control && std::strcmp(pPropertyName, "enabled") == 0) {
        control->setEnabled(pCheck);
    } else if (control && std::strcmp(pPropertyName, "selected") == 0) {
        control->setSelected(pCheck);
    } else {
        // The base applies its own two check names and keeps other ones as custom properties
        // instead of rejecting them.
        MMNodeLoader::onHandlePropTypeCheck(pNode, pParent, pPropertyName, pCheck, pReader);
    }
}

void MMControlLoader::onHandlePropTypeBlockCCControl(MMNode* pNode, MMNode* pParent, const char* pPropertyName, BlockCCControlData* pBlockCCControlData, MMBReader* pReader)
{
    MMControl* control = dynamic_cast<MMControl*>(pNode);
    if (control && std::strcmp(pPropertyName, "mmControl") == 0) {
        // An unresolved callback has no target to call: nothing is registered.
        if (pBlockCCControlData && pBlockCCControlData->mTarget && pBlockCCControlData->mSELCCControlHandler)
            control->addTargetWithActionForControlEvents(pBlockCCControlData->mTarget,
                                                         pBlockCCControlData->mSELCCControlHandler,
                                                         static_cast<MMControlEvent>(pBlockCCControlData->mControlEvents));
    } else {
        MMNodeLoader::onHandlePropTypeBlockCCControl(pNode, pParent, pPropertyName, pBlockCCControlData, pReader);
    }
}

} // namespace extension
} // namespace marmot
