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
// award popup. Until the game's UI kit is in place these are hooks with
// logging defaults; the UI kit installs its own at start-up, tests install
// recorders.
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
    // Hands awards to the award popup.
    static std::function<void(const std::vector<const Vx::Protocol::Award*>& awards)> dealWithAward;

    // Puts the logging defaults back.
    static void reset();
};
