// The road of the walk. A screen that a feature builds adds its step in a
// file of its own under steps/ and one line here, in the order the player
// meets the screens.

#include "tools/walk/Walk.h"

// Each function declared here needs a definition with the same name and parameters, visible to the
// linker (not in an unnamed namespace), or the program does not link. A declaration alone puts
// nothing on a road: the step also needs its place in one of the lists below.
WalkStep logoStep();
WalkStep splashStep();
WalkStep loginHandOverStep();
// On all three roads. It follows loginHandOverStep on two of them and channelSignedInStep on the
// channel road, so a change to what it waits for must suit both.
WalkStep loginNoticesStep();
WalkStep loginScreenStep();
WalkStep serverListStep();
WalkStep guestPromptStep();
WalkStep connectStep();
// The roads part after this step: the guest and channel roads go on to guideSkipStep, the guide
// road to openingComicStep. What it does to go on has to serve both.
WalkStep heroCreationStep();
WalkStep guideSkipStep();
// This step and the two after it are shared by the guest and channel roads, and keep the same
// screenshot names on both.
WalkStep guideBattleStep();
WalkStep guideSettlementStep();
WalkStep guideAwardStep();
// The channel road ends here; on the guest road every later step builds on it.
WalkStep homeStep();
WalkStep lineupStep();
WalkStep formationStep();
WalkStep lineupAgainStep();
WalkStep campaignStep();
WalkStep campaignBattleStep();
WalkStep campaignSettlementStep();
WalkStep campaignAgainStep();
WalkStep homeAgainStep();
WalkStep bagStep();
WalkStep bagLeftStep();
WalkStep homeToChatStep();
WalkStep chatStep();
WalkStep chatPopupStep();
WalkStep chatMailStep();
WalkStep mailSentStep();
WalkStep chatLeftStep();
// No home step stands before this one or before homeToMailStep: each has to start from what the
// step listed before it leaves on the screen.
WalkStep homeToFriendsStep();
WalkStep friendsStep();
WalkStep homeToMailStep();
WalkStep mailStep();
// Listed twice in walkSteps(), after mailStep and again after backHomeForRankingStep. A change
// made for one visit also changes the other.
WalkStep homeToTempleStep();
WalkStep templeStep();
WalkStep templeDialogueStep();
WalkStep templeAnswerStep();
WalkStep templeBattleStep();
WalkStep templeSettlementStep();
WalkStep templeAwardStep();
WalkStep backHomeForRankingStep();
WalkStep templeToRankingStep();
WalkStep templeRankingStep();
WalkStep templeToProtectorsStep();
WalkStep templeProtectorsStep();
// From here to the end of the guest road, each step named ...HomeStep is followed at once by the
// homeTo... step of its branch. Move or drop a branch as a whole, so that the next one still
// begins with its own pair.
WalkStep activityHomeStep();
WalkStep homeToActivityStep();
WalkStep activityHubStep();
WalkStep monthCardStep();
WalkStep vipShopStep();
WalkStep trialsHomeStep();
WalkStep homeToTrialsStep();
WalkStep trialsStep();
WalkStep demonLordsStep();
WalkStep alchemyStep();
WalkStep drawsHomeStep();
WalkStep homeToShopStep();
WalkStep shopDrawsStep();
WalkStep drawCardStep();
WalkStep companionsHomeStep();
WalkStep homeToCompanionsStep();
WalkStep companionsStep();
WalkStep companionDetailStep();
WalkStep companionsToRankUpStep();
WalkStep companionRankUpStep();
WalkStep companionsToSoulsStep();
WalkStep companionSoulsStep();
WalkStep companionEvolutionStep();
WalkStep companionFusionStep();
WalkStep companionReleaseStep();
WalkStep equipmentHomeStep();
WalkStep homeToEquipmentStep();
WalkStep equipmentStep();
WalkStep equipmentDetailStep();
WalkStep magicHomeStep();
WalkStep homeToMagicStep();
WalkStep magicStep();
WalkStep magicDetailStep();
WalkStep mountsHomeStep();
WalkStep homeToMountsStep();
WalkStep mountsStep();
WalkStep mountDetailStep();
WalkStep topUpHomeStep();
WalkStep homeToTopUpStep();
WalkStep topUpStep();
WalkStep vipPrivilegesStep();
// An exception to the pairs around it: it comes straight after vipPrivilegesStep, with no
// ...HomeStep of its own.
WalkStep homeToPlayerInfoStep();
WalkStep playerInfoStep();
WalkStep renameStep();
WalkStep renameClosedStep();
WalkStep settingsStep();
WalkStep giftCodeTypingStep();
WalkStep giftCodeStep();
WalkStep giftCodeAwardStep();
WalkStep collectionHomeStep();
WalkStep homeToCollectionStep();
WalkStep collectionStep();
WalkStep goalsHomeStep();
WalkStep homeToGoalsStep();
WalkStep goalsStep();
WalkStep saleHomeStep();
WalkStep homeToSaleStep();
WalkStep shopSaleStep();
WalkStep shopItemsStep();
WalkStep shopGiftPacksStep();
WalkStep arenaHomeStep();
WalkStep homeToArenaStep();
WalkStep arenaStep();
WalkStep arenaExchangeStep();
WalkStep arenaAwardsStep();
WalkStep eventPagesHomeStep();
WalkStep homeToEventPagesStep();
WalkStep eventsToTopUpAwardsStep();
WalkStep topUpAwardsStep();
// This step and the four after it follow one another with no home step between, so taking one out
// changes the screen the next one starts from.
WalkStep collectionGoalsPageStep();
WalkStep accumulatedTopUpStep();
WalkStep treasureExchangeStep();
WalkStep accumulatedSpendingStep();
WalkStep treasureBowlStep();
WalkStep adventureHomeStep();
WalkStep homeToAdventureStep();
WalkStep adventureSignInStep();
WalkStep peachStep();
WalkStep worshipStep();
WalkStep levelAwardsStep();
WalkStep newcomerAwardsStep();
WalkStep trialsPagesHomeStep();
WalkStep homeToTrialsPagesStep();
WalkStep trialsToTowerStep();
WalkStep towerStep();
WalkStep debateStep();
WalkStep rankedEventStep();
WalkStep awardItemHomeStep();
WalkStep homeToCampaignStep();
WalkStep levelDetailStep();
WalkStep levelAwardIconStep();
WalkStep awardItemStep();
WalkStep replaceHomeStep();
WalkStep homeToReplaceStep();
WalkStep lineupToReplaceStep();
WalkStep lineupReplaceButtonStep();
WalkStep replaceListStep();
WalkStep goalDetailHomeStep();
WalkStep homeToGoalDetailStep();
WalkStep goalsToDetailStep();
WalkStep goalDetailStep();
WalkStep announcementsHomeStep();
WalkStep homeToAnnouncementsStep();
WalkStep playerInfoToSettingsStep();
WalkStep settingsToAnnouncementsStep();
WalkStep announcementsStep();
// The last branch of the guest road, ending in towerPlayerStep.
WalkStep towerPlayerHomeStep();
WalkStep homeToTowerPlayerStep();
WalkStep trialsToTowerRankingStep();
WalkStep towerToRankingStep();
WalkStep rankingToPlayerStep();
WalkStep towerPlayerStep();
// The steps from here to channelStartStep are on the channel road only. The game's own notices
// come between the last two.
WalkStep channelSignInStep();
WalkStep channelPasswordStep();
WalkStep channelConfirmStep();
WalkStep channelRealNamePromptStep();
WalkStep channelRealNameStep();
WalkStep channelNoticeStep();
WalkStep channelSubAccountStep();
WalkStep channelSignedInStep();
WalkStep channelStartStep();
// The steps from here down are on the guide road only, where they stand in place of guideSkipStep
// and all that follows it.
WalkStep openingComicStep();
WalkStep afterComicStep();
// One function makes all the guide's taps; the list below asks for indexes 0 to 13 in order,
// fourteen steps in all. Another tap needs its own line there.
WalkStep guideTapStep(int index);
WalkStep afterGuideStep();

