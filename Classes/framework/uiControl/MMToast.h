#ifndef CLASSES_FRAMEWORK_UICONTROL_MMTOAST_H
#define CLASSES_FRAMEWORK_UICONTROL_MMTOAST_H

#include <string>

#include "Classes/framework/Singleton.h"
#include "marmot/base_nodes/MMNode.h"

// The one toast of the process (Singleton<MMToast>): a strip with a line of
// text (a text wider than the strip wraps inside it, the strip growing to
// hold its lines) above the middle of the screen that rises 50 points while it fades
// over 1.5 s, then leaves the scene. While a popup's frame stands there, the
// toast rises above it (or below it) instead, clear of the popup's title,
// where the screen has room. It takes no touches. A new toast replaces the
// one on screen at once; nothing is queued.
class MMToast : public marmot::MMNode, public Singleton<MMToast> {
public:
    // Over every layer of the scene: the message boxes and their veil
    // (44000), the guide (46000), the loading indicators (48000) and the
    // reconnecting note (48001). Under a box's veil, the words the player is
    // given while it is up read dimmed and half hidden.
    static constexpr int kZOrder = 48500;
    static constexpr int kTagBackground = 0;
    static constexpr int kTagLabel = 1;
    static constexpr float kSeconds = 1.5f;

    MMToast() = default;

    // Shows `text` on the running scene (nothing without one).
    void showToast(const std::string& text);
    // The end of a showing: leaves the scene.
    void complete();

    // The text of the latest showing.
    std::string getText();
};

#endif
