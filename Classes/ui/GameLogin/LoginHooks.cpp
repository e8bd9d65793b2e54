/*
 * Holds the storage behind the login hooks and the set of names that keeps the log to one line for
 * each.
 */
#include "Classes/ui/GameLogin/LoginHooks.h"

#include <set>

#include "marmot/platform/MMCommon.h"

std::function<void(bool)> LoginHooks::setDealWithFinishGuideStep;
std::function<void(marmot::MMNode*, const std::string&)> LoginHooks::enterPromotion;
std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&, int)>
    LoginHooks::showAlertView;

namespace {

std::set<std::string>& logged()
{
    static std::set<std::string> names;
    return names;
}

}  // namespace

void LoginHooks::missing(const char* what)
{
    // insert reports true only for a new name, so a second call with the same name logs nothing
    // until reset clears the set.
    if (logged().insert(what).second) marmot::MMLog("login: no %s yet", what);
}

void LoginHooks::reset()
{
    setDealWithFinishGuideStep = nullptr;
    enterPromotion = nullptr;
    showAlertView = nullptr;
    logged().clear();
}
