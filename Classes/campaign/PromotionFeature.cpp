// The promotion overlay joins start-up: the main scene starts it after the
// splash (outside review) with the bundle identifier as its key, and the
// login screen announces itself when it has login notices.

#include "Classes/campaign/Campaign.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/ui/GameLogin/LoginHooks.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"
#include "marmot/layers_scenes_transitions_nodes/MMLayer.h"

void registerPromotionFeature()
{
    MainSceneHooks::startPromotion = [](const std::string& bundleId) { Campaign::campaignInit(bundleId.c_str()); };
    LoginHooks::enterPromotion = [](marmot::MMNode* owner, const std::string& screen) {
        if (auto* layer = dynamic_cast<marmot::MMLayer*>(owner)) Campaign::enterLayer(layer, screen.c_str());
    };
}
