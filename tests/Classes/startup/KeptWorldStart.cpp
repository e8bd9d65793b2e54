#include "tests/Classes/startup/KeptWorldStart.h"

#include <gtest/gtest.h>

#include <utility>

#include "standin/world/WorldStore.h"
#include "tests/support/game/KitScreen.h"

namespace marmot::test {

void startKeptWorld(std::unique_ptr<standin::StandInWorld>& world, GameResourceFixture& files,
                    std::vector<std::string>& log, const std::function<void(standin::WorldState&)>& prepare)
{
    // The previous world may still own a store on this same path, so it goes first.
    world.reset();
    standin::StandInWorld::Settings settings;
    ASSERT_TRUE(standin::StandInWorld::settingsFromBundle(uikit::stagedResourceFolder(), settings));
    standin::WorldState state = standin::WorldState::demo();
    if (prepare) prepare(state);
    // The lambda refers to the caller's `log`, which must outlive the store.
    std::unique_ptr<standin::WorldStore> store(new standin::WorldStore(
        files.root() + "/standin-world.store", [&log](const std::string& line) { log.push_back(line); }));
    // A failed ASSERT returns from this function only, here leaving `world` null for the caller.
    ASSERT_NE(store->open(state), standin::WorldStore::Opened::Failed);
    world.reset(new standin::StandInWorld(settings, state));
    world->keepIn(std::move(store));
    ASSERT_TRUE(world->start());
    files.writeWritable("game.over.cfg", "netaddress=" + world->serviceUrl() + "\n");
}

}  // namespace marmot::test
