// The app services of start-up: the review state, the version check, the
// client codes, the advertising-id report, the binding check and the
// guide-variant query.

#include "standin/world/StandInWorld.h"

namespace standin {

void installReviewReplies(StandInWorld& world)
{
    StandInAppService& service = world.appService();
    // Not under review: the login goes on without the review build's limits.
    service.script("ping", {StandInAppService::resText("false")});
    service.script("real", {StandInAppService::resText("false")});
    // No newer version to offer.
    service.script("upgrade", {StandInAppService::resText("{\"auth\":false}")});
    service.script("client", {StandInAppService::resText("")});
    service.script("pid", {StandInAppService::resText("ok")});
    service.script("isBind", {StandInAppService::resText("0")});
    // Tutorial battle 1, the temple opening at its usual level.
    service.respondPath("/achieve-kq-master/api/open/getGuildHardOpen",
                        [](const std::string&) { return StandInAppService::Answer{200, "", "1"}; });
}

}  // namespace standin
