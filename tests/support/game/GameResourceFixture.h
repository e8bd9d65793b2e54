#pragma once
// The engine's throw-away resource tree plus the game's own caches (the
// configuration, the key-to-text table), which must start afresh with each
// tree as the engine's singletons do.

#include "tests/support/ResourceFixture.h"

namespace marmot {
namespace test {

class GameResourceFixture : public ResourceFixture {
public:
    GameResourceFixture();
    ~GameResourceFixture();

    // A "restart": the engine's file singletons and the game's caches.
    static void resetGameFiles();
};

}  // namespace test
}  // namespace marmot
