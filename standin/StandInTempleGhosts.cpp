/*
 * Turns a temple's ghost lists into protocol messages, either as the reply to a command or as a
 * push. The static builders work on the state passed to them and take no lock, so the world's
 * replies can share them. The member functions lock m_mutex around this object's own `ghosts`
 * before calling them.
 */
#include "standin/StandInTempleGhosts.h"

#include "standin/world/WorldReplies.h"

namespace standin {

namespace P = Vx::Protocol;
using Step = StandInGameServer::Step;

namespace {

void fillGhost(P::GhostInMyTemple* wire, const WorldGhost& ghost)
{
    wire->set_senderid(ghost.senderId);
    wire->set_sendername(ghost.senderName);
}

void fillSent(P::MySentGhost* wire, const WorldSentGhost& ghost, bool finished)
{
    wire->set_targetid(ghost.targetId);
    wire->set_success(ghost.success);
    wire->set_finished(finished);
}

}  // namespace

// Takes out the first ghost whose sender matches; a second one from the same sender stays for
// another command. Takes no lock itself: the caller guards `ghosts`.
std::vector<Step> StandInTempleGhosts::kick(const std::string& line, WorldTempleGhosts& ghosts, bool* driven)
{
    if (driven) *driven = false;
    const long long sender = numberArgument(line, 0);
    for (auto it = ghosts.inTemple.begin(); it != ghosts.inTemple.end(); ++it) {
        if (it->senderId != sender) continue;
        P::KickGhost reply;
        fillGhost(reply.mutable_ghost(), *it);
        reply.set_merit(ghosts.kickMerit);
        reply.set_believer(ghosts.kickBelievers);
        // The reply must be filled before this, since erasing invalidates `it`; the return below
        // keeps the loop from advancing it.
        ghosts.inTemple.erase(it);
        if (driven) *driven = true;
        return {Step::makeReply(kKickGhost, reply)};
    }
    P::GeneralError error;
    error.set_error(P::PROTO_ERROR_1);
    error.set_message("鬼魅已离开神殿");
    return {Step::makeReply(kGeneralError, error)};
}

P::GhostStatus StandInTempleGhosts::status(const WorldTempleGhosts& ghosts)
{
    P::GhostStatus status;
    for (const WorldBeliever& believer : ghosts.believers) {
        P::Others* wire = status.add_friendlist();
        wire->set_id(believer.id);
        wire->set_name(believer.name);
        wire->set_level(believer.level);
        wire->set_rank(0);
    }
    // `finished` comes from the list a record is in, not from the record: false here, true for
    // `returned`.
    for (const WorldSentGhost& sent : ghosts.sent) fillSent(status.add_sentghostlist(), sent, false);
    for (const WorldGhost& ghost : ghosts.inTemple) fillGhost(status.add_ghostlistinmytemple(), ghost);
    for (const WorldSentGhost& back : ghosts.returned) fillSent(status.add_returnlist(), back, true);
    for (const WorldGhost& ghost : ghosts.escaped) fillGhost(status.add_escapedghostlist(), ghost);
    return status;
}

P::SendGhostResult StandInTempleGhosts::sendResult(int error, const std::vector<long long>& targets)
{
    P::SendGhostResult result;
    result.set_error(P::SendGhostResultError(error));
    // Targets are listed whatever the error, each as neither successful nor finished.
    for (long long target : targets) fillSent(result.add_list(), WorldSentGhost{target, false}, false);
    return result;
}

void StandInTempleGhosts::install(StandInGameServer& server)
{
    server.onCommand("KickGhost", [this](const StandInGameServer::Command& command) {
        std::lock_guard<std::mutex> guard(m_mutex);
        return kick(command.line, ghosts);
    });
}

void StandInTempleGhosts::pushStatus(StandInGameServer& server)
{
    // The mutex is not recursive, so a caller holding lock() must release it before pushing.
    std::lock_guard<std::mutex> guard(m_mutex);
    server.push(kGhostStatus, status(ghosts));
}

void StandInTempleGhosts::pushSendResult(StandInGameServer& server, int error, const std::vector<long long>& targets)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Only error 0 changes the state: targets 7 and 9 then show up in the next status as sent,
    // while error 1 merely names them in the result.
    if (error == 0)
        for (long long target : targets) ghosts.sent.push_back(WorldSentGhost{target, false});
    server.push(kSendGhostResult, sendResult(error, targets));
}

}  // namespace standin
