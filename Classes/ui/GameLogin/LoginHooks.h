#ifndef CLASSES_UI_GAMELOGIN_LOGINHOOKS_H
#define CLASSES_UI_GAMELOGIN_LOGINHOOKS_H

#include <functional>
#include <string>

namespace marmot {
class MMNode;
}

// What the login screens ask of features that are built beside them. Each
// owner fills its hook at start-up; an empty hook is logged once and does
// nothing. Main thread only.
struct LoginHooks {
    // New-player guide: whether it deals with the finished-stage answer
    // itself (NewPlayerGuideManager::setDealWithFinishGuideStep).
    static std::function<void(bool deal)> setDealWithFinishGuideStep;
    // Promotion overlay over `owner` for the named screen (Campaign::enterLayer).
    static std::function<void(marmot::MMNode* owner, const std::string& screen)> enterPromotion;
    // The system text-input alert (UIAlertViewManage::showAlertView): on the
    // second button it posts "Data_FromUIAlertView" with a retained MMString.
    static std::function<void(const std::string& title, const std::string& message, const std::string& cancel,
                              const std::string& confirm, const std::string& text, int maxLength)>
        showAlertView;

    // Logs, once per name, that a hook is empty.
    static void missing(const char* what);
    // Tests: empties every hook and forgets what was logged.
    static void reset();
};

#endif
