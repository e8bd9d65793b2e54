// Every feature's replies of the stand-in world. A feature that needs the
// world to answer adds a file of its own beside these (its replies to its
// own commands and requests) and one line here.

#include "tests/support/game/world/StandInWorld.h"

namespace marmot {
namespace test {

void installReviewReplies(StandInWorld& world);
void installAccountReplies(StandInWorld& world);
void installLoginReplies(StandInWorld& world);
void installCampaignReplies(StandInWorld& world);
void installChannelReplies(StandInWorld& world);
void installSocialReplies(StandInWorld& world);
void installHomeReplies(StandInWorld& world);
void installLineupReplies(StandInWorld& world);

void installWorldReplies(StandInWorld& world)
{
    installReviewReplies(world);
    installAccountReplies(world);
    installLoginReplies(world);
    installCampaignReplies(world);
    installChannelReplies(world);
    installSocialReplies(world);
    installHomeReplies(world);
    installLineupReplies(world);
}

}  // namespace test
}  // namespace marmot
