// The drawn floating helper: a round button and, while the menu is open, the
// disc of four coloured sectors around it with the chosen one lit. It takes
// its own touches over the game (drags and taps on the button, touches on
// the open disc), below the pages and windows of the overlay.

#include <cmath>

#include "marmot/MMDirector.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/touch_dispatcher/MMTargetedTouchDelegate.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"
#include "publisher-account/DaloroUI/DQControlNodes.h"
#include "publisher-account/DaloroUI/DQHelper.h"
#include "publisher-account/DaloroUI/DQViewNode.h"

using namespace marmot;

namespace {

// After the overlay (which takes every touch while a page shows).
const int kHelperTouchPriority = kDQOverlayTouchPriority + 1;
// A release this far outside the button still counts as inside it.
const float kReleaseSlopPoints = 70;
// Largest drift along either axis for which a touch on the disc is still a tap.
const float kTapSlopPoints = 10;
const float kPi = 3.14159265f;

// How one sector is drawn. The quarter from middle - pi / 4 to middle + pi / 4 is the one that
// sectorOf tests in DQHelper.cpp, so the two must change together.
struct SectorLook {
    int entry;
    float middle;  // angle, y down
    const char* label;
    mmColor4F colour;
    const char* lit;  // the image name that lights it
};

// The floating button's radius and its white ring's width, in points: inside
// the button's 60-point square.
const float kButtonRadius = 26;
const float kButtonRing = 2.5f;

const SectorLook kSectors[] = {
    {DQHelper::kGifts, -kPi / 2, "礼包", {0.86f, 0.24f, 0.22f, 1}, "Help_Red"},
    {DQHelper::kUserCenter, 0, "用户中心", {0.22f, 0.66f, 0.33f, 1}, "Help_Green"},
    {DQHelper::kLogOut, kPi / 2, "注销", {0.93f, 0.70f, 0.12f, 1}, "Help_Yellow"},
    {DQHelper::kCustomerService, kPi, "客服", {0.20f, 0.47f, 0.85f, 1}, "Help_Blue"},
};

bool endsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    // The length is checked first because the unsigned subtraction would wrap round for a text
    // shorter than the suffix.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Shows a DQHelper and feeds touches back to it. Each frame update calls sync, which compares
// revision counters and image names with the last ones seen, retargets the tweens and redraws,
// then steps the tweens into position, scale and opacity. Touches go the other way: mmTouchBegan
// decides between button and disc, and the later callbacks follow that choice. The helper's model
// is in points with y down, while the node draws in world units with y up.
class HelperNode : public DQViewNode, public MMTargetedTouchDelegate {
public:
    static HelperNode* create(DQHelper* helper)
    {
        auto* node = new HelperNode(helper);
        return DQAutoreleased(node, node->build());
    }

    ~HelperNode() override { m_helper->release(); }

    void onEnter() override
    {
        DQViewNode::onEnter();
        scheduleUpdate();
        MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kHelperTouchPriority, true);
    }

    void onExit() override
    {
        MMDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
        unscheduleUpdate();
        DQViewNode::onExit();
    }

    void sync() override
    {
        // Retargeted only on a new revision, with the animation of the last change, so an
        // unchanged model lets a running tween go on.
        if (m_helper->revision() != m_revision) {
            m_revision = m_helper->revision();
            const MMPoint c = m_helper->center();
            m_x.retarget(c.x, m_helper->lastAnimation());
            m_y.retarget(c.y, m_helper->lastAnimation());
        }
        DQView* disc = m_helper->BACKGROUD();
        if (disc->revision() != m_discRevision) {
            m_discRevision = disc->revision();
            m_discScale.retarget(disc->frame().size.width / DQHelper::kOpenSide, disc->lastAnimation());
            m_discAlpha.retarget(disc->alpha(), disc->lastAnimation());
        }
        // A change of either name redraws both shapes; the names are what tells the lit sector and
        // the open menu.
        if (m_helper->discImage() != m_shownImage || m_helper->HelpButton().backgroundImage() != m_shownButton) {
            m_shownImage = m_helper->discImage();
            m_shownButton = m_helper->HelpButton().backgroundImage();
            drawDisc();
            drawButton();
        }
    }

    void update(float dt) override
    {
        sync();
        const float x = m_x.step(dt);
        const float y = m_y.step(dt);
        const float height = MMDirector::sharedDirector()->getWinSize().height;
        // The node has no size and stands at the helper's centre, with y flipped from top-down to
        // bottom-up.
        setPosition(MMPoint(pt(x), height - pt(y)));
        placeCaption();
        const float scale = m_discScale.step(dt);
        const float alpha = m_discAlpha.step(dt);
        m_disc->setScale(std::max(0.0f, scale));
        m_disc->setVisible(alpha > 0.01f && scale > 0.01f);
        // The captions are separate child nodes, so the alpha that drawDisc puts into its colours
        // does not reach them.
        for (MMLabelTTF* label : m_labels) label->setOpacity(static_cast<uint8_t>(255 * std::min(1.0f, alpha)));
        m_discAlphaNow = alpha;
        // Alpha is part of the drawn colours, so a fade has to redraw the disc; scale is a node
        // property and does not.
        if (m_lastDiscAlpha != alpha) {
            m_lastDiscAlpha = alpha;
            drawDisc();
        }
    }

