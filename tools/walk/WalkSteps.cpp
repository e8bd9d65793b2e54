// The road of the walk. A screen that a feature builds adds its step in a
// file of its own under steps/ and one line here, in the order the player
// meets the screens.

#include "tools/walk/Walk.h"

WalkStep logoStep();
WalkStep splashStep();
WalkStep loginHandOverStep();
WalkStep loginNoticesStep();
WalkStep loginScreenStep();
WalkStep serverListStep();
WalkStep guestPromptStep();
WalkStep connectStep();
WalkStep heroCreationStep();
WalkStep guideSkipStep();
WalkStep guideBattleStep();
WalkStep guideSettlementStep();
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

std::vector<WalkStep> walkSteps()
{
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
    };
}