namespace {

// A step of the guest road met again on another road, under that road's number.
WalkStep as(WalkStep step, const std::string& shot)
{
    // The step came by value, so only this copy gets the new name; its waits and its action stay
    // as they were made. The name is also the file's: "11-home" writes "11-home.png".
    step.shot = shot;
    return step;
}

}  // namespace

// The order is part of how the road works: a step acts to bring up the screen the next one waits
// for. With a step left out or moved, the one after it can wait for a screen that does not come,
// and the walk fails after that step's maxFrames (450 unless it sets its own). The tap sweep also
// replays stretches of this list from a step that starts at home, so each branch must be complete
// from there on.
std::vector<WalkStep> walkSteps()
{
    // The whole table is built in one go, from first to last, before the caller has any step of
    // it. A step's function therefore only describes the step; looking at the client belongs in
    // `ready` and `next`, which are handed the WalkContext when they run.
    return {
        logoStep(),
        splashStep(),
        loginHandOverStep(),
        loginNoticesStep(),
        loginScreenStep(),
        serverListStep(),
        guestPromptStep(),
        connectStep(),
        heroCreationStep(),
        guideSkipStep(),
        guideBattleStep(),
        guideSettlementStep(),
        guideAwardStep(),
        homeStep(),
        lineupStep(),
        formationStep(),
        lineupAgainStep(),
        campaignStep(),
        campaignBattleStep(),
        campaignSettlementStep(),
        campaignAgainStep(),
        homeAgainStep(),
        bagStep(),
        bagLeftStep(),
        homeToChatStep(),
        chatStep(),
        chatPopupStep(),
        chatMailStep(),
        mailSentStep(),
        chatLeftStep(),
        homeToFriendsStep(),
        friendsStep(),
        homeToMailStep(),
        mailStep(),
        homeToTempleStep(),
        templeStep(),
        templeDialogueStep(),
        templeAnswerStep(),
        templeBattleStep(),
        templeSettlementStep(),
        templeAwardStep(),
        backHomeForRankingStep(),
        homeToTempleStep(),
        templeToRankingStep(),
        templeRankingStep(),
        templeToProtectorsStep(),
        templeProtectorsStep(),
        activityHomeStep(),
        homeToActivityStep(),
        activityHubStep(),
        monthCardStep(),
        vipShopStep(),
        trialsHomeStep(),
        homeToTrialsStep(),
        trialsStep(),
        demonLordsStep(),
        alchemyStep(),
        drawsHomeStep(),
        homeToShopStep(),
        shopDrawsStep(),
        drawCardStep(),
        companionsHomeStep(),
        homeToCompanionsStep(),
        companionsStep(),
        companionDetailStep(),
        companionsToRankUpStep(),
        companionRankUpStep(),
        companionsToSoulsStep(),
        companionSoulsStep(),
        companionEvolutionStep(),
        companionFusionStep(),
        companionReleaseStep(),
        equipmentHomeStep(),
        homeToEquipmentStep(),
        equipmentStep(),
        equipmentDetailStep(),
        magicHomeStep(),
        homeToMagicStep(),
        magicStep(),
        magicDetailStep(),
        mountsHomeStep(),
        homeToMountsStep(),
        mountsStep(),
        mountDetailStep(),
        topUpHomeStep(),
        homeToTopUpStep(),
        topUpStep(),
        vipPrivilegesStep(),
        homeToPlayerInfoStep(),
        playerInfoStep(),
        renameStep(),
        renameClosedStep(),
        settingsStep(),
        giftCodeTypingStep(),
        giftCodeStep(),
        giftCodeAwardStep(),
        collectionHomeStep(),
        homeToCollectionStep(),
        collectionStep(),
        goalsHomeStep(),
        homeToGoalsStep(),
        goalsStep(),
        saleHomeStep(),
        homeToSaleStep(),
        shopSaleStep(),
        shopItemsStep(),
        shopGiftPacksStep(),
        arenaHomeStep(),
        homeToArenaStep(),
        arenaStep(),
        arenaExchangeStep(),
        arenaAwardsStep(),
        eventPagesHomeStep(),
        homeToEventPagesStep(),
        eventsToTopUpAwardsStep(),
        topUpAwardsStep(),
        collectionGoalsPageStep(),
        accumulatedTopUpStep(),
        treasureExchangeStep(),
        accumulatedSpendingStep(),
        treasureBowlStep(),
        adventureHomeStep(),
        homeToAdventureStep(),
        adventureSignInStep(),
        peachStep(),
        worshipStep(),
        levelAwardsStep(),
        newcomerAwardsStep(),
        trialsPagesHomeStep(),
        homeToTrialsPagesStep(),
        trialsToTowerStep(),
        towerStep(),
        debateStep(),
        rankedEventStep(),
        awardItemHomeStep(),
        homeToCampaignStep(),
        levelDetailStep(),
        levelAwardIconStep(),
        awardItemStep(),
        replaceHomeStep(),
        homeToReplaceStep(),
        lineupToReplaceStep(),
        lineupReplaceButtonStep(),
        replaceListStep(),
        goalDetailHomeStep(),
        homeToGoalDetailStep(),
        goalsToDetailStep(),
        goalDetailStep(),
        announcementsHomeStep(),
        homeToAnnouncementsStep(),
        playerInfoToSettingsStep(),
        settingsToAnnouncementsStep(),
        announcementsStep(),
        towerPlayerHomeStep(),
        homeToTowerPlayerStep(),
        trialsToTowerRankingStep(),
        towerToRankingStep(),
        rankingToPlayerStep(),
        towerPlayerStep(),
    };
}

