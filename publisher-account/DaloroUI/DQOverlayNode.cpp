/*
 * Mirrors the overlay's pages, windows and messages as nodes and turns taps into calls on the page
 * that owns input. A sync runs on entering, on each update and before a tap is delivered: it drops
 * nodes whose model entry is gone, then adds nodes for entries that have none. Touches are claimed
 * while touchTarget() finds a page or raised window, and tapNode() finds the drawn node for that
 * same target. Message boxes animate by their own clock, but those made by the sync stay until the
 * overlay's list drops them.
 */
#include "publisher-account/DaloroUI/DQOverlayNode.h"

#include <algorithm>
#include <cmath>

#include "marmot/MMDirector.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "marmot/touch_dispatcher/MMTouch.h"
#include "marmot/touch_dispatcher/MMTouchDispatcher.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"
#include "publisher-account/DaloroUI/DQWindow.h"

using namespace marmot;

namespace {

// Pages use their list index as z order, so messages stay above them for up to 1000 pages.
const int kMessageZOrder = 1000;
// Below the pages (0 and up): windows above the game, and lower still the
// game window's own subviews.
const int kWindowZOrder = -500;
const int kGameWindowZOrder = -1000;
// A touch that moved further than this is a drag, not a tap.
const float kTapSlopPoints = 10;

const float kToastDelay = 0.3f;
const float kToastFade = 3.0f;

// A toast or HUD box that fades by its own clock.
class MessageNode : public DQBoxNode {
public:
    static MessageNode* create(const DQOverlayMessage& message, bool removeWhenDone)
    {
        auto* node = new MessageNode();
        return DQAutoreleased(node, node->build(message, removeWhenDone));
    }

    void onEnter() override
    {
        DQBoxNode::onEnter();
        scheduleUpdate();
    }

    void update(float dt) override
    {
        m_age += dt;
        if (m_kind == DQOverlayMessage::kProgress) {
            // The spinner turns once a second, in twelve steps.
            m_indicator->setRotation(static_cast<float>(static_cast<int>(m_age * 12) % 12) * 30);
            // A progress box has no label, so it must not reach applyAlpha(), and it has no end
            // time of its own.
            return;
        }
        // A toast is opaque for 0.3 s, then fades evenly over 3 s: at 1.8 s alpha is 1 - 1.5 / 3 =
        // 0.5. Success and error boxes stay at full alpha.
        float alpha = 1;
        if (m_kind == DQOverlayMessage::kToast && m_age > kToastDelay) {
            alpha = std::max(0.0f, 1 - (m_age - kToastDelay) / kToastFade);
        }
        applyAlpha(alpha);
        // Removal may destroy this node, so it has to be the last thing update() does.
        if (m_removeWhenDone && m_age >= m_seconds) removeFromParentAndCleanup(true);
    }

private:
    bool buildProgress(const DQOverlayMessage& message)
    {
        const MMSize screen = MMDirector::sharedDirector()->getWinSize();
        // The node itself is the backdrop, as large as the screen; the small dark box is its child
        // and keeps its own colour.
        m_fill = mmc4f(0, 0, 0, message.backdropAlpha);
        if (!initBox(screen, m_fill)) return false;
        DQBoxNode* box = DQBoxNode::create(MMSize(pt(100), pt(100)), mmc4f(0.1f, 0.1f, 0.1f, 0.9f));
        m_indicator = MMDrawNode::create();
        if (!box || !m_indicator) return false;
        box->setLayerCornerRadius(pt(9.9f));
        box->setPosition(MMPoint((screen.width - pt(100)) / 2, (screen.height - pt(100)) / 2));
        addChild(box);
        m_indicator->setPosition(MMPoint(pt(50), pt(50)));
        // Twelve spokes stand 30 degrees apart, their opacity rising from 0.35 at k = 0 to 1 at k
        // = 11. Each rotation step in update() puts every spoke where its neighbour was, so just
        // the bright end seems to travel.
        for (int k = 0; k < 12; k++) {
            const float a = 6.2831853f * k / 12;
            const float shade = 0.35f + 0.65f * k / 11;
            DQViewNode::stroke(m_indicator, MMPoint(pt(9) * std::cos(a), pt(9) * std::sin(a)),
                               MMPoint(pt(18) * std::cos(a), pt(18) * std::sin(a)), pt(3), mmc4f(1, 1, 1, shade));
        }
        box->addChild(m_indicator);
        return true;
    }

