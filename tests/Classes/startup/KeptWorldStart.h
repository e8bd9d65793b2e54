#pragma once
// The stand-in world kept in the client's data folder, as the run command
// keeps it there: what the tests of a world started again share.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "standin/world/StandInWorld.h"
#include "standin/world/WorldState.h"
#include "tests/support/game/GameResourceFixture.h"

namespace marmot::test {

// Starts, in place of `world`, a world kept in `files`' data folder
// ("standin-world.store") and points the client's configuration at it; the
// store's lines go to `log`. `prepare` sets the fresh state up before the
// store is read into it.
void startKeptWorld(std::unique_ptr<standin::StandInWorld>& world, GameResourceFixture& files,
                    std::vector<std::string>& log,
                    const std::function<void(standin::WorldState&)>& prepare = nullptr);

}  // namespace marmot::test
