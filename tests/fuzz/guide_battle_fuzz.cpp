// Feeds arbitrary bytes to the reader of the scripted tutorial battle
// ("config/guide.json"): the text becomes a battle result, which must then be
// complete (every required field set) whenever the reader accepts it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/main/protocol/Morvane.pb.h"
#include "Classes/ui/guide/GuideBattle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // The first byte picks the battle key the guide asks for.
    const std::string key = std::to_string(data[0] % 4 + 1);
    const std::string json(reinterpret_cast<const char*>(data + 1), size - 1);
    Vx::Protocol::BattleResult result;
    if (GuideBattle::build(json, key, "侠客", 10002, result) && !result.IsInitialized()) __builtin_trap();
    return 0;
}
