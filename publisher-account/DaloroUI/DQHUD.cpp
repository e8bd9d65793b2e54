/*
 * Forwards short success and error texts to the shared overlay, both shown for the same fixed
 * kSeconds.
 */
#include "publisher-account/DaloroUI/DQHUD.h"

#include "publisher-account/DaloroUI/DQOverlay.h"

void DQHUD::showSuccessWithStr(const std::string& text)
{
    DQOverlay::shared().showMessage(DQOverlayMessage::kSuccess, text, kSeconds);
}

void DQHUD::showErrorWithStr(const std::string& text)
{
    DQOverlay::shared().showMessage(DQOverlayMessage::kError, text, kSeconds);
}
