/*
 * Points a test at the build's staged resources and hands out the world tables read from that same
 * tree.
 */
#include "tests/support/game/StagedGameResources.h"
#include "tests/support/TestPaths.h"
#include "standin/world/WorldTables.h"

#include <stdexcept>
#include <string>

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
    // The path comes first because the sheet's name is relative and is looked up through the
    // search paths.
    MMFileUtils::sharedFileUtils()->addSearchPath(stagedGameResources().c_str());
    MMSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("image/ui/common/commonUI.plist");
}

const standin::WorldTables& stagedWorldTables()
{
    // Built on the first call and shared afterwards; if the load throws, the static stays unset
    // and the next call tries again.
    static const standin::WorldTables tables = [] {
        standin::WorldTables read;
        std::string error;
        // Tests on empty tables would fail far from the cause, or pass on zeros.
        if (!read.load(stagedGameResources(), &error)) throw std::runtime_error(error);
        return read;
    }();
    return tables;
}

}  // namespace test
}  // namespace marmot
