#include "tests/support/game/StagedGameResources.h"

#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace marmot {
namespace test {

std::string stagedGameResources()
{
    return MARMOT_STAGED_RES;
}

void searchStagedGameResources()
{
    MMFileUtils::sharedFileUtils()->addSearchPath(stagedGameResources().c_str());
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/common/commonUI.plist");
}

}  // namespace test
}  // namespace marmot
