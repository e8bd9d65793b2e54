#include "tests/support/game/GameResourceFixture.h"

#include "Classes/framework/ConfigTXT.h"

namespace marmot {
namespace test {

GameResourceFixture::GameResourceFixture()
{
    ConfigTXT::resetForTests();
}

GameResourceFixture::~GameResourceFixture()
{
    ConfigTXT::resetForTests();
}

void GameResourceFixture::resetGameFiles()
{
    resetEngineFiles();
    ConfigTXT::resetForTests();
}

}  // namespace test
}  // namespace marmot
