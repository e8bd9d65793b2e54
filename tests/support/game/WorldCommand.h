#pragma once
// A command line as the game client frames it, as the world's game server
// hands it to a reply: for the tests and fuzz targets that play the world's
// replies without a connection. Header only: a fuzz target links the world
// alone.

#include <string>

#include "standin/StandInGameServer.h"

namespace marmot::test {

inline standin::StandInGameServer::Command worldCommand(int connection, const std::string& line)
{
    standin::StandInGameServer::Command made;
    made.connection = connection;
    made.magic = 10000;
    made.line = line;
    made.declaredLength = static_cast<int>(line.size());
    made.verb = standin::StandInGameServer::verbOf(line);
    return made;
}

}  // namespace marmot::test
