// The promotion overlay joins start-up: the main scene starts it after the
// splash (outside review) with the bundle identifier as its key.

#include "Classes/campaign/Campaign.h"
#include "Classes/main/GameFeatures.h"
#include "Classes/ui/uiMain/MainSceneHooks.h"

void registerPromotionFeature()
{
    MainSceneHooks::startPromotion = [](const std::string& bundleId) { Campaign::campaignInit(bundleId.c_str()); };
}
