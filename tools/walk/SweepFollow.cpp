// The tap sweep follows a tap one step in: the buttons of a box it opened,
// the controls of a list behind a button that no road's screenshot shows, or
// the buttons it brought out on the screen itself, each tapped in turn with
// the tap that opens them made again before it.

#include <cstdio>
#include <set>

#include "Classes/framework/uiControl/MMPanel.h"
#include "extensions/GUI/MMScrollView/MMTableViewCell.h"
#include "tools/walk/SweepParts.h"

using namespace sweep;

bool TapSweep::startFollow(const WalkContext& walk, const State& before, const State& after)
{
    Follow follow;
    follow.opener = m_current - 1;
    follow.openerKey = m_keys[follow.opener];
    follow.openerDescription = m_descriptions[follow.opener];
    for (MMNode* box : after.boxes)
        if (!contains(before.boxes, box)) follow.box = true;
    if (!follow.box) {
        // Not another screen of a road (the login screen the server list
        // goes back to, the hero creation a sign-in opens): that road sweeps it.
        const std::vector<bool> now = photographedNow(walk, m_steps);
        for (size_t i = 0; i < now.size() && i < m_photographedAtBaseline.size(); ++i)
            if (now[i] && !m_photographedAtBaseline[i]) return false;
        // What the tap opened: a panel, the newest popup, else the first of
        // the layers that came.
        MMNode* opened = after.panel != before.panel ? after.panel : nullptr;
        for (MMNode* popup : after.popups)
            if (!contains(before.popups, popup)) opened = popup;
        for (MMNode* layer : after.layers) {
            MMNode* parent = layer->getParent();
            const bool parentCame = contains(after.layers, parent) && !contains(before.layers, parent);
            if (opened == nullptr && !contains(before.layers, layer) && !parentCame) opened = layer;
        }
        if (opened == nullptr) {
            // Buttons the tap brought out on the screen itself, nothing
            // having come or gone (another member chosen shows that
            // member's buttons); the screen is still the road's (not the
            // login screen that a server chosen goes back to).
            const WalkStep& step = m_steps[m_step];
            if (after.page != before.page || after.popups != before.popups || after.layers != before.layers ||
                after.battle || !step.ready || !step.ready(walk))
                return false;
            follow.inPlace = true;
        } else {
            // A list behind a button: a panel, popup or layer that came with
            // a list's rows.
            if (!holdsListRow(opened)) return false;
            follow.opened = classOf(opened);
            if (m_listsFollowed.count(follow.opened) != 0) return false;
            m_listsFollowed.insert(follow.opened);
        }
    }
    m_follow = follow;
    m_follow.active = true;
    followedControls(before, after);
    if (m_follow.keys.empty()) {
        m_follow = Follow();
        return false;
    }
    std::printf("sweep: %s: %s opened %s with %zu controls\n", m_steps[m_step].shot.c_str(),
                m_follow.openerDescription.c_str(),
                m_follow.box ? "a box" : m_follow.inPlace ? "new controls on the screen" : m_follow.opened.c_str(),
                m_follow.keys.size());
    return true;
}

void TapSweep::followedControls(const State& before, const State& after)
{
    std::set<std::string> known(m_keys.begin(), m_keys.end());
    m_follow.keys.clear();
    m_follow.descriptions.clear();
    for (const Target& target : targetsNow(true)) {
        if (m_follow.box) {
            // The box's own buttons.
            bool inBox = false;
            for (MMNode* box : after.boxes)
                if (!contains(before.boxes, box) && descends(target.node, box)) inBox = true;
            if (!inBox) continue;
        } else if (m_follow.inPlace) {
            // The buttons it brought out, not a list's rows.
            if (known.count(target.key) != 0 || onBar(target.node) || cellOf(target.node) != nullptr) continue;
        } else {
            // What came with the list; its first row stands for the others.
            if (known.count(target.key) != 0 || onBar(target.node)) continue;
            marmot::extension::MMTableViewCell* cell = cellOf(target.node);
            if (cell != nullptr && cell->getIdx() != 0) continue;
        }
        // A box's buttons are answered from the last (its cancel) to the
        // first (its yes): a yes that spends what the box asks about would
        // leave nothing to ask about again.
        const auto at = m_follow.box ? m_follow.keys.begin() : m_follow.keys.end();
        m_follow.descriptions.insert(m_follow.descriptions.begin() + (at - m_follow.keys.begin()), target.description);
        m_follow.keys.insert(at, target.key);
        if (target.row >= 0) m_rowOf[target.key] = {target.table, target.row};
        if (!target.alternative.empty()) m_alternativeOf[target.key] = target.alternative;
    }
}

