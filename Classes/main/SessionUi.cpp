/*
 * Defines the replaceable screen hooks and their defaults. A static object calls reset() during
 * start-up, and calling it again later drops whatever was installed since. Three defaults do
 * nothing, two only log, and the word and award defaults forward to the real controllers.
 */
#include "Classes/main/SessionUi.h"

#include "Classes/framework/utils/UIHelper.h"
#include "Classes/main/controller/WordController.h"
#include "Classes/main/protocol/Morvane.pb.h"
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
    // Objects in one source file are initialised in order of definition, so this must stay below
    // the hooks: placed above them, it would fill them before their own constructors ran.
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
    wordByKey = [](const std::string& key) {
        // The controller is fetched on each call, so installing this default during start-up does
        // not create it.
        return std::string(WordController::GetInstance()->GetWordByKey(key.c_str()));
    };
    // Ordinary awards: display records for the award popups (mode 0).
    dealWithAward = [](const std::vector<const Vx::Protocol::Award*>& awards) {
        google::protobuf::RepeatedPtrField<Vx::Protocol::Award> copies;
        for (const Vx::Protocol::Award* award : awards) {
            // Null entries are skipped; the others are copied because the popup takes a repeated
            // field, not pointers.
            if (award) *copies.Add() = *award;
        }
        UIHelper::dealWithAward(copies, nullptr, 0);
    };
}