    bool mmTouchBegan(MMTouch* touch, MMEvent*) override
    {
        if (!DQIsShown(this) || m_helper->isHidden()) return false;
        const MMPoint p = inHelper(touch->getLocation());
        const MMRect button = m_helper->buttonFrame();
        m_start = touch->getLocation();
        // The button is tested before the disc, since its square lies in the middle of the open
        // menu. A touch on neither returns false and is not claimed.
        m_onButton = contains(button, p, 0);
        m_onDisc = false;
        if (m_onButton) return true;
        // The whole square is claimed, corners included; GOTOUSERVC ignores a tap that began in no
        // sector.
        if (m_helper->STATU() == DQHelperButton::kMenuOpen &&
            contains(MMRect(0, 0, m_helper->frame().size.width, m_helper->frame().size.height), p, 0)) {
            m_onDisc = true;
            m_helper->touchesBegan(p);
            return true;
        }
        return false;
    }

    void mmTouchMoved(MMTouch* touch, MMEvent*) override
    {
        if (m_onButton) {
            // The button gets window points, as a drag moves the helper's centre in that space;
            // the disc gets points in the helper.
            m_helper->HelpButton().touchesMoved(inWindow(touch->getLocation()), true);
        } else if (m_onDisc) {
            m_helper->touchesMoved(inHelper(touch->getLocation()));
        }
    }

    void mmTouchEnded(MMTouch* touch, MMEvent*) override
    {
        // endDo and GOTOUSERVC can run outside code that might drop the last reference to this
        // node, and its fields are written afterwards.
        retain();
        if (m_onButton) {
            // Touch-up inside: the button travels under the finger.
            if (contains(m_helper->buttonFrame(), inHelper(touch->getLocation()), kReleaseSlopPoints)) {
                m_helper->HelpButton().endDo();
            }
        } else if (m_onDisc) {
            const MMPoint end = touch->getLocation();
            // Both positions are in world units, so the slop is converted too. Each axis is
            // checked by itself: 8 points across and 9 up is a tap, 11 across is not.
            const float slop = pt(kTapSlopPoints);
            if (std::fabs(end.x - m_start.x) <= slop && std::fabs(end.y - m_start.y) <= slop) m_helper->GOTOUSERVC();
        }
        m_onButton = m_onDisc = false;
        release();
    }

    void mmTouchCancelled(MMTouch*, MMEvent*) override { m_onButton = m_onDisc = false; }

private:
    explicit HelperNode(DQHelper* helper) : m_helper(helper) { m_helper->retain(); }

    bool build()
    {
        if (!init()) return false;
        setAnchorPoint(MMPoint(0.5f, 0.5f));
        setContentSize(MMSize(0, 0));
        m_disc = MMDrawNode::create();
        m_button = MMDrawNode::create();
        // Small enough to stand whole in the half of the button that shows while docked.
        m_buttonLabel = makeLabel("DQ", 12, mmc3(255, 255, 255), true);
        if (!m_disc || !m_button || !m_buttonLabel) return false;
        addChild(m_disc, 0);
        addChild(m_button, 1);
        addChild(m_buttonLabel, 2);
        for (const SectorLook& look : kSectors) {
            MMLabelTTF* label = makeLabel(look.label, 12, mmc3(255, 255, 255), true);
            if (!label) return false;
            // Halfway between the button's ring and the disc's rim, so the
            // longest caption keeps clear of both.
            const float r = pt((kButtonRadius + kButtonRing + DQHelper::kRadius) / 2);
            // The radius is (26 + 2.5 + 90) / 2 = 59.25 points. The sine is negated because the
            // angles have y down: gifts at -pi / 2 ends up above the centre.
            label->setPosition(MMPoint(r * std::cos(look.middle), -r * std::sin(look.middle)));
            m_disc->addChild(label);
            m_labels.push_back(label);
        }
        const MMPoint c = m_helper->center();
        // The tweens start at the model's present values, so the first frame does not glide in
        // from elsewhere; the revisions are noted to match.
        m_x = DQTween(c.x);
        m_y = DQTween(c.y);
        m_revision = m_helper->revision();
        DQView* disc = m_helper->BACKGROUD();
        m_discScale = DQTween(disc->frame().size.width / DQHelper::kOpenSide);
        m_discAlpha = DQTween(disc->alpha());
        m_discRevision = disc->revision();
        sync();
        update(0);
        return true;
    }

