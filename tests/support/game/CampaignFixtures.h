#pragma once
// The campaign's small table set written into a test resource tree, the
// manager loaded from it, and wire level records.

#include <cstdint>
#include <string>

#include "Classes/main/protocol/Morvane.pb.h"
#include "tests/support/ResourceFixture.h"

namespace campaign {

// Scenes 1 (50001-50003, explore 50901), 2 (50004, 50005, explore 50902),
// 3 (50006, 50007) and 101 (50950); level 50099 names scene 9, which does not
// exist. Talk id 50001 has two runs (two lines, then 50002's line, then one
// more line); stamina prices 50, 100, 200; attempt prices 20, 40; sign-in
// items without a "count" column; goals "012" (three companions) and "7"
// (none).
void writeCampaignTables(const marmot::test::ResourceFixture& files);

// Forgets the manager and runs its start-up loading on the current tree.
void loadCampaignTables();

// Sets the stars of levels (the peach flags stay).
void setStars(const std::string& stars);  // "50001:3 50002:0 ..."

Vx::Protocol::LevelRecord record(int64_t level, int star, int attacks);

}  // namespace campaign
