// The tap sweep's taps: each control tapped where a player can tap it (a tap
// anywhere else is refused and is a finding), made a double click when its
// first click asks the game's server for something (SweepDoubleClicks.h),
// and read once what it set going is over; a tap that did nothing is a
// finding unless an exception names it (SweepExceptions.h).

#include <algorithm>
#include <cstdio>

#include "extensions/GUI/MMScreenCheck/MMScreenCheck.h"
#include "tools/screencheck/ScreenCheck.h"
#include "tools/walk/SweepExceptions.h"
#include "tools/walk/SweepParts.h"

using namespace sweep;
using marmot::extension::MMScreenFinding;

namespace {

// A tap changed the picture: this many pixels changed, outside what moves
// by itself (a toggled eye's stroke, a check mark; less is a stray pixel).
const int kPictureChanged = 24;

}  // namespace

void TapSweep::writeLine(const std::string& number, const std::string& control, const std::string& effect,
                         const std::string& verdict, const std::string& reason)
{
    if (verdict == "finding") ++m_findings;
    char line[4096];
    std::snprintf(line, sizeof line, "%s\t%s\t%s\t%s\t%s\t%s\t%s", m_settings.road.c_str(),
                  m_steps[m_step].shot.c_str(), number.c_str(), control.c_str(), effect.c_str(), verdict.c_str(),
                  reason.c_str());
    std::printf("sweep: %s\n", line);
    if (m_out) m_out << line << "\n" << std::flush;
}

std::string TapSweep::currentNumber() const
{
    return m_follow.active ? std::to_string(m_follow.opener) + "." + std::to_string(m_follow.next)
                           : std::to_string(m_current);
}

void TapSweep::record(const std::string& control, const std::string& effect)
{
    const std::string& screen = m_steps[m_step].shot;
    const std::string named = m_follow.active ? m_follow.openerDescription + " > " + control : control;
    std::string verdict = "ok";
    std::string reason;
    if (effect.rfind("(shared", 0) == 0) {
        verdict = "shared";
    } else if (effect.rfind("(gone", 0) == 0) {
        // A control no longer there when the sweep came back for it.
        reason = excuseOfGone(screen, named);
        verdict = reason.empty() ? "finding" : "gone";
    } else if (effect.rfind("(refused", 0) == 0) {
        // A tap no player can make: no exception excuses it.
        verdict = "finding";
    } else if (effect.rfind("nothing", 0) == 0) {
        reason = m_excuse.empty() ? excuseOfEffect(screen, effect) : m_excuse;
        verdict = reason.empty() ? "finding" : "exception";
    }
    writeLine(currentNumber(), named, effect, verdict, reason);
}

TapSweep::Status TapSweep::tapFrame(const WalkContext& walk)
{
    const bool child = m_follow.active;
    if (!child && !m_resumeFollows.empty()) {
        // A fresh walk that goes on with what controls of the screen opened:
        // each is tapped again to open it, not read again.
        for (const std::pair<unsigned int, unsigned int>& resumed : m_resumeFollows) {
            if (resumed.first >= m_keys.size()) continue;
            Follow follow;
            follow.active = true;
            follow.opener = resumed.first;
            follow.openerKey = m_keys[resumed.first];
            follow.openerDescription = m_descriptions[resumed.first];
            follow.next = resumed.second;
            m_pending.push_back(follow);
        }
        m_resumeFollows.clear();
    }
    if (!child && m_current >= m_keys.size()) {
        if (!m_pending.empty()) {
            m_follow = m_pending.front();
            m_pending.erase(m_pending.begin());
            m_follow.reopened = false;
            m_frames = 0;
            m_phase = Phase::Reopen;
            return Status::Running;
        }
        return screenDone(Status::Done);
    }
    if (child && m_follow.next >= m_follow.keys.size()) {
        m_follow = Follow();
        m_frames = 0;
        m_phase = Phase::Undo;
        return Status::Running;
    }
    const std::string& key = child ? m_follow.keys[m_follow.next] : m_keys[m_current];
    const std::string& description = child ? m_follow.descriptions[m_follow.next] : m_descriptions[m_current];
    Target target;
    bool gone = false;
    if (!findTarget(key, target, gone)) {
        if (!gone) return Status::Running;
        record(description, "(gone: not on the screen when the sweep came back for it)");
        photograph(m_steps[m_step].shot + "-" + (child ? std::to_string(m_follow.opener) + "." : std::string()) +
                   std::to_string(child ? m_follow.next : m_current) + "-missing");
        if (child)
            ++m_follow.next;
        else
            ++m_current;
        return Status::Running;
    }
    // The top and bottom bars are one process-wide pair: their buttons are
    // tapped on the first screen that shows them. They are known by what
    // they show and where, as the tree above them differs from screen to
    // screen.
    if (!child && onBar(target.node)) {
        auto swept = m_barSwept.find(description);
        if (swept != m_barSwept.end() && swept->second != m_steps[m_step].shot) {
            record(description, "(shared: the bar's button, tapped on " + swept->second + ")");
            ++m_current;
            return Status::Running;
        }
        m_barSwept[description] = m_steps[m_step].shot;
    }
    m_world.poll();
    m_before.reset(new State(walk, m_world.commands()));
    // The picture the tap changes: the screen as the road brought it may
    // have moved on since (a random name drawn again).
    if (!capture(m_beforePixels)) m_beforePixels.clear();
    m_excuse = excuseOf(m_steps[m_step].shot, description, target.node);
    m_asked.clear();
    m_double.before(target.point);
    m_tappedKey = key;
    std::string refusal;
    if (!walk.tapAt(target.node, target.point, &refusal)) {
        record(description, "(refused: " + refusal + ")");
        if (child)
            ++m_follow.next;
        else
            ++m_current;
        return Status::Running;
    }
    // A fast server: the first click's answer read before the frames go on.
    if (m_double.afterFirst() && !answerRead(m_world, kAnswerWait))
        std::printf("sweep: %s: the world's answer to a double click's first click was not read within %lld s\n",
                    m_steps[m_step].shot.c_str(), static_cast<long long>(kAnswerWait.count()));
    m_frames = 0;
    m_settling.start(kLeastWait);
    m_phase = Phase::Wait;
    return Status::Running;
}