    bool build(const DQOverlayMessage& message, bool removeWhenDone)
    {
        m_kind = message.kind;
        if (m_kind == DQOverlayMessage::kProgress) return buildProgress(message);
        // A toast's time on the node comes from the fade constants, 3.3 s in all, whatever
        // message.seconds holds.
        m_seconds = message.kind == DQOverlayMessage::kToast ? kToastDelay + kToastFade : message.seconds;
        m_removeWhenDone = removeWhenDone;
        const bool toast = m_kind == DQOverlayMessage::kToast;
        m_fill = toast ? mmc4f(0, 0, 0, 1) : mmc4f(0.1f, 0.1f, 0.1f, 0.9f);
        // The 1 by 1 size is a placeholder: the real size depends on the label, which is measured
        // below.
        if (!initBox(MMSize(1, 1), m_fill)) return false;
        m_label = makeLabel(message.text, toast ? 16 : 15, mmc3(255, 255, 255), toast);
        if (!m_label) return false;
        m_label->setAnchorPoint(MMPoint(0, 0));
        content()->addChild(m_label);
        const MMSize text = m_label->getContentSize();
        const MMSize screen = MMDirector::sharedDirector()->getWinSize();
        if (toast) {
            setLayerCornerRadius(pt(5));
            const MMSize box(text.width + pt(40), text.height + pt(20));
            setContentSize(box);
            m_label->setPosition(MMPoint(pt(20), pt(10)));
            // Centred across, two thirds of the free height down.
            const float top = (screen.height - box.height) / 3 * 2;
            // Node positions count up from the bottom, so the distance from the top is converted.
            // On a screen 320 high a box 40 high gets top = 280 / 3 * 2 = 186.7 and y = 320 -
            // 186.7 - 40 = 93.3.
            setPosition(MMPoint((screen.width - box.width) / 2, screen.height - top - box.height));
        } else {
            setLayerCornerRadius(pt(9.9f));
            // The box is square and grows with its text. In points, text 120 wide and 18 high
            // gives max(100, 144, 88) = 144; the extra 70 in height leaves room for the mark above
            // the label.
            const float side = std::max(pt(100), std::max(text.width + pt(24), text.height + pt(70)));
            setContentSize(MMSize(side, side));
            m_label->setPosition(MMPoint((side - text.width) / 2, pt(14)));
            m_indicator = MMDrawNode::create();
            const MMPoint c(side / 2, side / 2 + pt(16));
            const float r = pt(14);
            const mmColor4F white = mmc4f(1, 1, 1, 1);
            // Success draws a tick from a short falling and a longer rising stroke; the other kind
            // left here, an error, draws two crossing strokes.
            if (m_kind == DQOverlayMessage::kSuccess) {
                DQViewNode::stroke(m_indicator, MMPoint(c.x - r, c.y), MMPoint(c.x - r * 0.3f, c.y - r * 0.7f), pt(3), white);
                DQViewNode::stroke(m_indicator, MMPoint(c.x - r * 0.3f, c.y - r * 0.7f), MMPoint(c.x + r, c.y + r * 0.8f), pt(3),
                       white);
            } else {
                DQViewNode::stroke(m_indicator, MMPoint(c.x - r * 0.8f, c.y - r * 0.8f), MMPoint(c.x + r * 0.8f, c.y + r * 0.8f),
                       pt(3), white);
                DQViewNode::stroke(m_indicator, MMPoint(c.x - r * 0.8f, c.y + r * 0.8f), MMPoint(c.x + r * 0.8f, c.y - r * 0.8f),
                       pt(3), white);
            }
            content()->addChild(m_indicator);
            setPosition(MMPoint((screen.width - side) / 2, (screen.height - side) / 2));
        }
        return true;
    }

