#include "tests/support/game/StandInPlayerState.h"

namespace marmot {
namespace test {

void StandInPlayerState::answerLogin(standin::StandInGameServer& server, const Vx::Protocol::CharacterInfo& character,
                                     const std::vector<Vx::Protocol::Npc>& companions,
                                     const Vx::Protocol::AllInfo& lists)
{
    Vx::Protocol::Login login;
    login.set_label(0);
    *login.mutable_character() = character;
    login.set_error(Vx::Protocol::LOGIN_ERROR_NONE);
    login.set_needshowguide(false);
    // The companions are copied into this message, so marking a main hero below leaves the
    // caller's vector as it was.
    Vx::Protocol::AllNpc all;
    bool hasMain = false;
    for (const Vx::Protocol::Npc& companion : companions) {
        *all.add_npclist() = companion;
        hasMain = hasMain || companion.ismain();
    }
    // A server's companion list always holds the player's main hero.
    if (!hasMain && all.npclist_size() > 0) all.mutable_npclist(0)->set_ismain(true);
    // The client gets the steps in this order: the character, then the companions, then the
    // optional lists.
    std::vector<standin::StandInGameServer::Step> steps{standin::StandInGameServer::Step::makeReply(kCharacterLogin, login),
                                               standin::StandInGameServer::Step::makeReply(kAllNpc, all)};
    // Only the equipment, magic and horse lists of the argument are read. An empty one adds no
    // step, so the client gets no frame for it.
    if (lists.equiplist_size() > 0) {
        Vx::Protocol::AllEquip equipment;
        *equipment.mutable_equiplist() = lists.equiplist();
        steps.push_back(standin::StandInGameServer::Step::makeReply(kAllMagic, equipment));
    }
    if (lists.magiclist_size() > 0) {
        Vx::Protocol::AllMagic magic;
        *magic.mutable_magiclist() = lists.magiclist();
        steps.push_back(standin::StandInGameServer::Step::makeReply(kAllEquip, magic));
    }
    if (lists.horselist_size() > 0) {
        Vx::Protocol::AllHorse mounts;
        *mounts.mutable_horselist() = lists.horselist();
        steps.push_back(standin::StandInGameServer::Step::makeReply(kAllHorse, mounts));
    }
    // Sent last and always empty, even when lists were given, since those have already gone out in
    // frames of their own.
    steps.push_back(standin::StandInGameServer::Step::makeReply(kCharacterAllInfo, Vx::Protocol::AllInfo()));
    server.onCommand("PlatformLogin", steps);
}

void StandInPlayerState::pushCharacter(standin::StandInGameServer& server, const Vx::Protocol::CharacterInfo& character)
{
    Vx::Protocol::UpdateCharacterProperty update;
    *update.mutable_character() = character;
    server.push(kCharacterUpProperty, update);
}

void StandInPlayerState::pushBattlePower(standin::StandInGameServer& server, int battlePower)
{
    Vx::Protocol::UpdateBattlePower update;
    update.set_battlepower(battlePower);
    server.push(kDataUpdateBattlePower, update);
}

// Sends the companions exactly as given; unlike answerLogin, it marks no main hero when none is
// set.
void StandInPlayerState::pushNpcList(standin::StandInGameServer& server, const std::vector<Vx::Protocol::Npc>& companions)
{
    Vx::Protocol::UpdateNpcList update;
    for (const Vx::Protocol::Npc& companion : companions) *update.add_list() = companion;
    server.push(kDataUpdateNpcList, update);
}

void StandInPlayerState::pushDeleteNpc(standin::StandInGameServer& server, const std::vector<int64_t>& ids)
{
    Vx::Protocol::DeleteNpc update;
    for (int64_t id : ids) update.add_npcids(id);
    server.push(kDataDeleteNpc, update);
}

}  // namespace test
}  // namespace marmot
