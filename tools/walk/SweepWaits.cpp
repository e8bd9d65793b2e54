// The tap sweep's waits: the world's log, read as it grows, and the wait for
// what a tap set going to be over (the world's answers read and handled, the
// screen's parts still).

#include <cstdio>
#include <thread>

#include "Classes/framework/Socket.h"
#include "Classes/main/MessageHandler.h"
#include "extensions/network/MMHttpClient.h"
#include "tools/walk/SweepParts.h"

using namespace sweep;

namespace {

// The screen's parts the same over these frames, once the world's answers
// are in, is a screen settled.
const unsigned int kStillFrames = 8;

}  // namespace

// The world's log ------------------------------------------------------------

void TapSweep::WorldLog::poll()
{
    // The file is opened afresh on each poll, in binary so that offsets are plain byte counts.
    // While it cannot be opened nothing changes, and the next poll tries again.
    std::ifstream in(m_path, std::ios::binary);
    if (!in) return;
    in.seekg(0, std::ios::end);
    const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
    if (size < m_offset) {
        // A new world (a fresh walk's): read from its start.
        m_offset = 0;
        // The half line kept here belonged to the old file. The commands already heard stay, so a
        // position a caller took for commandsFrom() still holds.
        m_partial.clear();
    }
    if (size == m_offset) return;
    in.seekg(static_cast<std::streamoff>(m_offset));
    std::string text(static_cast<size_t>(size - m_offset), '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    // A read that comes up short counts only the bytes it got; the next poll takes the rest.
    text.resize(static_cast<size_t>(in.gcount()));
    m_offset += text.size();
    // If the last poll ended in "connection 1: -1 GetFr", this one starts with "iends" and the two
    // make one whole line.
    text = m_partial + text;
    size_t from = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        // "connection 1: -1 GetFriends": a command heard, without its sequence.
        const size_t colon = line.find(": ");
        if (line.rfind("connection ", 0) == 0 && colon != std::string::npos) {
            // In the example the text after the colon is "-1 GetFriends", and what follows its
            // first space is "GetFriends". Text without a space is kept whole.
            std::string command = line.substr(colon + 2);
            const size_t space = command.find(' ');
            if (space != std::string::npos) command = command.substr(space + 1);
            m_commands.push_back(command);
            continue;
        }
        // "answered: port 40112, commands 7, frames 12".
        int port = 0;
        unsigned long long commands = 0;
        unsigned long long frames = 0;
        // A line counts only when all three numbers are there. A later line for the same port
        // replaces the earlier one.
        if (std::sscanf(line.c_str(), "answered: port %d, commands %llu, frames %llu", &port, &commands, &frames) == 3)
            m_answered[port] = {commands, frames};
    }
    m_partial = text.substr(from);
}

std::vector<std::string> TapSweep::WorldLog::commandsFrom(size_t from) const
{
    if (from >= m_commands.size()) return {};
    return std::vector<std::string>(m_commands.begin() + static_cast<std::ptrdiff_t>(from), m_commands.end());
}

// On false the two counts are left as the caller set them.
bool TapSweep::WorldLog::answered(int port, std::uint64_t& commands, std::uint64_t& frames) const
{
    const auto found = m_answered.find(port);
    if (found == m_answered.end()) return false;
    commands = found->second.first;
    frames = found->second.second;
    return true;
}

namespace sweep {

// Blocks its thread until the world has heard every frame the client wrote and the client has read
// every frame the world sent. With 7 written and "commands 7, frames 12" logged, 11 frames read
// waits on and 12 is done. The traffic is taken before the log, so a frame logged in between makes
// the test fail, not pass. The bound is checked last: even a bound of zero gets one look.
bool answerRead(TapSweep::WorldLog& world, std::chrono::milliseconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const Socket::Traffic wire = Socket::traffic();
        world.poll();
        std::uint64_t commands = 0;
        std::uint64_t frames = 0;
        if (wire.localPort == 0 || !wire.reading) return true;
        if (world.answered(wire.localPort, commands, frames) && commands >= wire.framesWritten &&
            wire.framesRead >= frames)
            return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        // The world and the client's reader are other threads and processes:
        // look again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// One look, without waiting. Unlike answerRead() it also wants the answers handled, not just read,
// and a port the log does not name yet is fine as long as the client has written nothing. The log
// is read last, once the cheaper checks have passed.
bool answersIn(const WalkContext& walk, TapSweep::WorldLog& world)
{
    if (!walk.settled()) return false;
    if (MessageHandler::shareMessageHandler()->pendingCount() > 0) return false;
    if (marmot::extension::MMHttpClient::getInstance()->pendingRequests() > 0) return false;
    const Socket::Traffic wire = Socket::traffic();
    if (wire.attempts > 0) return false;
    if (wire.localPort == 0 || !wire.reading) return true;
    world.poll();
    std::uint64_t commands = 0;
    std::uint64_t frames = 0;
    if (!world.answered(wire.localPort, commands, frames)) return wire.framesWritten == 0;
    return commands >= wire.framesWritten && wire.framesRead >= frames;
}

}  // namespace sweep

void TapSweep::Settling::start(unsigned int leastFrames)
{
    m_least = leastFrames;
    m_frames = 0;
    m_still = 0;
    m_last.clear();
    m_timedOut = false;
    m_since = std::chrono::steady_clock::now();
}

// To be called once a frame; true means the wait is over, settled or timed out, and m_timedOut
// tells which. The time limit comes first so that an answer that never arrives cannot hold the
// wait. The first sight of a screen counts as 0 still frames, so kStillFrames of 8 takes nine
// frames alike. Frames spent waiting for answers count towards m_least, but not towards stillness.
bool TapSweep::Settling::frame(const WalkContext& walk, WorldLog& world)
{
    ++m_frames;
    if (std::chrono::steady_clock::now() - m_since > kMostWait) {
        m_timedOut = true;
        return true;
    }
    if (!answersIn(walk, world)) {
        m_still = 0;
        m_last.clear();
        return false;
    }
    const std::string now = State(walk, 0).signature();
    if (now == m_last) {
        ++m_still;
    } else {
        m_still = 0;
        m_last = now;
    }
    return m_frames >= m_least && m_still >= kStillFrames;
}

double TapSweep::Settling::seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_since).count();
}
