#pragma once
// The stand-in world's player-state frames: the login reply with the
// all-state lists that follow it, and the pushes that change the player
// (character, battle power, companion list, deleted companions).

#include <cstdint>
#include <vector>

#include "Classes/main/protocol/Morvane.pb.h"
#include "standin/StandInGameServer.h"

namespace marmot {
namespace test {

struct StandInPlayerState {
    // Answers "PlatformLogin" with "CharacterLogin" for the character, then
    // "AllNpc" with the companions, the lists of `lists` that are not empty
    // ("AllMagic" with the equipment and "AllEquip" with the magic items, as
    // the names cross on the wire, and "AllHorse"), and "CharacterAllInfo".
    // When no companion is marked as the main hero, the first one is sent as
    // him, as a server's list always holds him.
    static void answerLogin(standin::StandInGameServer& server, const Vx::Protocol::CharacterInfo& character,
                            const std::vector<Vx::Protocol::Npc>& companions,
                            const Vx::Protocol::AllInfo& lists = Vx::Protocol::AllInfo());

    static void pushCharacter(standin::StandInGameServer& server, const Vx::Protocol::CharacterInfo& character);
    static void pushBattlePower(standin::StandInGameServer& server, int battlePower);
    static void pushNpcList(standin::StandInGameServer& server, const std::vector<Vx::Protocol::Npc>& companions);
    static void pushDeleteNpc(standin::StandInGameServer& server, const std::vector<int64_t>& ids);

    // Message type ids of these frames.
    enum : int {
        kCharacterLogin = 1,
        kCharacterAllInfo = 4,
        kCharacterUpProperty = 8,
        kAllNpc = 401,
        kAllMagic = 402,  // carries the equipment
        kAllEquip = 403,  // carries the magic items
        kAllHorse = 404,
        kDataUpdateNpcList = 302,
        kDataDeleteNpc = 321,
        kDataUpdateBattlePower = 511,
    };
};

}  // namespace test
}  // namespace marmot