void TapSweep::waitFrame(const WalkContext& walk)
{
    if (m_double.due()) {
        // The double click's second click, with the frame that delivers a
        // click made a double click's gap after the first, whatever holds
        // the screen by then.
        if (!m_double.landsNow()) return;
        m_double.second(walk, controlNow(m_tappedKey), answersIn(walk, m_world));
        m_settling.start(kLeastWait);
        return;
    }
    if (!m_settling.frame(walk, m_world)) return;
    if (m_settling.timedOut())
        std::printf("sweep: %s: the screen did not settle within %.0f s of a tap; read as it stands\n",
                    m_steps[m_step].shot.c_str(), m_settling.seconds());
    State after(walk, 0);
    std::vector<std::string> effects = after.changesSince(*m_before);
    m_world.poll();
    for (const std::string& command : m_world.commandsFrom(m_before->worldLines)) effects.push_back("sent " + command);
    if (effects.empty() && !m_asked.empty()) {
        // A detail asked for that opened nothing.
        effects.push_back("nothing (detail of " + m_asked.front() + " asked)");
    } else if (effects.empty()) {
        std::vector<std::uint8_t> pixels;
        capture(pixels);
        const float changed = std::max(changedShare(m_baselinePixels[0], pixels, m_ambient),
                                       m_beforePixels.empty() ? 0.0f : changedShare(m_beforePixels, pixels, m_ambient));
        if (changed * static_cast<float>(pixels.size() / 4) >= kPictureChanged) {
            char text[64];
            std::snprintf(text, sizeof text, "picture changed (%.2f%%)", changed * 100);
            effects.push_back(text);
        }
    }
    std::string effect;
    for (const std::string& one : effects) effect += (effect.empty() ? "" : "; ") + one;
    m_battled = after.battle && !m_before->battle;
    const std::string control = m_follow.active ? m_follow.descriptions[m_follow.next] : m_descriptions[m_current];
    record(control, effect.empty() ? "nothing" : effect);
    // A popup a tap opened, which no screenshot shows: it stands on a dimmed
    // screen, and its controls where its views show them.
    bool opened = false;
    for (MMNode* popup : after.popups) opened = opened || !contains(m_before->popups, popup);
    if (opened) {
        const std::string named = m_follow.active ? m_follow.openerDescription + " > " + control : control;
        const std::vector<std::string> findings = screencheck::check(
            m_steps[m_step].shot, {MMScreenFinding::kPopupUnveiled, MMScreenFinding::kControlOutOfView});
        for (const std::string& finding : findings)
            writeLine(currentNumber(), named, "screen check: " + finding, "finding", "");
        if (!findings.empty()) photograph(m_steps[m_step].shot + "-" + currentNumber() + "-screen-check");
    }
    if (m_double.tried()) {
        // The double click's line, named as the tap's.
        const std::string named = m_follow.active ? m_follow.openerDescription + " > " + control : control;
        const DoubleClick::Line line = m_double.judge(m_steps[m_step].shot, named);
        if (line.verdict != "double") m_doublesNoted.insert(m_steps[m_step].shot + "\t" + named);
        writeLine(currentNumber(), named, line.effect, line.verdict, line.reason);
        // What a double click that asked twice left, for the reader of the log.
        if (line.verdict == "finding") photograph(m_steps[m_step].shot + "-" + currentNumber() + "-double-click");
    }
    m_frames = 0;
    m_phase = Phase::Undo;
    if (m_follow.active) {
        ++m_follow.next;
        m_follow.reopened = false;
    } else {
        ++m_current;
        // What the tap opened is answered, or swept, once the screen's own
        // controls are done (a yes that spends something then takes nothing
        // from the screen's other controls).
        if (!m_battled && startFollow(walk, *m_before, after)) {
            m_pending.push_back(m_follow);
            m_follow = Follow();
        }
    }
}