    void applyAlpha(float alpha)
    {
        // Alpha is applied to the stored base colour, not the current one, so repeated calls do
        // not darken or fade the box cumulatively.
        mmColor4F fill = m_fill;
        fill.a *= alpha;
        setFillColor(fill);
        m_label->setOpacity(static_cast<uint8_t>(255 * alpha));
        setVisible(alpha > 0);
    }

    DQOverlayMessage::Kind m_kind = DQOverlayMessage::kToast;
    float m_seconds = 0;
    float m_age = 0;
    bool m_removeWhenDone = false;
    mmColor4F m_fill{0, 0, 0, 1};
    // Null in a progress box, as m_indicator is in a toast; the node tree holds both.
    MMLabelTTF* m_label = nullptr;
    MMDrawNode* m_indicator = nullptr;
};

} // namespace

DQOverlayNode* DQOverlayNode::create()
{
    auto* node = new DQOverlayNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->setTouchMode(kMMTouchesOneByOne);
    node->setTouchEnabled(true);
    node->autorelease();
    return node;
}

DQOverlayNode::~DQOverlayNode() = default;

void DQOverlayNode::onEnter()
{
    MMLayer::onEnter();
    scheduleUpdate();
    // Syncing at once gives the nodes a first state without waiting for the next update.
    syncWithOverlay();
}

void DQOverlayNode::onExit()
{
    unscheduleUpdate();
    MMLayer::onExit();
}

void DQOverlayNode::registerWithTouchDispatcher()
{
    MMDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kDQOverlayTouchPriority, true);
}

void DQOverlayNode::update(float)
{
    syncWithOverlay();
}

DQViewNode* DQOverlayNode::nodeForPage(const DQBaseVC* page) const
{
    for (const PageNode& entry : m_pageNodes) {
        if (entry.page == page) return entry.node;
    }
    return nullptr;
}

DQViewNode* DQOverlayNode::nodeForWindow(const DQWindow* window) const
{
    return m_windows.nodeFor(window);
}

DQViewNode* DQOverlayNode::nodeForView(const DQView* view) const
{
    return m_gameViews.nodeFor(view);
}

void DQOverlayNode::syncWindows()
{
    DQWindow* game = DQWindow::applicationWindow();
    std::vector<DQView*> above;
    for (DQWindow* window : DQWindow::visibleWindows()) {
        // The game's own window gets no node of its own; its subviews are synced separately below,
        // at a lower z order.
        if (window != game) above.push_back(window);
    }
    m_windows.sync(this, above, kWindowZOrder);
    const bool pagesShown = !DQOverlay::shared().pages().empty();
    for (size_t index = 0; index < above.size(); index++) {
        if (DQViewNode* node = m_windows.nodeFor(above[index])) {
            // Any presented page takes input away from all windows; otherwise just the last window
            // in the list has it.
            node->setInteractive(!pagesShown && index + 1 == above.size());
        }
    }
    m_gameViews.sync(this, game->subviews(), kGameWindowZOrder);
}

