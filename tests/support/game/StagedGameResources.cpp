#include "tests/support/game/StagedGameResources.h"
#include "tests/support/TestPaths.h"

#include "marmot/platform/MMFileUtils.h"
#include "marmot/sprite_nodes/MMSpriteFrameCache.h"

namespace marmot {
namespace test {

std::string stagedGameResources()
{
    return stagedResourceDir();
}

void searchStagedGameResources()
{
    MMFileUtils::sharedFileUtils()->addSearchPath(stagedGameResources().c_str());
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/common/commonUI.plist");
}

}  // namespace test
}  // namespace marmot