std::vector<WalkStep> channelWalkSteps()
{
    // The numbers in the names given here are plain text, not counted from the list: a step put in
    // between leaves them as they are, and later ones are renumbered by hand. Steps listed without
    // as() keep the name their own function gives, also where they stand between "10-guide-skip"
    // and "11-home".
    return {
        logoStep(),
        channelSignInStep(),
        channelPasswordStep(),
        channelConfirmStep(),
        channelRealNamePromptStep(),
        channelRealNameStep(),
        channelNoticeStep(),
        channelSubAccountStep(),
        channelSignedInStep(),
        // The game's notices wait for the window and its sign-in toast: one
        // dialog at a time.
        as(loginNoticesStep(), "07-channel-notices"),
        channelStartStep(),
        as(heroCreationStep(), "09-hero-creation"),
        as(guideSkipStep(), "10-guide-skip"),
        guideBattleStep(),
        guideSettlementStep(),
        guideAwardStep(),
        as(homeStep(), "11-home"),
    };
}

std::vector<WalkStep> guideWalkSteps()
{
    // Up to heroCreationStep this is the guest road, step for step and under the same screenshot
    // names, so a change to those nine steps shows on both roads.
    return {
        logoStep(),
        splashStep(),
        loginHandOverStep(),
        loginNoticesStep(),
        loginScreenStep(),
        serverListStep(),
        guestPromptStep(),
        connectStep(),
        heroCreationStep(),
        openingComicStep(),
        afterComicStep(),
        guideTapStep(0),
        guideTapStep(1),
        guideTapStep(2),
        guideTapStep(3),
        guideTapStep(4),
        guideTapStep(5),
        guideTapStep(6),
        guideTapStep(7),
        guideTapStep(8),
        guideTapStep(9),
        guideTapStep(10),
        guideTapStep(11),
        guideTapStep(12),
        guideTapStep(13),
        afterGuideStep(),
    };
}
