#pragma once
// A short toast: a black box with the message that waits 0.3 s, fades out
// over 3 s and goes away. Toasts shown in quick succession overlap.

#include <optional>
#include <string>

namespace marmot {
class MMNode;
}

class PnvMessage {
public:
    // Above everything the account client shows; an absent message shows nothing.
    static void showMessage(const std::optional<std::string>& message);
    // Inside a drawn view (it removes itself when it has faded).
    static void showMessage(const std::optional<std::string>& message, marmot::MMNode* superView);

    static constexpr float kSeconds = 3.3f;
};
