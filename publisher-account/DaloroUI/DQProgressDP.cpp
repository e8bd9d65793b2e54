/*
 * Holds the state of a busy ring with an optional title whose dots change on a timer, and draws it
 * through a node that polls that state. The show calls and dismiss() change only flags and text;
 * the node reads them in sync() and on each update. The timer belongs to the state object, the
 * pulse clock to the node, so the title keeps stepping without a view.
 */
#include "publisher-account/DaloroUI/DQProgressDP.h"

#include <algorithm>
#include <cmath>

#include "Classes/main/MainScheduler.h"
#include "marmot/MMScheduler.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DaloroUI/DQViewNode.h"

using namespace marmot;

DQProgressDP* DQProgressDP::create(const MMRect& frame)
{
    auto* dp = new DQProgressDP(frame);
    dp->autorelease();
    return dp;
}

DQProgressDP::~DQProgressDP() = default;

void DQProgressDP::show()
{
    // Once dismiss() has cleared m_hasRing, this call no longer starts the animation.
    if (m_hasRing) m_animating = true;
}

void DQProgressDP::showWithTitle(const std::string& title)
{
    m_title = title;
    show();
    m_hasLabel = true;
    m_labelText = title + "...";
    // Tag 0 makes the first timer step write three dots again, so they last two steps: "...",
    // "...", "..", ".", then "..." once more.
    m_labelTag = 0;
    // A second call while the timer runs changes the title and restarts the dots without
    // scheduling another timer.
    if (!m_timerRunning) {
        m_timerRunning = true;
        // The scheduler is remembered so that dismiss() unschedules from the same one.
        m_timerScheduler = MainScheduler::get();
        m_timerScheduler->scheduleSelector(schedule_selector(DQProgressDP::timerStep), this, kTitleStepSeconds,
                                               kMMRepeatForever, 0, false);
    }
}

void DQProgressDP::timerStep(float)
{
    changeLable();
}

void DQProgressDP::changeLable()
{
    if (!m_hasLabel) return;
    switch (m_labelTag) {
    case 0:
        m_labelText = m_title + "...";
        m_labelTag = 1;
        break;
    case 1:
        m_labelText = m_title + "..";
        m_labelTag = 2;
        break;
    default:
        m_labelText = m_title + ".";
        m_labelTag = 0;
        break;
    }
}

void DQProgressDP::dismiss()
{
    m_animating = false;
    m_hasRing = false;
    m_hasLabel = false;
    m_labelText.clear();
    if (m_timerRunning) {
        // This stays the last step: it can drop the final reference to this object, so no member
        // may be touched afterwards.
        m_timerRunning = false;
        // The scheduler holds this object while the timer runs.
        m_timerScheduler->unscheduleSelector(schedule_selector(DQProgressDP::timerStep), this);
    }
}

namespace {

// Nine dots around the centre, each shrinking from full size to nothing over
// 0.7 s in turn, one ninth of that apart.
class ProgressNode : public DQViewNode {
public:
    static ProgressNode* create(DQProgressDP* dp)
    {
        auto* node = new ProgressNode(dp);
        return DQAutoreleased(node, node->build());
    }

    ~ProgressNode() override { m_dp->release(); }

    void onEnter() override
    {
        DQViewNode::onEnter();
        scheduleUpdate();
    }

    void update(float dt) override
    {
        // The clock stands still while the ring is not animating, and redrawDots() then gives
        // every dot scale 0.
        if (m_dp->isAnimating()) m_clock += dt;
        redrawDots();
    }

    void sync() override
    {
        if (m_dp->labelText() != m_shownText) {
            m_shownText = m_dp->labelText();
            m_label->setString(m_shownText.c_str());
        }
        m_label->setVisible(m_dp->hasLabel());
        redrawDots();
    }

private:
    // The node retains the state object until its own destructor runs, so m_dp stays valid for
    // each update. createView() stores no pointer to the node, so the two do not hold each other.
    explicit ProgressNode(DQProgressDP* dp) : m_dp(dp) { m_dp->retain(); }

    bool build()
    {
        if (!init()) return false;
        // Only the frame's size is used in this node; its origin is not applied here.
        const MMRect& frame = m_dp->frame();
        setContentSize(MMSize(pt(frame.size.width), pt(frame.size.height)));
        m_dots = MMDrawNode::create();
        m_label = makeLabel("", 15, mmc3(128, 128, 128));
        if (!m_dots || !m_label) return false;
        addChild(m_dots);
        // Centred across, its top 8 points below the ring's frame.
        m_label->setAnchorPoint(MMPoint(0.5f, 1));
        m_label->setPosition(MMPoint(pt(frame.size.width / 2), -pt(8)));
        addChild(m_label);
        return true;
    }

    void redrawDots()
    {
        // A draw node keeps what was drawn before, so it is cleared first; without a ring it then
        // stays empty.
        m_dots->clear();
        if (!m_dp->hasRing()) return;
        const MMRect& frame = m_dp->frame();
        const MMPoint centre(pt(frame.size.width / 2), pt(frame.size.height / 2));
        // A frame 100 points high gives a ring radius of 40, and full dots of radius 6.5 reach
        // 46.5, inside the frame's half height of 50.
        const float ring = pt(frame.size.height / 2 - 10);
        const int count = DQProgressDP::kDotCount;
        const float period = DQProgressDP::kPulseSeconds;
        for (int i = 0; i < count; i++) {
            float scale = 0;
            if (m_dp->isAnimating()) {
                // Dot 3 starts 0.7 * 3 / 9 = 0.23 s after dot 0. Until its start t is negative and
                // it is not drawn, so the ring fills up during the first pulse.
                const float t = m_clock - period * i / count;
                if (t >= 0) {
                    const float phase = std::fmod(t, period) / period;
                    // The shrinking is slow at both ends and fast in the middle: phase 0.25 gives
                    // eased 0.125 and scale 0.875, phase 0.75 gives eased 0.875 and scale 0.125.
                    const float eased = phase < 0.5f ? 2 * phase * phase : 1 - 2 * (1 - phase) * (1 - phase);
                    scale = 1 - eased;
                }
            }
            if (scale <= 0) continue;
            // The first dot sits straight above the centre; the others follow clockwise.
            const float angle = 1.5707963f - 6.2831853f * i / count;
            const MMPoint at(centre.x + ring * std::cos(angle), centre.y + ring * std::sin(angle));
            const float radius = pt(6.5f) * scale;
            // Each dot is a polygon of 16 corners, which passes for a circle at this size.
            MMPoint disc[16];
            for (int k = 0; k < 16; k++) {
                const float a = 6.2831853f * k / 16;
                disc[k] = MMPoint(at.x + radius * std::cos(a), at.y + radius * std::sin(a));
            }
            m_dots->drawPolygon(disc, 16, mmc4f(0.5f, 0.5f, 0.5f, 1), 0, mmc4f(0, 0, 0, 0));
        }
    }

    DQProgressDP* m_dp;
    MMDrawNode* m_dots = nullptr;
    MMLabelTTF* m_label = nullptr;
    std::string m_shownText;
    float m_clock = 0;
};

} // namespace

DQViewNode* DQProgressDP::createView()
{
    return ProgressNode::create(this);
}
