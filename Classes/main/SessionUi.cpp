#include "Classes/main/SessionUi.h"

#include "marmot/platform/MMCommon.h"

std::function<void(bool, bool, bool)> SessionUi::addLoading;
std::function<void()> SessionUi::removeLoading;
std::function<void()> SessionUi::resetLoadingTimeouts;
std::function<void(const std::string&)> SessionUi::showMessageBox;
std::function<void(const std::string&)> SessionUi::showToast;
std::function<std::string(const std::string&)> SessionUi::wordByKey;
std::function<void(const std::vector<const Vx::Protocol::Award*>&)> SessionUi::dealWithAward;

namespace {

// Installs the defaults before main, so hooks are never empty.
struct DefaultsInstaller {
    DefaultsInstaller() { SessionUi::reset(); }
} installDefaults;

}  // namespace

void SessionUi::reset()
{
    addLoading = [](bool, bool, bool) {};
    removeLoading = [] {};
    resetLoadingTimeouts = [] {};
    showMessageBox = [](const std::string& text) { marmot::MMLog("message box: %s", text.c_str()); };
    showToast = [](const std::string& text) { marmot::MMLog("toast: %s", text.c_str()); };
    wordByKey = [](const std::string& key) { return key; };
    dealWithAward = [](const std::vector<const Vx::Protocol::Award*>& awards) {
        marmot::MMLog("awards: %zu", awards.size());
    };
}