bool TapSweep::followedShows(const State& now) const
{
    if (m_follow.box) return now.boxes.size() > m_baseline->boxes.size();
    if (m_follow.inPlace) {
        for (const Target& target : targetsNow(false))
            if (std::find(m_follow.keys.begin(), m_follow.keys.end(), target.key) != m_follow.keys.end()) return true;
        return false;
    }
    if (now.panel != nullptr && classOf(now.panel) == m_follow.opened) return true;
    for (MMNode* popup : now.popups)
        if (classOf(popup) == m_follow.opened) return true;
    for (MMNode* layer : now.layers)
        if (classOf(layer) == m_follow.opened) return true;
    return false;
}

TapSweep::Status TapSweep::reopenFrame(const WalkContext& walk)
{
    // The screen is back: the follow's opener is tapped again, and its box
    // or list waited for, for the next of its controls.
    if (!m_follow.reopened) {
        Target target;
        bool gone = false;
        if (!findTarget(m_follow.openerKey, target, gone)) {
            if (!gone) return Status::Running;
            if (m_follow.keys.empty()) record("(what it opens)", "(gone: its opener was not on the screen when the sweep came back)");
            for (; m_follow.next < m_follow.keys.size(); ++m_follow.next)
                record(m_follow.descriptions[m_follow.next],
                       "(gone: its opener was not on the screen when the sweep came back)");
            m_follow = Follow();
            m_phase = Phase::Tap;
            return Status::Running;
        }
        m_world.poll();
        m_before.reset(new State(walk, m_world.commands()));
        std::string refusal;
        if (!walk.tapAt(target.node, target.point, &refusal)) {
            if (m_follow.keys.empty()) record("(what it opens)", "(refused: its opener: " + refusal + ")");
            for (; m_follow.next < m_follow.keys.size(); ++m_follow.next)
                record(m_follow.descriptions[m_follow.next], "(refused: its opener: " + refusal + ")");
            m_follow = Follow();
            m_phase = Phase::Tap;
            return Status::Running;
        }
        m_follow.reopened = true;
        m_settling.start(kLeastWait);
        return Status::Running;
    }
    if (!m_settling.frame(walk, m_world)) return Status::Running;
    State now(walk, 0);
    if (m_follow.keys.empty() && m_follow.opened.empty() && !m_follow.box && !m_follow.inPlace) {
        // A fresh walk's follow: what the opener opens is learnt again.
        for (MMNode* box : now.boxes)
            if (!contains(m_before->boxes, box)) m_follow.box = true;
        if (!m_follow.box) {
            MMNode* opened = now.panel != m_before->panel ? now.panel : nullptr;
            for (MMNode* popup : now.popups)
                if (!contains(m_before->popups, popup)) opened = popup;
            if (opened != nullptr)
                m_follow.opened = classOf(opened);
            else
                m_follow.inPlace = true;
        }
        followedControls(*m_before, now);
    }
    if (!followedShows(now) || m_follow.next >= m_follow.keys.size()) {
        if (m_follow.keys.empty()) record("(what it opens)", "(gone: its opener did not open it again)");
        for (; m_follow.next < m_follow.keys.size(); ++m_follow.next)
            record(m_follow.descriptions[m_follow.next], "(gone: its opener did not open it again)");
        m_follow = Follow();
        m_frames = 0;
        m_phase = Phase::Undo;
        return Status::Running;
    }
    m_phase = Phase::Tap;
    return Status::Running;
}