void DQOverlayNode::syncWithOverlay()
{
    syncWindows();
    const DQOverlay& overlay = DQOverlay::shared();
    const std::vector<DQBaseVC*>& pages = overlay.pages();

    // Pages no longer shown lose their nodes; new ones get theirs, in order.
    for (auto it = m_pageNodes.begin(); it != m_pageNodes.end();) {
        // Pages are compared by address only, because an entry's page may already have been
        // released.
        if (std::find(pages.begin(), pages.end(), it->page) == pages.end()) {
            it->node->removeFromParentAndCleanup(true);
            it = m_pageNodes.erase(it);
        } else {
            ++it;
        }
    }
    for (size_t index = 0; index < pages.size(); index++) {
        DQBaseVC* page = pages[index];
        DQViewNode* node = nodeForPage(page);
        if (!node) {
            node = page->createView();
            // No entry is recorded for a page without a view, so the next sync asks it again.
            if (!node) continue;
            addChild(node, static_cast<int>(index));
            m_pageNodes.push_back({page, node});
        } else if (node->getZOrder() != static_cast<int>(index)) {
            // A page can change place between two syncs: if A, B becomes B, A through dismissing
            // and presenting again, both nodes are kept and take new z orders.
            reorderChild(node, static_cast<int>(index));
        }
        node->setInteractive(index + 1 == pages.size());
        node->syncTree();
    }

    const std::vector<DQOverlayMessage>& messages = overlay.messages();
    for (auto it = m_messageNodes.begin(); it != m_messageNodes.end();) {
        const int id = it->first;
        const bool shown = std::any_of(messages.begin(), messages.end(),
                                       [id](const DQOverlayMessage& message) { return message.id == id; });
        if (!shown) {
            it->second->removeFromParentAndCleanup(true);
            it = m_messageNodes.erase(it);
        } else {
            ++it;
        }
    }
    for (const DQOverlayMessage& message : messages) {
        // A message's node is built once from a copy of its values, so later changes to the
        // message do not show.
        if (m_messageNodes.count(message.id)) continue;
        // Passing false leaves the lifetime to the overlay's list; a node that removed itself
        // would leave a dangling pointer in m_messageNodes.
        MMNode* node = makeMessageNode(message, false);
        if (!node) continue;
        addChild(node, kMessageZOrder);
        m_messageNodes[message.id] = node;
    }
}

DQBaseVC* DQOverlayNode::touchTarget() const
{
    // The top page wins over any window. After that the search runs from the last window back and
    // skips those at normal level or without a root controller, so they do not keep touches from
    // the game.
    if (DQBaseVC* top = DQOverlay::shared().topPage()) return top;
    const std::vector<DQWindow*> windows = DQWindow::visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if ((*it)->windowLevel() > DQWindow::kLevelNormal && (*it)->rootViewController()) {
            return (*it)->rootViewController();
        }
    }
    return nullptr;
}

bool DQOverlayNode::mmTouchBegan(MMTouch* touch, MMEvent*)
{
    // Refusing the touch here leaves it to the game when nothing of the client is up.
    if (!touchTarget()) return false;
    m_touchStart = touch->getLocation();
    return true;
}

void DQOverlayNode::mmTouchEnded(MMTouch* touch, MMEvent*)
{
    DQBaseVC* top = touchTarget();
    if (!top) return;
    const MMPoint end = touch->getLocation();
    const float slop = DQViewNode::pt(kTapSlopPoints);
    // Each axis is checked alone, so a move of 9 points across and 9 up still counts as a tap,
    // though it is about 12.7 points long.
    if (std::fabs(end.x - m_touchStart.x) > slop || std::fabs(end.y - m_touchStart.y) > slop) return;
    // Pages may have come or gone since the last update, so the nodes are brought up to date
    // before the hit test. The sync runs page code in createView(), hence the target is asked for
    // again.
    syncWithOverlay();
    top = touchTarget();
    if (!top) return;
    // The tap may dismiss the page and drop its last reference; this retain keeps it alive for the
    // touchesBegan() call.
    top->retain();
    DQViewNode* node = tapNode();
    // The page itself hears of the tap only when no node took it.
    if (!node || !node->tapAt(end)) top->touchesBegan();
    top->release();
}

DQViewNode* DQOverlayNode::tapNode() const
{
    DQBaseVC* top = touchTarget();
    if (!top) return nullptr;
    if (DQViewNode* node = nodeForPage(top)) return node;
    // The target is no page with a node, so it is looked up as the root controller of a visible
    // window, whose node then takes the tap.
    for (DQWindow* window : DQWindow::visibleWindows()) {
        if (window->rootViewController() == top) return m_windows.nodeFor(window);
    }
    return nullptr;
}

MMNode* DQOverlayNode::makeMessageNode(const DQOverlayMessage& message, bool removeWhenDone)
{
    return MessageNode::create(message, removeWhenDone);
}
