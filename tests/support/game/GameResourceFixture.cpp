/*
 * Clears the cached configuration and word table before a test, after it and on a simulated
 * restart, so that nothing read from one resource tree is served for the next.
 */
#include "tests/support/game/GameResourceFixture.h"

#include "Classes/framework/ConfigTXT.h"
#include "Classes/main/controller/WordController.h"

namespace marmot {
namespace test {

GameResourceFixture::GameResourceFixture()
{
    ConfigTXT::resetForTests();
    WordController::destroyInstanceForTests();
}

GameResourceFixture::~GameResourceFixture()
{
    ConfigTXT::resetForTests();
    WordController::destroyInstanceForTests();
}

void GameResourceFixture::resetGameFiles()
{
    resetEngineFiles();
    ConfigTXT::resetForTests();
    WordController::destroyInstanceForTests();
}

}  // namespace test
}  // namespace marmot
