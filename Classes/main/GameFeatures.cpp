/*
 * Runs the registration function of each listed feature in a fixed sequence, music first and guide
 * last. The work itself lies in those functions; this one holds no state and checks no result, so
 * calling it again would run every registration again.
 */
#include "Classes/main/GameFeatures.h"

#include "Classes/ui/GameLogin/LoginFeature.h"

// In the order of the features; each line is the feature's own registration.
void registerGameFeatures()
{
    registerMusicFeature();
    registerMainSceneFeature();
    registerPlayerModelFeature();
    registerBattleReplayFeature();
    registerItemFeature();
    registerChannelFeature();
    registerLocalPushFeature();
    registerCampaignFeature();
    registerPromotionFeature();
    registerSocialFeature();
    // Declared in LoginFeature.h, not in GameFeatures.h, hence the extra include above.
    registerLoginFeature();
    registerHomeFeature();
    registerLineupFeature();
    registerCompanionFeature();
    registerHorseFeature();
    registerTempleFeature();
    registerActivityFeature();
    registerArenaFeature();
    registerLiudaoFeature();
    registerLundaoFeature();
    registerTrialsFeature();
    registerCollectionFeature();
    registerShopFeature();
    registerRechargeFeature();
    registerXianwangFeature();
    registerGuideFeature();
}
