#pragma once
// The sect messages the server pushes (the client sends no sect request):
// their message type ids by name, and pushes of any body under a name, so a
// test or a script can send each as the live server would.

#include <string>
#include <vector>

#include "standin/StandInGameServer.h"

namespace Vx {
namespace Protocol {
class CharacterSectInfo;
}
}  // namespace Vx

namespace marmot {
namespace test {

class StandInSects {
public:
    // Every sect message, in type id order ("DataSelectSect" 1200 …
    // "DataSectTempleReturnToBase" 1220; "DataSectViewTeam" 1217 included).
    static const std::vector<std::string>& names();
    // Its message type id; 0 for a name that is no sect message.
    static int typeOf(const std::string& name);
    // The frame of `body` under `name`; false (nothing sent) for a name that
    // is no sect message.
    static bool push(standin::StandInGameServer& server, const std::string& name, const google::protobuf::MessageLite& body);
    static bool push(standin::StandInGameServer& server, const std::string& name, std::string body = std::string());

    // A temple of the sect lists as the server fills one.
    static Vx::Protocol::CharacterSectInfo temple(long long id, const std::string& name, int map, long long feats);
};

}  // namespace test
}  // namespace marmot