    // Helper space: points from the helper's top left, y down.
    MMPoint inHelper(const MMPoint& world) const
    {
        const MMPoint w = inWindow(world);
        return MMPoint(w.x - m_helper->frame().origin.x, w.y - m_helper->frame().origin.y);
    }

    static MMPoint inWindow(const MMPoint& world)
    {
        // Flips y and divides by the scale: on a window 768 high at scale 2, world (200, 568) is
        // (100, 100) from the top left.
        const float height = MMDirector::sharedDirector()->getWinSize().height;
        return MMPoint(world.x / pointScale(), (height - world.y) / pointScale());
    }

    static bool contains(const MMRect& r, const MMPoint& p, float slop)
    {
        return p.x >= r.origin.x - slop && p.y >= r.origin.y - slop && p.x <= r.origin.x + r.size.width + slop &&
               p.y <= r.origin.y + r.size.height + slop;
    }

    void drawDisc()
    {
        m_disc->clear();
        const float radius = pt(DQHelper::kRadius);
        const float alpha = std::min(1.0f, std::max(0.0f, m_discAlphaNow));
        for (const SectorLook& look : kSectors) {
            // A name ending in none of the four suffixes, such as Help_NOchoose, leaves every
            // sector dimmed to 55 percent.
            const bool lit = endsWith(m_shownImage, look.lit);
            mmColor4F colour = look.colour;
            if (!lit) colour = mmc4f(colour.r * 0.55f, colour.g * 0.55f, colour.b * 0.55f, 1);
            colour.a = 0.92f * alpha;
            // The centre plus 17 rim points, 16 steps of 5.625 degrees across the quarter.
            // Changing the step count means changing this size and the count given to drawPolygon.
            MMPoint points[18];
            points[0] = MMPoint(0, 0);
            for (int k = 0; k <= 16; k++) {
                const float a = look.middle - kPi / 4 + kPi / 2 * k / 16;
                points[k + 1] = MMPoint(radius * std::cos(a), -radius * std::sin(a));
            }
            m_disc->drawPolygon(points, 18, colour, pt(1), mmc4f(1, 1, 1, 0.8f * alpha));
        }
    }

    // Docked half out of sight, the button's caption stands in the half that
    // shows (centred it was cut to its first letter by the screen's edge).
    void placeCaption()
    {
        const float r = pt(kButtonRadius);
        MMPoint at(0, 0);
        // On the right edge the centre is at win.width, so the caption moves 13 points left. Each
        // axis is handled alone, so near a corner it shifts on both.
        if (m_helper->STATU() == DQHelperButton::kDocked) {
            const MMSize win = MMDirector::sharedDirector()->getWinSize();
            const MMPoint centre = getPosition();
            if (centre.x > win.width - r) at.x = -r / 2;
            else if (centre.x < r) at.x = r / 2;
            if (centre.y > win.height - r) at.y = -r / 2;
            else if (centre.y < r) at.y = r / 2;
        }
        m_buttonLabel->setPosition(at);
    }

    void drawButton()
    {
        m_button->clear();
        // Read from the image name rather than STATU, so the colour agrees with the name that sync
        // compares.
        const bool open = endsWith(m_shownButton, "HelpBtn_WaitStop");
        // An orange deep enough that the white caption reads on it (4:1).
        const mmColor4F fill = open ? mmc4f(0.72f, 0.30f, 0.03f, 1) : kDQOrange;
        MMPoint ring[32];
        for (int k = 0; k < 32; k++) {
            const float a = 2 * kPi * k / 32;
            ring[k] = MMPoint(pt(kButtonRadius) * std::cos(a), pt(kButtonRadius) * std::sin(a));
        }
        m_button->drawPolygon(ring, 32, fill, pt(kButtonRing), mmc4f(1, 1, 1, 1));
    }

    DQHelper* m_helper;
    MMDrawNode* m_disc = nullptr;
    MMDrawNode* m_button = nullptr;
    MMLabelTTF* m_buttonLabel = nullptr;
    std::vector<MMLabelTTF*> m_labels;
    DQTween m_x;
    DQTween m_y;
    DQTween m_discScale;
    DQTween m_discAlpha;
    float m_discAlphaNow = 0;
    // Outside the range of alpha, so the first update draws the disc.
    float m_lastDiscAlpha = -1;
    int m_revision = 0;
    int m_discRevision = 0;
    std::string m_shownImage;
    std::string m_shownButton;
    MMPoint m_start;
    bool m_onButton = false;
    bool m_onDisc = false;
};

} // namespace

DQViewNode* DQHelper::createView()
{
    return HelperNode::create(this);
}
