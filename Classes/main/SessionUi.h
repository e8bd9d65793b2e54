#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Vx {
namespace Protocol {
class Award;
}
}  // namespace Vx

// The few screen services the transport and the session handlers use: the
// loading indicator, message boxes, toasts, the key-to-text table and the
// award popup. The texts come from WordController and the awards go to
// UIHelper::dealWithAward; the indicator, boxes and toasts are hooks with
// logging defaults until the UI kit installs its own. Tests install recorders.
struct SessionUi {
    // Loading indicator: show (with time-out, as a connection wait, unused flag).
    static std::function<void(bool withTimeout, bool connectionWait, bool flag)> addLoading;
    static std::function<void()> removeLoading;
    // Clears the indicator's count of consecutive time-outs.
    static std::function<void()> resetLoadingTimeouts;
    // One-button modal box without callback, background shown, no close button.
    static std::function<void(const std::string& text)> showMessageBox;
    // Short transient message.
    static std::function<void(const std::string& text)> showToast;
    // Text of a key of the key-to-text table; empty when missing.
    static std::function<std::string(const std::string& key)> wordByKey;
    // Hands awards to the award popup (UIHelper::dealWithAward, mode 0).
    static std::function<void(const std::vector<const Vx::Protocol::Award*>& awards)> dealWithAward;

    // Puts the logging defaults back.
    static void reset();
};
