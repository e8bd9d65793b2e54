#pragma once
// The game's staged resource tree of this build (<build>/res: layouts, sheets,
// texts as the build makes them) behind a test's own fixture tree, so a test
// of a screen loads its real layout and frames while anything it writes into
// its fixture still comes first.

#include <string>

namespace standin {
class WorldTables;
}  // namespace standin

namespace marmot {
namespace test {

// <build>/res.
std::string stagedGameResources();
// Appends the staged tree to the search paths and loads the common sheet
// ("image/ui/common/commonUI.plist"). Call after the fixture is made.
void searchStagedGameResources();

// The staged tables as the stand-in world reads them, read once.
const standin::WorldTables& stagedWorldTables();

}  // namespace test
}  // namespace marmot
