// The drawn forms of the base page and of the navigation controller.

#include "marmot/MMDirector.h"
#include "marmot/draw_nodes/MMDrawNode.h"
#include "marmot/label_nodes/MMLabelTTF.h"
#include "publisher-account/DaloroUI/DQBaseNav.h"
#include "publisher-account/DaloroUI/DQBaseVC.h"
#include "publisher-account/DaloroUI/DQBoxNode.h"

using namespace marmot;

namespace {

// A screen-sized page, empty until a subclass fills it.
DQViewNode* screenPage()
{
    DQViewNode* node = DQViewNode::create();
    node->setContentSize(MMDirector::sharedDirector()->getWinSize());
    return node;
}

// The bar with the top page's title and back button, above that page's view.
class NavNode : public DQViewNode {
public:
    static NavNode* create(DQBaseNav* nav)
    {
        auto* node = new NavNode(nav);
        return DQAutoreleased(node, node->build());
    }

    // Compares the controller's state with copies of what was last shown and redoes only what
    // differs: the page view, the title's layout or the arrow. Visibility is simply set again each
    // time.
    void sync() override
    {
        DQBaseVC* top = m_nav->topViewController();
        if (top != m_shownPage) {
            // The old page's node leaves before the new one is created. With no top page, the slot
            // stays null.
            if (m_pageNode) m_pageNode->removeFromParentAndCleanup(true);
            m_pageNode = top ? top->createView() : nullptr;
            // Depth 0 keeps the page under the bar, which is added at depth 1.
            if (m_pageNode) addChild(m_pageNode, 0);
            m_shownPage = top;
        }
        m_bar->setVisible(!m_nav->isNavigationBarHidden());
        const std::string title = top ? top->titleText() : std::string();
        const bool showTitle = top && top->titleView() != DQBaseVC::kNoTitleView;
        const bool backShown = top && top->isLeftItemShown();
        // The back button counts as well as the text, because it moves the title's left limit.
        if (title != m_title || backShown != m_titleBesideBack) {
            placeTitle(title, backShown);
            m_title = title;
            m_titleBesideBack = backShown;
        }
        m_titleLabel->setVisible(showTitle);
        m_back->setVisible(backShown);
        const mmColor4F& tint = m_nav->tintColor();
        // An exact comparison is enough, since m_tint is a plain copy of the colour last drawn.
        if (tint.r != m_tint.r || tint.g != m_tint.g || tint.b != m_tint.b || tint.a != m_tint.a) drawArrow(tint);
    }

private:
    explicit NavNode(DQBaseNav* nav) : m_nav(nav) {}

    void drawArrow(const mmColor4F& tint)
    {
        m_tint = tint;
        // Without clearing, the new arrow would be drawn over the old one.
        m_arrow->clear();
        // A solid triangle pointing left, for a button 30 by 25 points: the tip is at half height,
        // and the other corners keep 1 point from the top and bottom.
        MMPoint chevron[3] = {MMPoint(pt(8), pt(12.5f)), MMPoint(pt(20), pt(24)), MMPoint(pt(20), pt(1))};
        m_arrow->drawPolygon(chevron, 3, tint, 0, mmc4f(0, 0, 0, 0));
    }

    // The title between the bar's buttons: centred on the bar when it fits
    // there, else in the room right of the back button, cut with "…" when
    // it is wider than that room.
    void placeTitle(const std::string& title, bool besideBack)
    {
        const float width = MMDirector::sharedDirector()->getWinSize().width;
        // The left limit is 15 + 30 + 8 = 53 points beside the back button and 8 without it.
        const float left = pt(besideBack ? DQBaseNav::kBackLeftPoints + DQBaseNav::kBackWidthPoints + kTitleGap
                                         : kTitleGap);
        const float right = width - pt(kTitleGap);
        fitLabel(m_titleLabel, title, right - left);
        const float titleWidth = m_titleLabel->getContentSize().width;
        float centre = width / 2;
        // On a 320-point-wide screen, a 240-point title centred at 160 would start at 40, left of
        // the limit of 53. Its centre moves to 53 + 120 = 173, so it ends at 293, inside the right
        // limit of 312.
        if (centre - titleWidth / 2 < left) centre = left + titleWidth / 2;
        m_titleLabel->setPosition(MMPoint(centre, pt(DQBaseNav::kBarPoints / 2)));
    }

    static constexpr float kTitleGap = 8;

    bool build()
    {
        if (!init()) return false;
        const MMSize screen = MMDirector::sharedDirector()->getWinSize();
        setContentSize(screen);
        m_bar = DQBoxNode::create(MMSize(screen.width, pt(DQBaseNav::kBarPoints)), mmc4f(0.13f, 0.13f, 0.16f, 1));
        m_titleLabel = makeLabel("", 20, mmc3(255, 255, 255), true);
        m_back = DQViewNode::create();
        auto* arrow = MMDrawNode::create();
        if (!m_bar || !m_titleLabel || !m_back || !arrow) return false;
        // Positions count from the bottom of the screen, so the bar's lower edge lies one bar
        // height below the top.
        m_bar->setPosition(MMPoint(0, screen.height - pt(DQBaseNav::kBarPoints)));
        addChild(m_bar, 1);
        // Holds until the first sync that finds a title or a back button to place.
        m_titleLabel->setPosition(MMPoint(screen.width / 2, pt(DQBaseNav::kBarPoints / 2)));
        m_bar->addChild(m_titleLabel);
        // The back button: a chevron in a 30 x 25 point button, in the bar's tint.
        placeFrame(m_back, DQBaseNav::kBarPoints, DQBaseNav::kBackLeftPoints, 9.5f, DQBaseNav::kBackWidthPoints, 25);
        m_arrow = arrow;
        // Also records the tint, so sync redraws the arrow only after a change.
        drawArrow(m_nav->tintColor());
        m_back->addChild(arrow);
        m_bar->addChild(m_back);
        // The top page is looked up at the moment of the tap, so the handler stays right after
        // pushes and pops.
        addTapTarget(m_back, [this] {
            if (DQBaseVC* top = m_nav->topViewController()) top->popAction();
        });
        return true;
    }

    // Not retained here: the controller has to outlive this node.
    DQBaseNav* m_nav;
    // Used only to compare addresses and never read through, because the page may already have
    // been released.
    DQBaseVC* m_shownPage = nullptr;
    DQViewNode* m_pageNode = nullptr;
    DQBoxNode* m_bar = nullptr;
    MMLabelTTF* m_titleLabel = nullptr;
    std::string m_title;
    DQViewNode* m_back = nullptr;
    MMDrawNode* m_arrow = nullptr;
    mmColor4F m_tint{-1, -1, -1, -1};
    bool m_titleBesideBack = false;
};

} // namespace

DQViewNode* DQBaseVC::createView()
{
    return screenPage();
}

DQViewNode* DQBaseNav::createView()
{
    return NavNode::create(this);
}
