/*
 * Shows a short text either through the shared overlay or as a node added to a caller's view; both
 * ways use the same toast kind and duration.
 */
#include "publisher-account/Tool/PnvMessage.h"

#include "marmot/base_nodes/MMNode.h"
#include "publisher-account/DaloroUI/DQOverlay.h"
#include "publisher-account/DaloroUI/DQOverlayNode.h"

void PnvMessage::showMessage(const std::optional<std::string>& message)
{
    if (!message) return;
    DQOverlay::shared().showMessage(DQOverlayMessage::kToast, *message, kSeconds);
}

void PnvMessage::showMessage(const std::optional<std::string>& message, marmot::MMNode* superView)
{
    // An absent message differs from an empty one: empty text still passes this test.
    if (!message || !superView) return;
    DQOverlayMessage toast;
    toast.kind = DQOverlayMessage::kToast;
    toast.text = *message;
    toast.seconds = kSeconds;
    if (marmot::MMNode* node = DQOverlayNode::makeMessageNode(toast, true)) superView->addChild(node);
}
